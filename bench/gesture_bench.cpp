// Gesture actions: a tap against 200 armed colliders, and one frame of a drag
// over 50 sprite-order blocks (target: each under 0.05 ms). Each iteration is
// the input core's frame step (pointer read, the armed action); for the drag
// also the engine's input phase that moves the pointer and one physics step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/DragAndDropAction.h"
#include "gameplay/input/TapAction.h"
#include "gameplay/visual/SpriteOrderAndLayerController.h"

namespace {

using engine::GameObject;

engine::Vector2 Screen(engine::Vector2 w) { return {640 + w.x * 72, 360 + w.y * 72}; }

void MakeCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    go->AddComponent<engine::Camera>();
}

void BM_TapAgainst200ArmedColliders(benchmark::State& state) {
    engine::TestWorld world;
    MakeCamera();
    std::vector<engine::Collider2D*> armed;
    for (int i = 0; i < 200; ++i) {  // a 20 x 10 grid of overlapping 1.5-unit boxes
        GameObject* go = GameObject::Create("Item" + std::to_string(i));
        go->transform()->SetPosition({-9.5f + static_cast<float>(i % 20), -4.5f + static_cast<float>(i / 20),
                                      static_cast<float>(i % 7)});
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize({1.5f, 1.5f});
        armed.push_back(box);
    }
    int taps = 0;
    // The correct ones are the last 100; the wrong ones lie in front of some of them.
    std::vector<engine::Collider2D*> correct(armed.begin() + 100, armed.end()), wrong(armed.begin(), armed.begin() + 100);
    auto tap = std::make_shared<AInput::TapAction>(std::make_shared<AInput::CollidersInfo>(correct, wrong),
                                                   [&](engine::Collider2D*) { ++taps; },
                                                   [&](engine::Collider2D*) { ++taps; });
    AInput::AInputMain::SetAction(tap);
    world.Step();
    world.PointerDown(Screen({0.2f, 0.3f}));
    world.Step();  // the press is this frame's input from now on
    engine::Physics2D::SyncTransforms();
    AInput::BaseInputController* core = AInput::AInputMain::Controller();
    for (auto _ : state) {
        core->Update();
        benchmark::DoNotOptimize(taps);
    }
    if (taps == 0) state.SkipWithError("the tap found nothing");
}
BENCHMARK(BM_TapAgainst200ArmedColliders)->Unit(benchmark::kMicrosecond);

void BM_DragFrameOver50SpriteOrderBlocks(benchmark::State& state) {
    engine::TestWorld world;
    MakeCamera();
    std::vector<KIV::SpriteOrderAndLayerController*> blocks;
    for (int i = 0; i < 50; ++i) {  // stickers of five sprites each, with a collider
        GameObject* root = GameObject::Create("Sticker" + std::to_string(i));
        root->SetActive(false);
        root->transform()->SetPosition({-5.0f + static_cast<float>(i % 10), -2.0f + static_cast<float>(i / 10), 0});
        root->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(i * 10);
        for (int k = 1; k < 5; ++k) {
            GameObject* part = GameObject::Create("Part");
            part->transform()->SetParent(root->transform(), false);
            part->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(i * 10 + k);
        }
        root->AddComponent<engine::BoxCollider2D>()->SetSize({1.8f, 1.8f});
        blocks.push_back(root->AddComponent<KIV::SpriteOrderAndLayerController>());
        root->SetActive(true);
    }
    KIV::SpriteOrderAndLayerController* held = blocks[22];
    int collisions = 0;
    auto drag = std::make_shared<AInput::DragAndDropAction>(std::make_shared<AInput::NamePartInfo>("Sticker22", ""),
                                                            std::make_shared<AInput::NamePartInfo>("Sticker", ""));
    // As the kitchen does: the held sticker comes to the front while it moves.
    drag->OnDragged = [&](engine::Collider2D*) { held->minSpriteOrder(held->minSpriteOrder() == 1000 ? 1001 : 1000); };
    drag->OnDragCollided = [&](engine::Collider2D*) { ++collisions; };
    AInput::AInputMain::SetAction(drag);
    world.Step();
    const engine::Vector2 start = held->transform()->position().x * engine::Vector2{1, 0} +
                                  held->transform()->position().y * engine::Vector2{0, 1};
    world.PointerDown(Screen(start));
    world.Step();
    if (drag->draggableObject() != held->gameObject()) state.SkipWithError("nothing was taken");
    AInput::BaseInputController* core = AInput::AInputMain::Controller();
    float dx = 0.05f;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 40 == 0) dx = -dx;  // back and forth over the neighbours
        engine::Vector3 p = held->transform()->position();
        engine::Input::InjectPointerMove(Screen({p.x + dx, p.y}));
        engine::Input::BeginFrame();
        core->Update();
        // The frame's fixed step: it also empties the physics broad phase's move buffer,
        // which would otherwise grow with every moved collider.
        engine::Physics2D::Simulate(0.02f);
    }
    benchmark::DoNotOptimize(collisions);
}
BENCHMARK(BM_DragFrameOver50SpriteOrderBlocks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
