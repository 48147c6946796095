/*
 * Converts between WAV bytes and audio clips. Decode walks the chunks up to the sample data,
 * checks the format, then turns each sample into a float; it throws on input it cannot accept.
 * TryDecode wraps it and reports the failure as null and a message. EncodePcm16 goes the other
 * way, writing a 44-byte header and 16-bit samples. A loader registered during static
 * initialization sends .wav resources through Decode, so its exceptions reach whoever runs the
 * loader.
 */
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Built byte by byte, so the result depends on neither the host's byte order nor the pointer's
// alignment.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Decode must have checked bits first: a float that is not 32 bits wide is read as 64, and an
// integer of any other width as 32. Non-finite floats become 0, and finite ones are not clamped.
float Sample(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        if (bits == 32) {
            float f;
            std::memcpy(&f, p, 4);
            return std::isfinite(f) ? f : 0.f;
        }
        double d;
        std::memcpy(&d, p, 8);
        return std::isfinite(d) ? float(d) : 0.f;
    }
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives about
            // 0.992.
            return (float(p[0]) - 128.f) / 128.f;
        case 16:
            return float(std::int16_t(U16(p))) / 32768.f;
        case 24: {
            // The three bytes go to the top of the word so that shifting back down extends the
            // sign: FF FF FF becomes -1, not 16777215.
            std::int32_t v = std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                                          std::uint32_t(p[2]) << 24) >>
                             8;
            return float(v) / 8388608.f;
        }
        default:
            return float(double(std::int32_t(U32(p))) / 2147483648.0);
    }
}

}  // namespace

std::shared_ptr<AudioClip> WavDecoder::Decode(std::span<const std::uint8_t> bytes, std::string name) {
    const std::size_t n = bytes.size();
    const std::uint8_t* b = bytes.data();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        throw std::runtime_error("not a RIFF/WAVE file");

    bool haveFmt = false;
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;

    std::size_t pos = 12;
    // Requires a whole 8-byte chunk header, which also keeps avail from going below zero.
    while (pos + 8 <= n) {
        const std::uint8_t* chunk = b + pos;
        std::size_t size = U32(chunk + 4);
        std::size_t body = pos + 8;
        std::size_t avail = n - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Checked before any field is read, since the fields below span 16 bytes.
            if (size < 16 || size > avail) throw std::runtime_error("format chunk is truncated");
            format = U16(b + body);
            channels = U16(b + body + 2);
            rate = U32(b + body + 4);
            blockAlign = U16(b + body + 12);
            bits = U16(b + body + 14);
            if (format == kFormatExtensible) {
                if (size < 40) throw std::runtime_error("extensible format chunk is truncated");
                format = U16(b + body + 24);  // first two bytes of the sub-format GUID
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Scanning stops at the data chunk, so a format chunk after it would never be seen.
            if (!haveFmt) throw std::runtime_error("data chunk before the format chunk");
            data = b + body;
            // Streamed writers leave the size open; take what the file holds.
            dataSize = std::min(size, avail);
            break;
        }
        // A chunk running past the end stops the scan, and the checks after the loop decide
        // whether enough was found. It also bounds size before it is added to pos.
        if (size > avail) break;
        // Chunks are padded to even length: a 5-byte body at 20 puts the next chunk at 26.
        pos = body + size + (size & 1);
    }
    if (!haveFmt) throw std::runtime_error("no format chunk");
    if (!data) throw std::runtime_error("no data chunk");
    const bool isFloat = format == kFormatFloat;
    if (format != kFormatPcm && !isFloat)
        throw std::runtime_error("unsupported sample format " + std::to_string(format));
    if (isFloat ? (bits != 32 && bits != 64) : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        throw std::runtime_error("unsupported bit depth " + std::to_string(bits));
    if (channels == 0) throw std::runtime_error("zero channels");
    if (channels > WavDecoder::kMaxChannels)
        throw std::runtime_error(std::to_string(channels) + " channels (at most " +
                                 std::to_string(WavDecoder::kMaxChannels) + ")");
    if (rate == 0) throw std::runtime_error("zero sample rate");
    if (rate > WavDecoder::kMaxRate) throw std::runtime_error("sample rate " + std::to_string(rate) + " too high");
    const std::size_t bytesPerSample = bits / 8;
    const std::size_t frameBytes = bytesPerSample * channels;
    // Zero is accepted as unstated. Otherwise samples must be tightly packed: 24-bit stereo needs
    // 6, so 8 is refused.
    if (blockAlign != 0 && blockAlign != frameBytes)
        throw std::runtime_error("block alignment does not match the format");

    // The checks above keep frameBytes from being zero. A partial last frame is dropped: 1003
    // bytes of 16-bit stereo give 250 frames and leave 3 bytes unread.
    const std::size_t frames = dataSize / frameBytes;
    std::vector<float> out(frames * channels);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Sample(data + i * bytesPerSample, bits, isFloat);
    return AudioClip::FromSamples(std::move(name), std::move(out), channels, int(rate));
}

std::shared_ptr<AudioClip> WavDecoder::TryDecode(std::span<const std::uint8_t> bytes, std::string name,
                                                 std::string* error) {
    // Catches everything derived from std::exception, a failed allocation included. On success
    // *error is left untouched.
    try {
        return Decode(bytes, std::move(name));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

std::vector<std::uint8_t> WavDecoder::EncodePcm16(const AudioClip& clip) {
    // The header's fields are 16 and 32 bits wide: refuse what they cannot hold
    // (and what the reader refuses) rather than write a file that does not read back.
    std::vector<std::uint8_t> out;
    // The size limit leaves room for the 36 header bytes added to the RIFF size, and the division
    // by 2 is for two bytes per sample. A refused clip yields an empty vector.
    if (clip.channels() < 1 || clip.channels() > kMaxChannels || clip.frequency() < 1 ||
        static_cast<std::uint32_t>(clip.frequency()) > kMaxRate ||
        clip.buffer().size() > (std::size_t{0xFFFFFFFF} - 36) / 2) {
        Log::Error("WavDecoder: cannot write \"" + clip.name() + "\" as WAV: " + std::to_string(clip.channels()) +
                   " channels at " + std::to_string(clip.frequency()) + " Hz (at most " +
                   std::to_string(kMaxChannels) + " channels, " + std::to_string(kMaxRate) + " Hz, 4 GB)");
        return out;
    }
    const std::uint32_t ch = std::uint32_t(clip.channels());
    const std::uint32_t rate = std::uint32_t(clip.frequency());
    const std::uint32_t dataBytes = std::uint32_t(clip.buffer().size() * 2);
    out.reserve(44 + dataBytes);
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the
    // samples. For 1000 samples that is 2036.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(kFormatPcm);
    put16(std::uint16_t(ch));
    put32(rate);
    put32(rate * ch * 2);
    put16(std::uint16_t(ch * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    for (float v : clip.buffer()) {
        // Clamping first keeps the result within 16 bits. Scaling uses 32767 while Sample divides
        // by 32768, so 1.0 reads back as about 0.99997.
        long s = std::lround(std::clamp(v, -1.f, 1.f) * 32767.f);
        put16(std::uint16_t(std::int16_t(s)));
    }
    return out;
}

namespace {

const bool kRegistered = [] {
    Resources::RegisterLoader<AudioClip>(
        {".wav"},
        [](const ResourceFile& f) {
            auto bytes = f.ReadBytes();
            return WavDecoder::Decode(bytes, f.name);
        },
        "AudioClip");
    return true;
}();

}  // namespace

}  // namespace engine
