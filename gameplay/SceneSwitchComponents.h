#pragma once
// Scene switches placed in scene data: a tap target and the back key.

#include <string>

#include "core/PointerClickHandler.h"
#include "engine/input/KeyCode.h"
#include "engine/object/Behaviour.h"
#include "gameplay/Scenes.h"

namespace KIV::SceneManagement {

// Switches on a click its base lets through; a non-empty safeTarget wins over
// target. It does not fade speech.
class GoToSceneButton : public PointerClickBase {
  public:
    std::string safeTarget;
    bool resetGameMode = false;
    Scenes target = Scenes::None;

    void Click(engine::PointerEventData& eventData) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

// The back key (Escape) switches to sceneName, or to target_scene when empty,
// while the component is enabled.
class SwitchBackToScene : public engine::Behaviour {
  public:
    std::string sceneName;
    Scenes target_scene = Scenes::None;

    void Action();
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void OnKeyPressed(engine::KeyCode key);
};

}  // namespace KIV::SceneManagement
