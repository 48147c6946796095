#pragma once
// Drives a recipe scene the way a child and a viewer would: the test world over
// the replay fixture (a kitchen "RecipeSelection", a video page
// "YouTubeVideoPage" and recipe scenes holding the two persistent overlays),
// taps on scene objects, presses on overlay buttons, and waits for the scene
// switches. Recipe tests include it and add their own scenes to the fixture.

#include <string>
#include <string_view>

#include "core/SceneLoaderBase.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/DataController.h"
#include "gameplay/LevelUnlockedUI.h"
#include "gameplay/PrototypeHelpers.h"
#include "gameplay/SceneLoader.h"
#include "gameplay/YouTubeUI.h"

namespace cook {

inline engine::WorldOptions ReplayWorld() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/gameplay/replay", KIV_TEST_ASSET_DIR};
    return o;
}

inline bool Idle() { return !KIV::SceneManagement::SceneLoaderBase::IsLoadingLevel(); }

// Steps until no transition runs (one has had the time to start), then a few
// frames more for the new scene's first updates.
inline bool Settled(engine::TestWorld& world, double timeout = 10.0) {
    world.Step(2);
    bool idle = world.WaitUntil(Idle, timeout);
    world.Step(3);
    return idle;
}

// The game's own scene switch to `scene`, then waits for it to finish.
inline bool GoTo(engine::TestWorld& world, KIV::Scenes scene) {
    if (!KIV::PrototypeHelpers::ChangeLevel(scene)) return false;
    return Settled(world) && KIV::SceneLoader::GetCurrentScene() == scene;
}

inline KIV::Scenes Current() { return KIV::SceneLoader::GetCurrentScene(); }

// A tap on the middle of a scene object (its position seen by the main camera).
inline bool TapObject(engine::TestWorld& world, std::string_view name) {
    engine::GameObject* go = engine::GameObject::Find(std::string(name));
    if (!go) return false;
    world.TapWorld(go->transform()->position());
    world.Step(2);
    return true;
}

// A press on the middle of a button of an overlay canvas (screen pixels).
inline void Press(engine::TestWorld& world, engine::Button* button) {
    auto* rt = engine::AsRectTransform(button->transform());
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    world.TapScreen({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
    world.Step(2);
}

// Waits until the button answers, then presses it.
inline bool PressWhenClickable(engine::TestWorld& world, const engine::Ref<engine::Button>& button,
                               double timeout = 6.0) {
    if (!world.WaitUntil([&] { return button && button->interactable() && button->gameObject()->activeInHierarchy(); },
                         timeout))
        return false;
    Press(world, button.get());
    return true;
}

inline std::shared_ptr<KIV::VideoInfo> Video(KIV::VideoType type) {
    return KIV::DataController::Instance()->currentPlayerData()->GetInfoByType(type);
}

inline KIV::YouTubeUI* Overlay() { return KIV::YouTubeUI::Instance(); }
inline KIV::LevelUnlockedUI* Popup() { return KIV::LevelUnlockedUI::Instance(); }

}  // namespace cook
