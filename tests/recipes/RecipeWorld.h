#pragma once
// The world the recipe tests run in: the build's assets plus the fixture
// clips, a 1280 x 720 screen and a clean gesture core.

#include <string>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"

namespace recipe_test {

inline engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/recipes", KIV_TEST_ASSET_DIR};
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
