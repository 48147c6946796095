// Engine foundation timings: one frame of a large scene, loading a scene file
// and instantiating a template.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EngineSettings.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Measures the engine on generated assets: MakeAssets writes JSON to a scratch directory, Options
// hands that directory to a new TestWorld, and each benchmark then drives the engine inside its
// world. The behaviours have empty callbacks, so the time is the engine's own. Their registered
// names and field keys must stay equal to the strings MakeAssets writes, which is how the files
// refer to them.
class IdleA : public Behaviour {
  public:
    void Update() override {}
};
class IdleB : public Behaviour {
  public:
    float speed = 1.0f;
    int count = 0;
    Ref<GameObject> target;
    void Update() override {}
    void LateUpdate() override {}
    // The keys match those MakeAssets puts beside the type, so a loaded object has three values to
    // fill, one of them a reference given by name.
    void VisitFields(FieldVisitor& v) override {
        v.Field("speed", speed);
        v.Field("count", count);
        v.Field("target", target);
    }
};
ENGINE_REGISTER_COMPONENT_AS(IdleA, "BenchIdleA");
ENGINE_REGISTER_COMPONENT_AS(IdleB, "BenchIdleB");

// A scratch asset root with a settings file, a scene of n objects and a template
// of m objects; removed when the benchmark ends.
struct ScratchDir {
    std::filesystem::path path;
    // A destructor must not throw, so the error_code overload is used; a failed removal just
    // leaves the directory behind.
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Every call rewrites the same files, so a world must be done with them before a call with other
// sizes. Both counts include the roots, and sceneObjects is rounded down to a multiple of ten: 505
// gives 500.
std::filesystem::path MakeAssets(int sceneObjects, int templateObjects) {
    // Static, so one directory serves all calls until the program exits; the process id keeps
    // simultaneous runs apart.
    static ScratchDir scratch{std::filesystem::temp_directory_path() /
                              ("kiv-bench-" + std::to_string(::getpid()))};
    auto root = scratch.path;
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "Bench");
    nlohmann::json settings = {{"buildScenes", {"InitScene", "Big"}}};
    // Each temporary stream closes at the end of its statement, so the files are complete before a
    // world reads them.
    std::ofstream(root / "EngineSettings.json") << settings.dump();
    std::ofstream(root / "scenes" / "InitScene.scene.json") << R"({"objects": []})";
    // object(34, true) gives Obj34 at x = 3.4 with count 34 and a target named "Root", which is
    // why the top objects are renamed below.
    auto object = [](int i, bool withRef) {
        nlohmann::json comp = {{"type", "BenchIdleB"}, {"speed", 2.5}, {"count", i}};
        if (withRef) comp["target"] = "Root";
        return nlohmann::json{{"name", "Obj" + std::to_string(i)},
                              {"transform", {{"position", {i * 0.1, 0, 0}}}},
                              {"components", {{{"type", "BenchIdleA"}}, comp}}};
    };
    // Scene: 50 roots of 10 objects each.
    nlohmann::json objs = nlohmann::json::array();
    for (int r = 0; r < sceneObjects / 10; ++r) {
        nlohmann::json rootObj = object(r * 10, false);
        rootObj["name"] = "Root";
        for (int k = 1; k < 10; ++k) rootObj["children"].push_back(object(r * 10 + k, true));
        objs.push_back(rootObj);
    }
    std::ofstream(root / "scenes" / "Big.scene.json") << nlohmann::json{{"objects", objs}}.dump();
    nlohmann::json tmpl = object(0, false);
    tmpl["name"] = "Root";
    for (int k = 1; k < templateObjects; ++k) tmpl["children"].push_back(object(k, true));
    std::ofstream(root / "Bench" / "Fifty.prefab.json") << tmpl.dump();
    return root;
}

WorldOptions Options(const std::filesystem::path& root) {
    WorldOptions o;
    o.assetRoots = {root};
    return o;
}

void BM_FrameOf2000ObjectsWithTwoBehaviours(benchmark::State& state) {
    TestWorld world(Options(MakeAssets(10, 10)));
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = GameObject::Create("Obj");
        go->AddComponent<IdleA>();
        go->AddComponent<IdleB>();
    }
    // Two untimed steps come first, so work done only in the objects' first frames stays out of
    // the measurement.
    world.Step(2);
    for (auto _ : state) Engine::Step();
    state.SetLabel("target <= 100 us");
}
BENCHMARK(BM_FrameOf2000ObjectsWithTwoBehaviours)->Unit(benchmark::kMicrosecond);

void BM_LoadSceneOf500Objects(benchmark::State& state) {
    auto root = MakeAssets(500, 10);
    TestWorld world(Options(root));
    for (auto _ : state) {
        auto op = SceneManager::LoadSceneAsync("Big");
        Engine::Step();  // reads, builds, awakens and unloads the previous copy
        // The load has to finish within that one step; a null operation counts as a failure too.
        if (!op || !op->isDone() || op->failed()) state.SkipWithError("load failed");
    }
    state.SetLabel("target <= 20 ms (includes unloading the previous copy)");
}
BENCHMARK(BM_LoadSceneOf500Objects)->Unit(benchmark::kMillisecond);

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
    auto root = MakeAssets(10, 50);
    TestWorld world(Options(root));
    auto prefab = Resources::Load<Prefab>("Bench/Fifty");
    if (!prefab) {
        state.SkipWithError("template missing");
        return;
    }
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.push_back(Instantiate(prefab));
        // Copies are cleared in batches of 200, capping the world at 10,000 template objects. The
        // timer is paused for it, and 450 iterations would clean up twice and leave 50 copies in
        // the world.
        if (made.size() == 200) {
            state.PauseTiming();
            for (GameObject* g : made) Destroy(g);
            Engine::Step();
            made.clear();
            state.ResumeTiming();
        }
    }
    state.SetLabel("target <= 0.2 ms");
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
