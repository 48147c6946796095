// Object templates: parsed, copied into the scene, run a frame, destroyed.
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/scene/Prefab.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& world = kivfuzz::World();
    std::shared_ptr<engine::Prefab> prefab;
    try {
        prefab = engine::Prefab::FromJson(kivfuzz::Text(data, size), "Fuzz", "Fuzz.prefab.json");
    } catch (const std::exception&) {
        // A template that does not parse leaves nothing to instantiate, so the input ends here.
        return 0;
    }
    engine::GameObject* copy = engine::Instantiate(prefab);
    world.Step();
    // One frame runs with the copy alive and one after Destroy, so its removal is finished before
    // the next input uses the shared world.
    if (copy) engine::Destroy(copy);
    world.Step();
    return 0;
}
