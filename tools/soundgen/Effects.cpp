/*
 * Synthesises the game's sound effects by name, from tones, filtered noise, clicks and bubbles
 * mixed into a buffer. MakeEffect seeds the random generator from the name, runs the matching
 * recipe from a table, scales the result and softens its ends. Helpers such as Metal, Thud and
 * Pour hold the shapes that several recipes share, and recipes often add a layer of their own on
 * top. Sounds meant to repeat are rendered through Loop, and IsLoop has to recognise their names
 * so that their ends are left alone. Callers can ask HasEffect first, because MakeEffect throws
 * for an unknown name.
 */
#include "tools/soundgen/Effects.h"

#include <cmath>
#include <functional>
#include <map>

namespace soundgen {

namespace {

using Recipe = std::function<Buffer(Rng&)>;
// Also turns seconds into sample positions, as in long(0.45 * R).
constexpr int R = kEffectRate;
// kPerc shapes struck sounds and kFlat sustained ones. Many recipes share them, so a change here
// is heard across the set; a recipe that needs another shape writes its own Env.
const Env kPerc{0.002, 0.02, true};
const Env kFlat{0.02, 0.08, false};

// A metallic hit: a few inharmonic partials over a short noise burst.
Buffer Metal(Rng& rng, double dur, double base, double gain) {
    Buffer b(R, dur);
    // The ratios are not whole numbers, which is what makes the sound metal and not a musical
    // note. A base of 520 gives about 520, 770, 1056 and 1409 Hz.
    const double ratios[] = {1.0, 1.48, 2.03, 2.71};
    // Higher partials are quieter, by gain / r, and slide down by half a percent. Gains set the
    // balance between layers; the final level is set in MakeEffect.
    for (double r : ratios) Tone(b, 0, dur, base * r, base * r * 0.995, Wave::Sine, gain / r, kPerc);
    Noise(b, rng, 0, 0.05, 300, 6000, gain * 0.8, kPerc);
    return b;
}

Buffer Thud(Rng& rng, double dur, double f0, double gain) {
    Buffer b(R, dur);
    // The pitch falls by an octave while it sounds, for example from 120 to 60 Hz, which gives the
    // hit its weight.
    Tone(b, 0, dur, f0, f0 * 0.5, Wave::Sine, gain, kPerc);
    // The noise lasts 0.08 seconds at most and is cut to the length of a shorter buffer.
    Noise(b, rng, 0, std::min(dur, 0.08), 60, 1200, gain * 0.6, kPerc);
    return b;
}

// Running liquid: band noise that swells in, wobbles and trails off, with a few drops.
Buffer Pour(Rng& rng, double dur, double low, double high, double bubbles, double fBubble) {
    Buffer b(R, dur);
    Noise(b, rng, 0, dur, low, high, 0.7, Env{0.12, 0.3, false});
    // The wobble works on what is in the buffer so far, so it comes before the bubbles; these keep
    // their own loudness.
    Wobble(b, rng, 6.0, 0.5);
    // Zero leaves the drops out, for a caller that adds its own. The span is derived from dur -
    // 0.2, so a pour with drops has to be longer than 0.2 seconds.
    if (bubbles > 0) Bubbles(b, rng, 0.1, dur - 0.2, bubbles, fBubble, fBubble * 2, 0.35, false);
    return b;
}

// Grains falling: many tiny clicks with a soft hiss.
Buffer Sprinkle(Rng& rng, double dur, double perSecond, double freq, double hiss) {
    Buffer b(R, dur);
    // Density times length: 0.5 seconds at 40 per second gives 20 grains.
    int n = int(dur * perSecond);
    // Starts are drawn at random but stop 0.04 seconds before the end, so the last grain has room
    // to sound. dur must be longer than that.
    for (int i = 0; i < n; ++i) Click(b, rng, rng.Uniform() * (dur - 0.04), rng.Range(freq, freq * 2), 0.25);
    Noise(b, rng, 0, dur, 2000, 9000, hiss, Env{0.05, 0.2, false});
    return b;
}

Buffer Crunch(Rng& rng, double dur, int bites) {
    Buffer b(R, dur);
    for (int i = 0; i < bites; ++i) {
        // Bites are spread evenly, with 0.12 seconds kept free at the end for the last one. With
        // 0.6 seconds and three bites they start at 0, 0.16 and 0.32.
        double t = (dur - 0.12) * i / std::max(1, bites);
        Noise(b, rng, t, 0.1, 400, 7000, 0.8, kPerc);
        // Four clicks at random places within the bite's noise make it crackle.
        for (int k = 0; k < 4; ++k) Click(b, rng, t + rng.Range(0, 0.08), rng.Range(1500, 4000), 0.3);
    }
    return b;
}

Buffer Squeeze(Rng& rng, double dur) {
    Buffer b(R, dur);
    Noise(b, rng, 0, dur, 200, 1800, 0.6, kFlat);
    // Applied before the tone is added, so the noise sputters over a steady, slowly falling note.
    Wobble(b, rng, 9.0, 0.6);
    Tone(b, 0, dur, 140, 110, Wave::Triangle, 0.15, kFlat);
    return b;
}

// Takes no generator, because nothing in it is random.
Buffer Beep(double dur, double freq, int count, double gap) {
    // A gap follows the last beep too, so the buffer ends in a short silence.
    Buffer b(R, count * (dur + gap));
    for (int i = 0; i < count; ++i)
        Tone(b, i * (dur + gap), dur, freq, freq, Wave::Square, 0.5, Env{0.003, 0.01, false});
    return b;
}

// A loopable texture: rendered with wrap-around so it has no seam.
Buffer Loop(double dur, const std::function<void(Buffer&)>& fill) {
    // Rendered 0.2 seconds longer than asked; that overlap is what MakeLoop uses to join the end
    // to the start. Recipes must therefore fill up to b.seconds(), 2.2 for a loop of 2, and not
    // stop at the nominal length.
    Buffer b(R, dur + 0.2);
    fill(b);
    MakeLoop(b, 0.2);
    return b;
}

const std::map<std::string, Recipe>& Recipes() {
    // Built on the first call and then shared. Names are matched letter for letter and also seed
    // the generator, so renaming an entry changes its random details as well as its key.
    static const std::map<std::string, Recipe> recipes = {
        {"baking_tray_put_in", [](Rng& r) { return Metal(r, 0.6, 520, 0.5); }},
        {"blender_blend",
         [](Rng& r) {
             return Loop(2.0, [&](Buffer& b) {
                 // Two motor tones, the second at three times the pitch of the first, each nearly
                 // steady.
                 Tone(b, 0, b.seconds(), 110, 112, Wave::Saw, 0.3, kFlat, false, 7, 0.02);
                 Tone(b, 0, b.seconds(), 330, 333, Wave::Square, 0.1, kFlat);
                 Noise(b, r, 0, b.seconds(), 300, 5000, 0.4, kFlat);
                 // Comes last, so motor and noise rise and fall together.
                 Wobble(b, r, 3, 0.3);
             });
         }},
        {"boilin_oil_loop",
         [](Rng& r) {
             return Loop(3.0, [&](Buffer& b) {
                 Noise(b, r, 0, b.seconds(), 2500, 9000, 0.4, kFlat);
                 // Sixty pops at random places over the hiss, kept 0.05 seconds clear of the end.
                 for (int i = 0; i < 60; ++i) Click(b, r, r.Uniform() * (b.seconds() - 0.05), 3000, 0.3);
             });
         }},
        {"boilin_water_in",
         [](Rng& r) {
             // Called with no drops of its own, since the next line adds a denser set that starts
             // later, as the water begins to boil.
             Buffer b = Pour(r, 1.2, 300, 3000, 0, 0);
             Bubbles(b, r, 0.3, 0.9, 25, 250, 500, 0.4, false);
             return b;
         }},
        {"boilin_water_loop",
         [](Rng& r) {
             return Loop(3.0, [&](Buffer& b) {
                 Noise(b, r, 0, b.seconds(), 80, 600, 0.3, kFlat);
                 Bubbles(b, r, 0, b.seconds() - 0.1, 30, 180, 420, 0.5, false);
             });
         }},
        {"broom_clean",
         [](Rng& r) {
             Buffer b(R, 0.9);
             // Three strokes of 0.26 seconds, started 0.28 apart, so a tiny pause separates them.
             // The last one ends at 0.82.
             for (int i = 0; i < 3; ++i) Noise(b, r, i * 0.28, 0.26, 1500, 8000, 0.6, Env{0.08, 0.1, false});
             return b;
         }},
        {"button_menu",
         [](Rng& r) {
             Buffer b(R, 0.09);
             Click(b, r, 0, 1800, 0.5);
             Tone(b, 0, 0.08, 1000, 800, Wave::Sine, 0.5, kPerc);
             return b;
         }},
        {"button_play",
         [](Rng&) {
             Buffer b(R, 0.3);
             Tone(b, 0, 0.12, 660, 700, Wave::Triangle, 0.5, kPerc);
             // Starts 0.02 seconds before the first note ends, so the two run together; the pitch
             // is one and a half times higher, a fifth.
             Tone(b, 0.1, 0.2, 990, 1050, Wave::Triangle, 0.5, kPerc);
             return b;
         }},
        {"cleaning_loop",
         [](Rng& r) {
             return Loop(2.0, [&](Buffer& b) {
                 // Eight strokes spaced 0.275 apart cover exactly the 2.2 seconds that Loop
                 // renders. Another loop length needs another count or spacing.
                 for (int i = 0; i < 8; ++i)
                     Noise(b, r, i * 0.275, 0.25, 900, 6000, 0.6, Env{0.06, 0.08, false});
             });
         }},
        {"cleaning_short",
         [](Rng& r) {
             Buffer b(R, 0.4);
             Noise(b, r, 0, 0.4, 900, 6000, 0.6, Env{0.08, 0.15, false});
             return b;
         }},
        {"clock_timelapse",
         [](Rng& r) {
             Buffer b(R, 1.6);
             // Evenly spaced, unlike the random grains elsewhere, and alternating between two
             // pitches for tick and tock. The last falls at 1.52 of 1.6 seconds.
             for (int i = 0; i < 20; ++i) Click(b, r, i * 0.08, i % 2 ? 2400 : 2000, 0.5);
             return b;
         }},
        {"cork",
         [](Rng& r) {
             Buffer b(R, 0.25);
             // A fast drop from 900 to 300 Hz makes the pop; water_flopp slides the other way.
             Tone(b, 0, 0.1, 900, 300, Wave::Sine, 0.7, kPerc);
             Noise(b, r, 0, 0.04, 500, 5000, 0.5, kPerc);
             return b;
         }},
        {"cracking_egg_1",
         [](Rng& r) {
             Buffer b(R, 0.45);
             // Five clicks within 0.08 seconds are heard as one crack, with random pitches so that
             // it sounds brittle. The softer noise follows after a short pause.
             for (int i = 0; i < 5; ++i) Click(b, r, 0.02 * i, r.Range(1200, 2600), 0.6);
             Noise(b, r, 0.15, 0.25, 200, 1500, 0.3, kPerc);
             return b;
         }},
        {"cracking_egg_2",
         [](Rng& r) {
             Buffer b(R, 0.5);
             for (int i = 0; i < 4; ++i) Click(b, r, 0.03 * i, r.Range(900, 2200), 0.6);
             Tone(b, 0.2, 0.2, 300, 180, Wave::Sine, 0.3, kPerc);
             return b;
         }},
        {"cream_suck",
         [](Rng& r) {
             Buffer b(R, 0.6);
             Noise(b, r, 0, 0.6, 300, 2500, 0.6, kFlat);
             Tone(b, 0, 0.6, 200, 500, Wave::Triangle, 0.2, kFlat);
             return b;
         }},
        {"decor",
         [](Rng&) {
             Buffer b(R, 0.6);
             const double notes[] = {1568, 2093, 2637};
             // Each note rings for 0.4 seconds but the next starts after 0.08, so the three build
             // up to a chord. The last one ends at 0.56.
             for (int i = 0; i < 3; ++i) Tone(b, i * 0.08, 0.4, notes[i], notes[i], Wave::Sine, 0.35, kPerc);
             return b;
         }},
        {"dough_cut",
         [](Rng& r) {
             Buffer b(R, 0.3);
             Noise(b, r, 0, 0.25, 200, 2500, 0.7, kPerc);
             Tone(b, 0, 0.15, 160, 90, Wave::Sine, 0.4, kPerc);
             return b;
         }},
        {"dough_splash", [](Rng& r) { return Thud(r, 0.35, 120, 0.8); }},
        {"drop_cocoa", [](Rng& r) { return Sprinkle(r, 0.5, 40, 1500, 0.15); }},
        {"drop_fruit", [](Rng& r) { return Thud(r, 0.3, 220, 0.8); }},
        {"drop_fruit_2", [](Rng& r) { return Thud(r, 0.3, 180, 0.8); }},
        {"drop_fruit_3", [](Rng& r) { return Thud(r, 0.3, 260, 0.8); }},
        {"drop_powder", [](Rng& r) { return Sprinkle(r, 0.5, 20, 1200, 0.3); }},
        {"drop_soda",
         [](Rng& r) {
             Buffer b = Sprinkle(r, 0.6, 60, 3000, 0.2);
             // Adds high, quiet bubbles over the falling grains, which turns a sprinkle into fizz.
             Bubbles(b, r, 0.1, 0.45, 30, 1500, 3000, 0.15, false);
             return b;
         }},
        {"drop_sugar", [](Rng& r) { return Sprinkle(r, 0.5, 60, 2500, 0.1); }},
        {"eat_1", [](Rng& r) { return Crunch(r, 0.45, 2); }},
        {"eat_2", [](Rng& r) { return Crunch(r, 0.6, 3); }},
        {"eat_3", [](Rng& r) { return Crunch(r, 0.35, 1); }},
        {"extrude_all", [](Rng& r) { return Squeeze(r, 1.2); }},
        {"extrude_short", [](Rng& r) { return Squeeze(r, 0.4); }},
        {"filling",
         [](Rng& r) {
             Buffer b = Squeeze(r, 0.6);
             Bubbles(b, r, 0.1, 0.4, 15, 200, 400, 0.3, false);
             return b;
         }},
        {"flour",
         [](Rng& r) {
             Buffer b(R, 0.5);
             Noise(b, r, 0, 0.5, 100, 2500, 0.6, Env{0.03, 0.3, true});
             return b;
         }},
        {"form",
         [](Rng& r) {
             Buffer b = Thud(r, 0.3, 300, 0.6);
             Tone(b, 0.02, 0.12, 500, 700, Wave::Sine, 0.3, kPerc);
             return b;
         }},
        {"fridge_close",
         [](Rng& r) {
             Buffer b = Thud(r, 0.5, 90, 0.9);
             Noise(b, r, 0.02, 0.2, 100, 800, 0.3, kPerc);
             return b;
         }},
        {"fridge_open",
         [](Rng& r) {
             Buffer b(R, 0.7);
             Noise(b, r, 0, 0.12, 200, 3000, 0.6, kPerc);
             // The hum begins while the noise of the door is still sounding and carries on after
             // it.
             Tone(b, 0.05, 0.6, 120, 120, Wave::Triangle, 0.2, kFlat);
             return b;
         }},
        {"frying",
         [](Rng& r) {
             return Loop(3.0, [&](Buffer& b) {
                 Noise(b, r, 0, b.seconds(), 3000, 10000, 0.5, kFlat);
                 // Placed between hiss and clicks: the hiss flutters, while the pops keep their
                 // full strength.
                 Wobble(b, r, 11, 0.5);
                 for (int i = 0; i < 40; ++i) Click(b, r, r.Uniform() * (b.seconds() - 0.05), 4000, 0.25);
             });
         }},
        {"gas_turn_off",
         [](Rng& r) {
             Buffer b(R, 0.6);
             Click(b, r, 0, 1500, 0.7);
             Noise(b, r, 0.02, 0.55, 1500, 8000, 0.4, Env{0.005, 0.4, true});
             return b;
         }},
        {"gas_turn_on",
         [](Rng& r) {
             Buffer b(R, 0.9);
             // Sparks at 0, 0.09 and 0.18 seconds; the flame's noise on the next line catches at
             // 0.3.
             for (int i = 0; i < 3; ++i) Click(b, r, i * 0.09, 2500, 0.7);
             Noise(b, r, 0.3, 0.6, 100, 1500, 0.6, Env{0.05, 0.2, false});
             return b;
         }},
        {"knife_cut",
         [](Rng& r) {
             Buffer b = Thud(r, 0.25, 200, 0.6);
             Click(b, r, 0, 3000, 0.5);
             return b;
         }},
        {"microwave_beep_long", [](Rng&) { return Beep(1.0, 1000, 1, 0.02); }},
        {"microwave_beep_short", [](Rng&) { return Beep(0.15, 1000, 1, 0.02); }},
        {"miss",
         [](Rng&) {
             Buffer b(R, 0.45);
             Tone(b, 0, 0.45, 500, 200, Wave::Triangle, 0.6, kFlat, false, 8, 0.03);
             return b;
         }},
        {"mixing_automatically",
         [](Rng& r) {
             return Loop(2.0, [&](Buffer& b) {
                 Tone(b, 0, b.seconds(), 160, 160, Wave::Saw, 0.25, kFlat, false, 5, 0.03);
                 Noise(b, r, 0, b.seconds(), 500, 4000, 0.25, kFlat);
             });
         }},
        {"mixing_manually",
         [](Rng& r) {
             Buffer b(R, 1.5);
             // Six strokes with a pause of 0.05 between them; the last ends at 1.45 of 1.5
             // seconds.
             for (int i = 0; i < 6; ++i) Noise(b, r, i * 0.25, 0.2, 700, 5000, 0.6, Env{0.05, 0.08, false});
             return b;
         }},
        {"oven_close",
         [](Rng& r) {
             Buffer b = Metal(r, 0.5, 300, 0.3);
             Buffer t = Thud(r, 0.5, 100, 0.7);
             // Both buffers are made 0.5 seconds long. The double bound keeps the sum inside the
             // shorter one if a length is changed later.
             for (std::size_t i = 0; i < b.s.size() && i < t.s.size(); ++i) b.s[i] += t.s[i];
             return b;
         }},
        {"oven_open",
         [](Rng& r) {
             Buffer b(R, 0.7);
             Tone(b, 0, 0.45, 300, 420, Wave::Saw, 0.15, kFlat, false, 20, 0.05);
             Buffer m = Metal(r, 0.25, 350, 0.3);
             // The clank is moved to 0.45 seconds, where the creak stops. Being 0.25 long, it ends
             // at 0.7 with the buffer, so a longer one needs more room.
             for (std::size_t i = 0; i < m.s.size(); ++i) b.Add(long(0.45 * R) + long(i), m.s[i], false);
             return b;
         }},
        {"oven_turn_on",
         [](Rng& r) {
             Buffer b(R, 0.9);
             Click(b, r, 0, 1800, 0.7);
             Tone(b, 0.05, 0.85, 100, 100, Wave::Saw, 0.15, kFlat);
             Tone(b, 0.05, 0.85, 200, 200, Wave::Sine, 0.1, kFlat);
             return b;
         }},
        {"overheat",
         [](Rng& r) {
             Buffer b(R, 1.0);
             // The hiss has a slow swell of its own under the three warning tones.
             Noise(b, r, 0, 1.0, 2500, 9000, 0.4, Env{0.3, 0.2, false});
             for (int i = 0; i < 3; ++i) Tone(b, i * 0.3, 0.2, 1400, 1400, Wave::Square, 0.3, kFlat);
             return b;
         }},
        {"pancake_burned",
         [](Rng& r) {
             Buffer b(R, 0.9);
             // Four falling notes. The last is held twice as long, from 0.54 for 0.36 seconds,
             // which ends exactly with the buffer.
             const double notes[] = {392, 370, 349, 262};
             for (int i = 0; i < 4; ++i)
                 Tone(b, i * 0.18, i == 3 ? 0.36 : 0.18, notes[i], notes[i], Wave::Triangle, 0.4, kFlat);
             Noise(b, r, 0, 0.9, 3000, 9000, 0.1, kFlat);
             return b;
         }},
        {"pancake_stuck",
         [](Rng& r) {
             Buffer b = Thud(r, 0.4, 160, 0.8);
             Tone(b, 0, 0.3, 600, 400, Wave::Sine, 0.2, kPerc);
             return b;
         }},
        {"pin_of_salt", [](Rng& r) { return Sprinkle(r, 0.3, 50, 3000, 0.05); }},
        {"pour_dough", [](Rng& r) { return Pour(r, 1.2, 80, 700, 6, 150); }},
        {"pour_forth", [](Rng& r) { return Pour(r, 1.0, 200, 2500, 10, 400); }},
        {"pour_juice", [](Rng& r) { return Pour(r, 1.2, 300, 3500, 14, 500); }},
        {"pour_lemon", [](Rng& r) { return Pour(r, 0.6, 500, 4000, 12, 700); }},
        {"pour_lime", [](Rng& r) { return Pour(r, 0.6, 600, 4500, 12, 800); }},
        {"pour_milk", [](Rng& r) { return Pour(r, 1.2, 200, 2500, 10, 350); }},
        {"pour_oil", [](Rng& r) { return Pour(r, 1.0, 150, 1500, 4, 250); }},
        {"pour_sauce", [](Rng& r) { return Pour(r, 1.0, 100, 1000, 5, 200); }},
        {"pour_water_1", [](Rng& r) { return Pour(r, 1.0, 300, 4000, 16, 500); }},
        {"pour_water_2", [](Rng& r) { return Pour(r, 1.4, 300, 4000, 16, 450); }},
        {"pour_water_3", [](Rng& r) { return Pour(r, 1.8, 300, 4000, 16, 400); }},
        {"pour_yolk", [](Rng& r) { return Pour(r, 0.6, 100, 900, 3, 200); }},
        {"roll_dough",
         [](Rng& r) {
             Buffer b(R, 1.0);
             Noise(b, r, 0, 1.0, 40, 500, 0.8, kFlat);
             // A slow wobble, 2.5 against the 6 of a pour, suggests the pin rolling back and
             // forth.
             Wobble(b, r, 2.5, 0.6);
             return b;
         }},
        {"sieve",
         [](Rng& r) {
             Buffer b(R, 1.0);
             // Eight short shakes, 0.12 apart; the last ends at 0.94 of one second.
             for (int i = 0; i < 8; ++i) Noise(b, r, i * 0.12, 0.1, 1500, 9000, 0.5, kPerc);
             return b;
         }},
        {"suck",
         [](Rng& r) {
             Buffer b(R, 0.5);
             Noise(b, r, 0, 0.5, 400, 3000, 0.5, kFlat);
             Bubbles(b, r, 0.05, 0.4, 20, 600, 1200, 0.3, false);
             return b;
         }},
        {"tap",
         [](Rng& r) {
             return Loop(1.5, [&](Buffer& b) {
                 Noise(b, r, 0, b.seconds(), 400, 6000, 0.6, kFlat);
                 Bubbles(b, r, 0, b.seconds() - 0.1, 20, 700, 1400, 0.25, false);
             });
         }},
        {"throw_oil",
         [](Rng& r) {
             Buffer b(R, 0.7);
             Noise(b, r, 0, 0.15, 100, 2000, 0.7, kPerc);
             // The sizzle starts under the first splash and fills the remaining 0.65 seconds.
             Noise(b, r, 0.05, 0.65, 3000, 10000, 0.5, Env{0.02, 0.3, true});
             return b;
         }},
        {"timer_change_time",
         [](Rng& r) {
             Buffer b(R, 0.06);
             Click(b, r, 0, 2600, 0.6);
             return b;
         }},
        {"topping",
         [](Rng& r) {
             Buffer b = Sprinkle(r, 0.5, 30, 2000, 0.05);
             Tone(b, 0, 0.3, 1760, 1760, Wave::Sine, 0.2, kPerc);
             return b;
         }},
        {"tray_open",
         [](Rng& r) {
             Buffer b(R, 0.5);
             Noise(b, r, 0, 0.4, 1000, 6000, 0.4, kFlat);
             Tone(b, 0, 0.4, 700, 900, Wave::Saw, 0.08, kFlat);
             Buffer m = Metal(r, 0.1, 600, 0.3);
             // The slide lasts until 0.4 and the clank starts at 0.38, so they overlap a little.
             // It ends at 0.48, inside the half second.
             for (std::size_t i = 0; i < m.s.size(); ++i) b.Add(long(0.38 * R) + long(i), m.s[i], false);
             return b;
         }},
        {"water_flopp",
         [](Rng& r) {
             Buffer b(R, 0.3);
             Tone(b, 0, 0.12, 300, 900, Wave::Sine, 0.7, kPerc);
             Noise(b, r, 0.05, 0.2, 300, 3000, 0.2, kPerc);
             return b;
         }},
        {"water_splash",
         [](Rng& r) {
             Buffer b(R, 0.6);
             Noise(b, r, 0, 0.6, 300, 7000, 0.8, Env{0.005, 0.3, true});
             Bubbles(b, r, 0.05, 0.4, 30, 400, 900, 0.3, false);
             return b;
         }},
        {"Button - Click",
         [](Rng& r) {
             Buffer b(R, 0.06);
             Click(b, r, 0, 1500, 0.7);
             return b;
         }},
    };
    return recipes;
}

bool IsLoop(const std::string& name) {
    // Must cover the recipes that use Loop, by the "_loop" in the name or by a listed name. One
    // left out would get faded ends, heard as a dip at each repeat.
    return name.find("_loop") != std::string::npos || name == "frying" || name == "tap" ||
           name == "blender_blend" || name == "mixing_automatically";
}

}  // namespace

bool HasEffect(const std::string& name) { return Recipes().count(name) != 0; }

Buffer MakeEffect(const std::string& name) {
    // The seed depends on the name alone, so an effect does not change with the order in which
    // effects are made.
    Rng rng(HashName(name));
    // at throws std::out_of_range for a name without a recipe.
    Buffer b = Recipes().at(name)(rng);
    Normalize(b, 0.8);
    // Three milliseconds at both ends stop a click where a sound starts or breaks off. Loops are
    // left out because their ends already meet.
    if (!IsLoop(name)) EdgeFades(b, 0.003);
    return b;
}

}  // namespace soundgen
