// The eight recipe replays, headless, back to back: each shipped cooking scene
// started as the unlocked video's Play starts it, stepped unattended until it
// asks for the next scene. One iteration is all eight.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core/SceneLoaderBase.h"
#include "engine/object/Object.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "gameplay/BufferController.h"
#include "gameplay/LevelUnlockedUI.h"
#include "gameplay/YouTubeUI.h"

namespace {

using KIV::SceneManagement::SceneLoaderBase;

const char* const kScenes[] = {"CookingOmelette", "CookingCookies", "CookingEclairs", "CookingJam",
                               "CookingCupcakes", "CookingCake",    "CookingPancakes", "CookingSmoothies"};

// Game seconds of the replay, or a negative number when it never ended.
double ReplayOnce(const char* scene) {
    engine::WorldOptions o;
    o.assetRoots = {KIV_TEST_ASSET_DIR};
    engine::TestWorld world(o);
    // Both overlays, placed as the start scene places them.
    if (!KIV::YouTubeUI::Instance()) engine::Instantiate(engine::Resources::Load<engine::Prefab>("YouTubeUI"));
    if (!KIV::LevelUnlockedUI::Instance())
        engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
    KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, true);
    if (!world.LoadScene(scene)) return -1;
    double start = engine::Time::unscaledTime();
    if (!world.WaitUntil([] { return SceneLoaderBase::GetTransitionHandler() != nullptr; }, 300.0)) return -1;
    return engine::Time::unscaledTime() - start;
}

void BM_EightRecipeReplaysBackToBack(benchmark::State& state) {
    double gameSeconds = 0;
    for (auto _ : state) {
        gameSeconds = 0;
        for (const char* scene : kScenes) {
            double s = ReplayOnce(scene);
            if (s < 0) {
                state.SkipWithError((std::string(scene) + ": the replay never ended").c_str());
                return;
            }
            gameSeconds += s;
        }
    }
    state.counters["game_seconds"] = gameSeconds;
}
BENCHMARK(BM_EightRecipeReplaysBackToBack)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
