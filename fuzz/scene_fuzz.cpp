// Scene files: the input is written as a scene of the build list, loaded (built and
// awakened) and run for a frame.
#include "engine/scene/EngineSettings.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& world = kivfuzz::World();
    static const bool listed = [] {
        auto d = engine::EngineSettings::Get();
        d.buildScenes.push_back("Fuzz");
        engine::EngineSettings::Set(d);
        return true;
    }();
    (void)listed;
    kivfuzz::WriteFile(kivfuzz::FuzzAssets() / "scenes" / "Fuzz.scene.json", kivfuzz::Text(data, size));
    engine::SceneManager::LoadScene("Fuzz");
    world.Step(2);
    return 0;
}
