// 2D physics: settling circles (target 1 ms a fixed step) and point queries
// (1,000 over 500 colliders, target 0.5 ms).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Builds a fresh world for each benchmark, places its colliders, calls SyncTransforms before the
// timed loop and then times only steps or queries. The first keeps 200 balls falling into a box by
// dropping them again at intervals; the second asks which fixed colliders lie under random points.
void BM_Settle200Circles(benchmark::State& state) {
    engine::TestWorld world;
    GameObject* box = GameObject::Create("box");
    // An open chain of four points: left wall, floor and right wall, with no lid.
    box->AddComponent<engine::EdgeCollider2D>()->SetPoints({{-4, 20}, {-4, 0}, {4, 0}, {4, 20}});
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("ball");
        // Nineteen columns 0.4 apart span x from -3.6 to 3.6, and ball 199 lands in column 9 of
        // row 10, at (0, 5). With a diameter of 0.36 no balls overlap at the start or touch the
        // walls.
        go->transform()->SetPosition(
            {-3.6f + 0.4f * static_cast<float>(i % 19), 0.5f + 0.45f * static_cast<float>(i / 19), 0});
        go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.18f);
        go->AddComponent<engine::Rigidbody2D>();
    }
    engine::Physics2D::SyncTransforms();
    int steps = 0;
    for (auto _ : state) {
        engine::Physics2D::Simulate(0.02f);
        // Re-drop once everything has settled so the measured steps stay busy.
        if (++steps % 400 == 0) {
            state.PauseTiming();
            int i = 0;
            // Only the balls have a Rigidbody2D, and they are identical, so the order in which
            // they are found doesn't matter.
            for (engine::Rigidbody2D* rb : engine::FindObjectsOfType<engine::Rigidbody2D>()) {
                rb->transform()->SetPosition({-3.6f + 0.4f * static_cast<float>(i % 19),
                                              0.5f + 0.45f * static_cast<float>(i / 19), 0});
                // Without this a ball would carry its old speed into the new drop.
                rb->SetVelocity({0, 0});
                ++i;
            }
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Settle200Circles)->Unit(benchmark::kMicrosecond);

void BM_1000PointQueriesOver500Colliders(benchmark::State& state) {
    engine::TestWorld world;
    // The fixed seed gives every run the same layout and points; drawing more colliders would also
    // shift the points, which come from the same generator.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-20.0f, 20.0f);
    for (int i = 0; i < 500; ++i) {
        GameObject* go = GameObject::Create("c");
        go->transform()->SetPosition({pos(rng), pos(rng), 0});
        if (i % 2)
            go->AddComponent<engine::BoxCollider2D>()->SetSize({1.5f, 1.0f});
        else
            go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.7f);
    }
    std::vector<Vector2> points;
    for (int i = 0; i < 1000; ++i) points.emplace_back(pos(rng), pos(rng));
    std::vector<engine::Collider2D*> hits;
    engine::Physics2D::SyncTransforms();
    size_t total = 0;
    // One iteration is all 1,000 queries, so a reported 500 us means 0.5 us a query.
    for (auto _ : state) {
        for (const Vector2& p : points)
            total += static_cast<size_t>(engine::Physics2D::OverlapPointNonAlloc(p, hits));
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_1000PointQueriesOver500Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
