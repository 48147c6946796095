/*
 * Synthesizes tones and filtered noise by adding samples into a mono float buffer, then reshapes
 * that buffer and converts samples to and from 16-bit WAV files. Tone and Noise do the basic
 * mixing through Buffer::Add, and Bubbles and Click are built from them. Because sounds are
 * summed, levels may pass 1 until Normalize rescales the finished mix. The random source is passed
 * by reference, so each draw shifts what later calls receive, and reordering calls changes the
 * sound.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace soundgen {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// The floor folds any phase, even a negative one, into one cycle. The triangle then runs from -1
// at 0 through 0 at 0.25 to 1 at 0.5 and back down.
double Osc(Wave w, double phase) {  // phase in cycles
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(kTwoPi * p);
        case Wave::Square:
            return p < 0.5 ? 0.6 : -0.6;
        case Wave::Saw:
            return 2.0 * p - 1.0;
        case Wave::Triangle:
            return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    }
    return 0;
}

double EnvAt(const Env& e, double t, double dur) {
    if (t < 0 || t > dur) return 0;
    double a = e.attack > 0 ? std::min(1.0, t / e.attack) : 1.0;
    double r = 1.0;
    if (e.exponential) {
        // Scaling by the duration makes a note of ordinary length decay to about e^-5, under 1
        // percent, by its end however long it is. The floor avoids dividing by zero.
        double k = 5.0 / std::max(1e-3, dur);
        r = std::exp(-k * std::max(0.0, t - e.attack));
    }
    double tail = dur - t;
    // A linear ramp on top of any decay, so the level reaches zero at dur instead of being cut
    // off.
    if (e.release > 0 && tail < e.release) r *= tail / e.release;
    return a * r;
}
}  // namespace

// Xorshift step: a state of zero would stay zero forever, which is why the constructor replaces a
// zero seed.
std::uint64_t Rng::Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return s_;
}
// The top 53 bits fit a double exactly, so the result can be 0 but never 1.
double Rng::Uniform() { return double(Next() >> 11) / double(1ull << 53); }
// Needs hi >= lo. Int(-2, 2) takes a remainder of 0 to 4 and adds it to -2.
int Rng::Int(int lo, int hi) { return lo + int(Next() % std::uint64_t(hi - lo + 1)); }

std::uint64_t HashName(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    // The unsigned loop variable keeps bytes above 127 from being sign-extended, so the hash does
    // not depend on whether char is signed.
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

void Buffer::Add(long i, float v, bool wrap) {
    const long n = long(s.size());
    if (n == 0) return;
    // C++ remainders keep the sign, hence the second step: with n = 10, i = -3 gives 7 and i = 12
    // gives 2.
    if (wrap) i = ((i % n) + n) % n;
    // Without wrap, samples outside the buffer are dropped, so a note may overrun either end.
    if (i >= 0 && i < n) s[std::size_t(i)] += v;
}

void Tone(Buffer& b, double t0, double dur, double f0, double f1, Wave w, double gain, Env env, bool wrap,
          double vibratoHz, double vibratoDepth) {
    const long start = long(t0 * b.rate);
    const long n = long(dur * b.rate);
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        double t = double(i) / b.rate;
        double u = n > 1 ? double(i) / double(n - 1) : 0;
        // Equal times give equal pitch ratios: 120 to 45 Hz passes about 73 Hz halfway. Both
        // frequencies must be above zero.
        double f = f0 * std::pow(f1 / f0, u);
        if (vibratoHz > 0) f *= 1.0 + vibratoDepth * std::sin(kTwoPi * vibratoHz * t);
        // Summing the phase step by step keeps the waveform continuous while the frequency glides
        // or wavers.
        phase += f / b.rate;
        b.Add(start + i, float(gain * EnvAt(env, t, dur) * Osc(w, phase)), wrap);
    }
}

void Noise(Buffer& b, Rng& rng, double t0, double dur, double lowHz, double highHz, double gain, Env env,
           bool wrap) {
    const long start = long(t0 * b.rate);
    const long n = long(dur * b.rate);
    // One-pole low-pass at highHz, then one-pole high-pass at lowHz.
    double aL = 1.0 - std::exp(-kTwoPi * std::min(highHz, 0.45 * b.rate) / b.rate);
    double aH = std::exp(-kTwoPi * std::max(lowHz, 1.0) / b.rate);
    double lp = 0, hpPrevIn = 0, hp = 0;
    for (long i = 0; i < n; ++i) {
        // One draw per sample, even for samples that Add drops, so changing a duration changes all
        // later random values.
        double x = rng.Uniform() * 2 - 1;
        lp += aL * (x - lp);
        hp = aH * (hp + lp - hpPrevIn);
        hpPrevIn = lp;
        double t = double(i) / b.rate;
        b.Add(start + i, float(gain * 2.0 * hp * EnvAt(env, t, dur)), wrap);
    }
}

void Bubbles(Buffer& b, Rng& rng, double t0, double dur, double perSecond, double fLow, double fHigh,
             double gain, bool wrap) {
    // At least one bubble sounds, however short the span.
    int count = std::max(1, int(dur * perSecond));
    for (int k = 0; k < count; ++k) {
        // Only the start lies within the span; a late bubble can ring up to 0.08 s past it.
        double t = t0 + rng.Uniform() * dur;
        double f = rng.Range(fLow, fHigh);
        double len = rng.Range(0.03, 0.08);
        Tone(b, t, len, f, f * rng.Range(1.4, 2.0), Wave::Sine, gain * rng.Range(0.4, 1.0),
             Env{0.002, 0.01, true}, wrap);
    }
}

void Click(Buffer& b, Rng& rng, double t0, double freq, double gain, bool wrap) {
    Noise(b, rng, t0, 0.012, 800, 9000, gain, Env{0.0005, 0.004, true}, wrap);
    Tone(b, t0, 0.03, freq, freq * 0.9, Wave::Sine, gain * 0.6, Env{0.0005, 0.01, true}, wrap);
}

void Wobble(Buffer& b, Rng& rng, double rateHz, double depth) {
    double phase = rng.Uniform(), phase2 = rng.Uniform();
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = double(i) / b.rate;
        double m = 0.5 * std::sin(kTwoPi * (rateHz * t + phase)) +
                   0.5 * std::sin(kTwoPi * (rateHz * 1.7 * t + phase2));
        // m stays within -1..1, so the factor stays between 1 - depth and 1. A depth of 0.4 never
        // takes the level below 0.6.
        b.s[i] *= float(1.0 - depth * (0.5 + 0.5 * m));
    }
}

void MakeLoop(Buffer& b, double fade) {
    // Capping the fade at half the buffer keeps the head and tail regions from overlapping.
    std::size_t f = std::min(b.s.size() / 2, std::size_t(fade * b.rate));
    if (f == 0) return;
    std::size_t n = b.s.size() - f;
    for (std::size_t i = 0; i < f; ++i) {
        double w = double(i) / double(f);
        // The first sample becomes the old sample n, which directly followed n - 1, the new last
        // sample. Playback therefore crosses the seam without a jump, and the buffer ends up
        // shorter by the fade.
        b.s[i] = float(b.s[i] * w + b.s[n + i] * (1.0 - w));
    }
    b.s.resize(n);
}

void Normalize(Buffer& b, double peak) {
    float m = 0;
    for (float v : b.s) m = std::max(m, std::fabs(v));
    if (m < 1e-9f) return;
    float k = float(peak / m);
    for (float& v : b.s) v *= k;
}

void EdgeFades(Buffer& b, double seconds) {
    std::size_t f = std::min(b.s.size() / 2, std::size_t(seconds * b.rate));
    for (std::size_t i = 0; i < f; ++i) {
        float w = float(i) / float(f);
        b.s[i] *= w;
        b.s[b.s.size() - 1 - i] *= w;
    }
}

bool WriteWav(const std::string& path, const std::vector<float>& data, int channels, int rate) {
    std::vector<unsigned char> out;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back((unsigned char)v);
        out.push_back((unsigned char)(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    std::uint32_t dataBytes = std::uint32_t(data.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(std::uint16_t(channels));
    put32(std::uint32_t(rate));
    put32(std::uint32_t(rate * channels * 2));
    put16(std::uint16_t(channels * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    // Clamping first keeps loud samples from overflowing 16 bits; 1 becomes 32767 and -1 becomes
    // -32767.
    for (float v : data) put16(std::uint16_t(std::int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f))));
    std::string tmp = path + ".tmp";
    {
        // The stream closes at the end of this block, so its buffered bytes are written out before
        // the rename.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        if (!f) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

bool ReadWav16Mono(const std::string& path, std::vector<float>& out, int& rate) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    auto u32 = [&](std::size_t p) {
        return std::uint32_t(b[p]) | std::uint32_t(b[p + 1]) << 8 | std::uint32_t(b[p + 2]) << 16 |
               std::uint32_t(b[p + 3]) << 24;
    };
    auto u16 = [&](std::size_t p) { return std::uint16_t(b[p] | b[p + 1] << 8); };
    int channels = 0, bits = 0;
    std::size_t pos = 12;
    // Walks the chunks in file order, skipping unknown ones, until the sample data is found.
    while (pos + 8 <= b.size()) {
        std::size_t size = u32(pos + 4), body = pos + 8;
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && body + 16 <= b.size()) {
            channels = u16(body + 2);
            rate = int(u32(body + 4));
            bits = u16(body + 14);
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            // The format chunk must come before the data; otherwise both values are still zero and
            // the file is rejected.
            if (bits != 16 || channels < 1) return false;
            // A declared size larger than what remains in the file is cut to the bytes present,
            // and a partial last frame is ignored. With several channels only the first is kept.
            std::size_t avail = std::min(size, b.size() - body);
            std::size_t frames = avail / (2 * std::size_t(channels));
            out.resize(frames);
            for (std::size_t i = 0; i < frames; ++i)
                out[i] = float(std::int16_t(u16(body + i * 2 * std::size_t(channels)))) / 32768.f;
            return true;
        }
        // Chunks are padded to an even length, so a body of 5 bytes takes up 6.
        pos = body + size + (size & 1);
    }
    return false;
}

}  // namespace soundgen
