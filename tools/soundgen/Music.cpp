#include "tools/soundgen/Music.h"

#include <cmath>

namespace soundgen {

namespace {

struct Style {
    double bpm;
    int root;       // MIDI note of the key
    int chords[4];  // scale degrees (0-based) of the four bars
    Wave lead;
    Wave pad;
    double swing;  // 0 = straight eighths
};

const Style kStyles[kMusicTracks] = {
    {104, 60, {0, 5, 3, 4}, Wave::Triangle, Wave::Sine, 0.0},
    {112, 62, {0, 3, 4, 0}, Wave::Sine, Wave::Triangle, 0.1},
    {96, 57, {0, 4, 5, 3}, Wave::Triangle, Wave::Sine, 0.15},
    {120, 65, {0, 5, 1, 4}, Wave::Square, Wave::Sine, 0.0},
    {100, 55, {0, 3, 0, 4}, Wave::Sine, Wave::Triangle, 0.12},
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

double Hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

int ScaleNote(int root, int degree) {
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int d = degree - octave * 7;
    return root + 12 * octave + kMajor[d];
}

}  // namespace

Buffer MakeMusic(int track) {
    const Style& st = kStyles[(track - 1 + kMusicTracks) % kMusicTracks];
    Rng rng(HashName("Kid lounge " + std::to_string(track)));
    const double beat = 60.0 / st.bpm;
    const int bars = 4;
    Buffer b(kMusicRate, bars * 4 * beat);
    const bool wrap = true;  // tails of the last notes ring into the start: a seamless loop

    int melodyDegree = 7;
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        const int c = st.chords[bar];
        // Bass: root on beats 1 and 3, fifth on 2 and 4.
        for (int q = 0; q < 4; ++q) {
            int deg = c + (q % 2 ? 4 : 0) - 7;
            Tone(b, t0 + q * beat, beat * 0.9, Hz(ScaleNote(st.root, deg)), Hz(ScaleNote(st.root, deg)),
                 Wave::Triangle, 0.28, Env{0.005, 0.05, true}, wrap);
        }
        // Pad: the triad held for the bar, soft.
        for (int k = 0; k < 3; ++k) {
            double f = Hz(ScaleNote(st.root, c + 2 * k));
            Tone(b, t0, 4 * beat, f, f, st.pad, 0.07, Env{0.08, 0.3, false}, wrap, 4.5, 0.003);
        }
        // Melody: eighth notes walking the scale around chord tones, with rests.
        for (int e = 0; e < 8; ++e) {
            if (rng.Uniform() < 0.22) continue;
            int step = rng.Int(-2, 2);
            melodyDegree = std::max(c + 4, std::min(c + 11, melodyDegree + step));
            if (e % 2 == 0 && rng.Uniform() < 0.6) melodyDegree = c + 7 + 2 * rng.Int(0, 2);
            double t = t0 + e * beat / 2 + (e % 2 ? st.swing * beat : 0);
            double len = beat / 2 * (rng.Uniform() < 0.3 ? 1.8 : 0.9);
            double f = Hz(ScaleNote(st.root, melodyDegree));
            Tone(b, t, len, f, f, st.lead, 0.16, Env{0.01, 0.08, true}, wrap, 5.5, 0.004);
        }
        // Drums: kick on 1 and 3, snare on 2 and 4, hats on eighths.
        for (int q = 0; q < 4; ++q) {
            double t = t0 + q * beat;
            if (q % 2 == 0)
                Tone(b, t, 0.18, 120, 45, Wave::Sine, 0.5, Env{0.002, 0.03, true}, wrap);
            else
                Noise(b, rng, t, 0.14, 800, 6000, 0.25, Env{0.002, 0.04, true}, wrap);
            for (int h = 0; h < 2; ++h)
                Noise(b, rng, t + h * beat / 2 + (h ? st.swing * beat : 0), 0.04, 6000, 12000, 0.08,
                      Env{0.001, 0.02, true}, wrap);
        }
    }
    Normalize(b, 0.7);
    return b;
}

}  // namespace soundgen
