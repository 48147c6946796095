#pragma once
// RIFF/WAVE decoding into an AudioClip: PCM 8 (unsigned), 16, 24 and 32 bit,
// 32- and 64-bit float, plain or extensible format headers, any channel count.
// The resource store loads ".wav" files through this.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class WavDecoder {
  public:
    // Both directions refuse more channels and faster rates than these.
    static constexpr int kMaxChannels = 8;
    static constexpr std::uint32_t kMaxRate = 768000;
    // The decoded clip; throws std::runtime_error saying what is wrong.
    static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string name);
    // Same, but null instead of an exception; the reason goes to *error when given.
    static std::shared_ptr<AudioClip> TryDecode(std::span<const std::uint8_t> bytes, std::string name,
                                                std::string* error = nullptr);
    // 16-bit PCM encoding of a clip (clamped to -1..1), for tools and tests.
    static std::vector<std::uint8_t> EncodePcm16(const AudioClip& clip);
};

}  // namespace engine
