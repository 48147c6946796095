// EngineSettings.json.
#include "engine/scene/EngineSettings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivfuzz::World();
    engine::EngineSettings::LoadText(kivfuzz::Text(data, size), "EngineSettings.json");
    // Settings are static state that outlives this call, so they are reset before the next input.
    engine::EngineSettings::Reset();
    return 0;
}
