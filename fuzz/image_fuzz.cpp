// Image files (PNG, JPEG).
#include <vector>

#include "engine/render/Texture2D.h"
#include "fuzz/FuzzSupport.h"

// No world is made here: the decoder gets its own copy of the bytes and its result is dropped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    engine::Texture2D::Decode(std::vector<std::uint8_t>(data, data + size), &error);
    return 0;
}
