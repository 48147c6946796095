// Shape sprites (".shape.json"): parsed and drawn into their texture.
#include "engine/render/ShapeSprite.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivfuzz::World();
    try {
        engine::ShapeSprite::FromJsonText(kivfuzz::Text(data, size), "Fuzz");
    } catch (const std::exception&) {
    }
    return 0;
}
