#pragma once
// The small synthesizer behind the generated sounds: a mono float buffer and a
// handful of building blocks (tones with sweeps, filtered noise, envelopes,
// bubbles, clicks), all deterministic for a given seed.

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Square, Saw, Triangle };

// Attack, hold and release times in seconds; the release is exponential-ish.
struct Env {
    double attack = 0.005;
    double release = 0.05;
    bool exponential = true;  // exponential decay over the whole note after the attack
};

class Rng {
  public:
    explicit Rng(std::uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint64_t Next();
    double Uniform();  // 0..1
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    int Int(int lo, int hi);  // inclusive

  private:
    std::uint64_t s_;
};

std::uint64_t HashName(const std::string& name);

struct Buffer {
    int rate = 22050;
    std::vector<float> s;
    Buffer(int r, double seconds) : rate(r), s(std::size_t(seconds * r + 0.5), 0.f) {}
    double seconds() const { return double(s.size()) / rate; }
    // Adds v at sample i, wrapping around the end when wrap is set (for loops).
    void Add(long i, float v, bool wrap);
};

// A tone from t0 lasting dur, gliding from f0 to f1 (exponentially), shaped by env.
void Tone(Buffer& b, double t0, double dur, double f0, double f1, Wave w, double gain, Env env = {},
          bool wrap = false, double vibratoHz = 0, double vibratoDepth = 0);
// Noise through a band (lowHz..highHz, one-pole filters), shaped by env.
void Noise(Buffer& b, Rng& rng, double t0, double dur, double lowHz, double highHz, double gain, Env env = {},
           bool wrap = false);
// Bubbles: short rising sine blips at random times, rate per second.
void Bubbles(Buffer& b, Rng& rng, double t0, double dur, double perSecond, double fLow, double fHigh,
             double gain, bool wrap);
// A click: a very short decaying noise burst with a resonant ping.
void Click(Buffer& b, Rng& rng, double t0, double freq, double gain, bool wrap = false);
// Amplitude modulation of a span by a slow random wobble (pours, frying).
void Wobble(Buffer& b, Rng& rng, double rateHz, double depth);
// Crossfades the last `fade` seconds into the start so the buffer loops cleanly.
void MakeLoop(Buffer& b, double fade);
// Scales to the given peak (nothing for silence).
void Normalize(Buffer& b, double peak);
// Short fades at both ends, so one-shots neither start nor stop with a click.
void EdgeFades(Buffer& b, double seconds);

// 16-bit PCM mono/stereo WAV writing (samples clamped to -1..1), atomically
// through a temporary file. False on failure.
bool WriteWav(const std::string& path, const std::vector<float>& interleaved, int channels, int rate);
// Reads 16-bit PCM WAV (what espeak-ng writes) as mono floats.
bool ReadWav16Mono(const std::string& path, std::vector<float>& out, int& rate);

}  // namespace soundgen
