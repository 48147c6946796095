// Animator controllers (their clips by path come from the build's assets).
#include "engine/anim/AnimatorController.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivfuzz::World();
    try {
        engine::AnimatorController::FromJsonText(kivfuzz::Text(data, size), "Fuzz");
    } catch (const std::exception&) {
    }
    return 0;
}
