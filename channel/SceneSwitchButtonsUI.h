#pragma once
// The one back button of the whole game. After every scene load fixed tables
// decide whether it shows and with which sprite; a press (or Escape, anywhere
// but the main menu) skips an intro cut scene or goes to the scene's back
// target. After a press the button stays faded out until the next scene load.

#include <map>
#include <memory>
#include <vector>

#include "core/AEvent.h"
#include "engine/object/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "gameplay/Scenes.h"
#include "gameplay/Singletons.h"

namespace KIV {

class SceneSwitchButtonsUI : public Singletone<SceneSwitchButtonsUI> {
  public:
    // --- Scene data
    engine::Ref<engine::Button> _backButton;
    std::shared_ptr<engine::Sprite> _homeSprite;
    std::shared_ptr<engine::Sprite> _backSprite;

    Scenes _defaultSwitchScene = Scenes::RecipeSelection;
    std::vector<Scenes> _backableScenes;
    std::vector<Scenes> _overrideHomeSprites;
    std::map<Scenes, Scenes> _skippableScenes;
    std::map<Scenes, Scenes> _overrideBackableScene;
    float _backFadeShowDuration = 0.5f;
    float _backFadeHideDuration = 0.5f;
    bool isControllingSkip = false;

    Extensions::AEvent<> OnBackPressed;

    SceneSwitchButtonsUI();

    void OnPressBack();
    void HideBack();
    void ShowBack();
    Scenes GetBackableScene() const;
    Scenes GetSkipNextScene() const;
    std::shared_ptr<engine::Sprite> GetSprite(Scenes scene) const;
    engine::Image* backImage() const;

    void Update() override;
    void OnDisable() override;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Init() override;

  private:
    void OnSceneLoaded();
    void KillButtonTweens();

    int _sceneLoadedListener = -1;
};

}  // namespace KIV
