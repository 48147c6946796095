#pragma once
// The world the recipe tests run in: the replay fixture's world (kitchen,
// video page, the two overlays) with the recipe fixture's clips on top.

#include <string>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "tests/gameplay/CookScript.h"

namespace recipe_test {

inline engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.assetRoots = cook::ReplayWorld().assetRoots;
    o.assetRoots.insert(o.assetRoots.begin(), std::string(KIV_TEST_FIXTURE_DIR) + "/recipes");
    return o;
}

inline engine::Camera* MakeCamera(engine::Vector3 at = {0, 0, -10}) {
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(at);
    return cam->AddComponent<engine::Camera>();
}

}  // namespace recipe_test

#include "audio/Phrazes.h"
#include "tests/audio/AudioTestKit.h"

namespace recipe_test {

// Every phrase the recipe tests say, as a clip of one second.
struct Clips {
    audiotest::ClipShelf shelf;
    explicit Clips(std::initializer_list<KIV::PName> names, float seconds = 1.0f) {
        for (auto n : names)
            for (auto& clip : KIV::Phrazes::ClipNames(n)) shelf.Add(clip, seconds);
    }
};

}  // namespace recipe_test
