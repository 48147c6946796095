#pragma once
// Builds WAV files in memory for the audio tests: any bit depth the decoder
// reads, plain or extensible headers, and ways to damage them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wavfix {

struct Spec {
    int bits = 16;
    int channels = 1;
    int rate = 8000;
    bool isFloat = false;
    bool extensible = false;
    bool extraChunk = false;  // a LIST chunk (odd size) before the data
};

inline void Put(std::vector<std::uint8_t>& o, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.push_back(std::uint8_t(v >> (8 * i)));
}
inline void Tag(std::vector<std::uint8_t>& o, const char* t) {
    for (int i = 0; i < 4; ++i) o.push_back(std::uint8_t(t[i]));
}

// Samples interleaved in -1..1, quantised the way an encoder would.
inline std::vector<std::uint8_t> Make(const Spec& s, const std::vector<float>& samples) {
    std::vector<std::uint8_t> data;
    for (float v : samples) {
        if (s.isFloat) {
            float f = v;
            std::uint32_t u;
            std::memcpy(&u, &f, 4);
            Put(data, u, 4);
        } else if (s.bits == 8) {
            data.push_back(std::uint8_t(std::clamp(std::lround(v * 128.f) + 128, 0L, 255L)));
        } else if (s.bits == 16) {
            Put(data, std::uint32_t(std::int32_t(std::lround(v * 32767.f))), 2);
        } else if (s.bits == 24) {
            Put(data, std::uint32_t(std::int32_t(std::lround(v * 8388607.f))), 3);
        } else {
            Put(data, std::uint32_t(std::int32_t(std::llround(double(v) * 2147483647.0))), 4);
        }
    }
    std::vector<std::uint8_t> fmt;
    const int bytesPer = s.bits / 8;
    const std::uint16_t tag = s.extensible ? 0xFFFE : (s.isFloat ? 3 : 1);
    Put(fmt, tag, 2);
    Put(fmt, std::uint32_t(s.channels), 2);
    Put(fmt, std::uint32_t(s.rate), 4);
    Put(fmt, std::uint32_t(s.rate * s.channels * bytesPer), 4);
    Put(fmt, std::uint32_t(s.channels * bytesPer), 2);
    Put(fmt, std::uint32_t(s.bits), 2);
    if (s.extensible) {
        Put(fmt, 22, 2);
        Put(fmt, std::uint32_t(s.bits), 2);
        Put(fmt, 0, 4);                  // channel mask
        Put(fmt, s.isFloat ? 3 : 1, 2);  // sub-format GUID, first two bytes
        for (int i = 0; i < 14; ++i) fmt.push_back(0);
    }
    std::vector<std::uint8_t> o;
    Tag(o, "RIFF");
    Put(o, 0, 4);
    Tag(o, "WAVE");
    Tag(o, "fmt ");
    Put(o, std::uint32_t(fmt.size()), 4);
    o.insert(o.end(), fmt.begin(), fmt.end());
    if (s.extraChunk) {
        Tag(o, "LIST");
        Put(o, 3, 4);
        o.push_back('a');
        o.push_back('b');
        o.push_back('c');
        o.push_back(0);  // pad byte
    }
    Tag(o, "data");
    Put(o, std::uint32_t(data.size()), 4);
    o.insert(o.end(), data.begin(), data.end());
    std::uint32_t riff = std::uint32_t(o.size() - 8);
    std::memcpy(&o[4], &riff, 4);
    return o;
}

// frames of a sine at freq Hz, amplitude amp, same on every channel.
inline std::vector<float> Sine(int frames, int channels, int rate, double freq, float amp = 0.5f) {
    std::vector<float> v;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            v.push_back(float(amp * std::sin(6.283185307179586 * freq * i / rate + c)));
    return v;
}

inline void WriteFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace wavfix
