#pragma once
// A small gesture world: the main camera at (0, 0, -10) with size 5 on a
// 1280 x 720 screen (72 pixels a world unit), box colliders made by name, and
// the pointer driven through the engine's input injection.

#include <string>

#include "engine/object/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"

namespace gesture_test {

inline engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/gameplay/world", KIV_TEST_ASSET_DIR};
    return o;
}

inline engine::Camera* MakeCamera() {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    return go->AddComponent<engine::Camera>();
}

inline engine::BoxCollider2D* MakeBox(const std::string& name, engine::Vector3 at, engine::Vector2 size = {2, 2}) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    return box;
}

// World point to screen pixels for this camera.
inline engine::Vector2 Screen(engine::Vector2 world) { return {640 + world.x * 72, 360 + world.y * 72}; }

}  // namespace gesture_test
