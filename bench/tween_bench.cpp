// 2,000 running tweens: the cost of one library update (target: 0.3 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace {

// Starts 2,000 endless tweens, runs one zero-length update so that first-update work is not timed,
// then measures updates of 1/60 s. One benchmark animates transforms in a TestWorld, the other
// plain floats with the tween library alone.
void BM_TweenUpdate2000(benchmark::State& state) {
    engine::TestWorld world;
    std::vector<engine::Transform*> objects;
    for (int i = 0; i < 1000; ++i) objects.push_back(engine::GameObject::Create("t")->transform());
    // Two endless tweens an object: a move and a scale (yoyo), the common mix.
    for (engine::Transform* t : objects) {
        engine::tweens::Move(t, {5, 3, 0}, 2.0f).SetLoops(-1, engine::LoopType::Yoyo);
        engine::tweens::Scale(t, 1.5f, 0.7f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
    }
    engine::Tweens::Update(0.0f, 0.0f);
    for (auto _ : state) engine::Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
    // Should read 2,000, two for each of 1,000 objects; a lower count would mean the time covers
    // less work.
    state.counters["tweens"] = engine::Tweens::TotalActive();
}
BENCHMARK(BM_TweenUpdate2000)->Unit(benchmark::kMicrosecond);

void BM_ValueTweenUpdate2000(benchmark::State& state) {
    engine::Tweens::Reset();
    std::vector<float> values(2000, 0.0f);
    // Each lambda refers to the vector's element itself, so values must not be resized while the
    // tweens exist.
    for (float& v : values)
        engine::Tweens::To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, 1.0f, 1.5f)
            .SetLoops(-1, engine::LoopType::Yoyo);
    engine::Tweens::Update(0.0f, 0.0f);
    for (auto _ : state) engine::Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
    // Endless tweens would outlive values, which is destroyed on return, so they are dropped
    // first.
    engine::Tweens::Reset();
}
BENCHMARK(BM_ValueTweenUpdate2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
