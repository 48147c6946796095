// Sound files (WAV).
#include <span>

#include "engine/audio/WavDecoder.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    // The span views the fuzzer's buffer without copying it, so it is valid only during this call.
    engine::WavDecoder::TryDecode(std::span<const std::uint8_t>(data, size), "Fuzz", &error);
    return 0;
}
