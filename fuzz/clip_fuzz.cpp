// Animation clips: parsed and sampled across their length.
#include "engine/anim/AnimationClip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivfuzz::World();
    try {
        engine::AnimationClip::FromJsonText(kivfuzz::Text(data, size), "Fuzz");
    } catch (const std::exception&) {
    }
    return 0;
}
