// Evaluating 200 animators with 5 tracks each (position, rotation, scale,
// colour, alpha) in one Animators phase. Target: at most 0.2 ms.

#include <benchmark/benchmark.h>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Each key is a time followed by its value. The first three tracks have an empty path and drive
// the animator's own object; the last two name the child "Body". All five end on their starting
// values, so the loop has no jump.
const char* kController =
    R"({"layers": [{"states": [{"name": "bob", "clip": {"length": 2, "loop": true, "tracks": [
  {"path": "", "property": "position", "keys": [[0, [0, 0]], [0.5, [1, 0.5]], [1, [0, 1]], [2, [0, 0]]]},
  {"path": "", "property": "rotation", "keys": [[0, 0], [1, 30], [2, 0]]},
  {"path": "", "property": "scale", "keys": [[0, [1, 1]], [1, [1.2, 0.8]], [2, [1, 1]]]},
  {"path": "Body", "property": "color", "keys": [[0, [1, 1, 1, 1]], [1, [1, 0.5, 0.5, 1]], [2, [1, 1, 1, 1]]]},
  {"path": "Body", "property": "alpha", "keys": [[0, 1], [1.5, 0.5], [2, 1]]}
]}}]}]})";

void BM_Animators200x5(benchmark::State& state) {
    TestWorld world;
    auto controller = AnimatorController::FromJsonText(kController, "bench");
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("A");
        GameObject* body = GameObject::Create("Body");
        // The child's name must match the path in the clip, and it needs the sprite renderer for
        // the colour and alpha tracks.
        body->transform()->SetParent(go->transform(), false);
        body->AddComponent<SpriteRenderer>();
        auto* a = go->AddComponent<Animator>();
        a->SetController(controller);
        // Spreads the start offsets over 20 steps from 0 to 0.95, ten animators on each; i = 27
        // gives 7 / 20 = 0.35.
        a->Play("bob", 0, (i % 20) / 20.0f);
    }
    world.Step();  // binds the tracks and sets the frame's delta
    // Only the animator update is timed; no world step runs inside the loop.
    for (auto _ : state) Animator::UpdateAll();
    state.counters["animators"] = 200;
}
// Reported in microseconds, so the 0.2 ms target reads as 200.
BENCHMARK(BM_Animators200x5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
