/*
 * Runs one button through a cycle of scene load, press and fade. Init handles the scene already
 * open by calling OnSceneLoaded itself, then listens for later loads; each load stops leftover
 * tweens, restores the colours and picks sprite and visibility. OnPressBack tells its listeners,
 * changes the level if isControllingSkip is set, and fades the button out. The target is looked up
 * from the current scene at the moment of the press, so no route is stored between scenes.
 */
#include "channel/SceneSwitchButtonsUI.h"

#include <algorithm>

#include "audio/FXName.h"
#include "engine/input/Input.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "gameplay/GameAudioSeam.h"
#include "gameplay/PrototypeHelpers.h"
#include "gameplay/YouTubeUI.h"

namespace KIV {

namespace {
// A plain membership test: order in the list does not matter and a repeated entry changes nothing.
bool Contains(const std::vector<Scenes>& list, Scenes scene) {
    return std::find(list.begin(), list.end(), scene) != list.end();
}
// False as well when no overlay instance exists, so GetBackableScene can ask in any scene.
bool ReplayShown() {
    YouTubeUI* overlay = YouTubeUI::Instance();
    return overlay && overlay->IsEnabled();
}
}  // namespace

// A scene in _backableScenes without an entry in either map falls back to _defaultSwitchScene.
// CookingJam, for example, shows the home sprite and leads to RecipeSelection, while
// YouTubeVideoPage is overridden to lead to YouTubeMainPage.
SceneSwitchButtonsUI::SceneSwitchButtonsUI()
    : _backableScenes{Scenes::NewAdsDemo,       Scenes::IWantToBecomeAStarCutScene,
                      Scenes::LetsMakeAVideoCutScene, Scenes::RecipeSelection,
                      Scenes::YouTubeMainPage,  Scenes::YouTubeVideoPage,
                      Scenes::CookingOmelette,  Scenes::CookingSmoothies,
                      Scenes::CookingCookies,   Scenes::CookingCake,
                      Scenes::CookingEclairs,   Scenes::CookingJam,
                      Scenes::CookingPancakes,  Scenes::CookingCupcakes,
                      Scenes::CookingOmelette},
      _overrideHomeSprites{Scenes::RecipeSelection, Scenes::YouTubeMainPage, Scenes::CookingOmelette,
                           Scenes::CookingSmoothies, Scenes::CookingCookies, Scenes::CookingCake,
                           Scenes::CookingEclairs, Scenes::CookingJam, Scenes::CookingPancakes,
                           Scenes::CookingOmelette, Scenes::YouTubeVideoPage, Scenes::CookingCupcakes},
      _skippableScenes{{Scenes::LetsMakeAVideoCutScene, Scenes::RecipeSelection},
                       {Scenes::IWantToBecomeAStarCutScene, Scenes::RecipeSelection}},
      _overrideBackableScene{{Scenes::RecipeSelection, Scenes::MainMenu},
                             {Scenes::YouTubeVideoPage, Scenes::YouTubeMainPage}} {}

void SceneSwitchButtonsUI::Init() {
    isControllingSkip = true;
    if (_backButton) _backButton->onClick.AddListener([this] { OnPressBack(); });
    OnSceneLoaded();
    _sceneLoadedListener =
        engine::SceneManager::sceneLoaded().Add([this](engine::Scene, engine::LoadSceneMode) { OnSceneLoaded(); });
}

// The listener captures this, so it has to be removed before the object goes away. The id -1 means
// none is registered, which makes a second call do nothing.
void SceneSwitchButtonsUI::OnDisable() {
    if (_sceneLoadedListener >= 0) engine::SceneManager::sceneLoaded().Remove(_sceneLoadedListener);
    _sceneLoadedListener = -1;
}

engine::Image* SceneSwitchButtonsUI::backImage() const {
    return _backButton ? _backButton->GetComponent<engine::Image>() : nullptr;
}

// PunchScale is bound to the transform and the fades to the single images, so both kinds of target
// have to be killed.
void SceneSwitchButtonsUI::KillButtonTweens() {
    if (!_backButton) return;
    engine::Tweens::Kill(_backButton->transform(), true);
    for (engine::Image* image : _backButton->GetComponentsInChildren<engine::Image>(true))
        engine::Tweens::Kill(image, true);
}

void SceneSwitchButtonsUI::OnSceneLoaded() {
    if (!_backButton) return;
    Scenes scene = PrototypeHelpers::GetCurrentScene();
    // Killed before the colours are set: a fade still running from HideBack would otherwise pull
    // the alpha down again.
    KillButtonTweens();
    _backButton->SetInteractable(true);
    for (engine::Image* image : _backButton->GetComponentsInChildren<engine::Image>(true)) {
        engine::Color c = image->color();
        c.a = 1.0f;
        // The button's own image is reset to plain white, while child images keep their tint and
        // only get their alpha back.
        image->SetColor(image == backImage() ? engine::Color(1.0f, 1.0f, 1.0f, 1.0f) : c);
    }
    if (engine::Image* image = backImage()) image->SetSprite(GetSprite(scene));
    _backButton->gameObject()->SetActive(Contains(_backableScenes, scene));
}

void SceneSwitchButtonsUI::OnPressBack() {
    if (_backButton) engine::tweens::PunchScale(_backButton->transform(), {0.1f, 0.1f, 0.1f}, 1.0f, 3, 1.0f);
    GameAudioSeam::Call(GameAudioSeam::playEffect, static_cast<int>(FXName::button_menu), 0.0f, false);
    // Listeners run before isControllingSkip is read and before the level changes, so one that
    // clears the flag takes over the navigation for this press.
    OnBackPressed.Invoke();
    if (isControllingSkip) {
        Scenes scene = PrototypeHelpers::GetCurrentScene();
        // The skip table comes first: LetsMakeAVideoCutScene goes to RecipeSelection through it,
        // while RecipeSelection, which is not in it, goes to MainMenu through GetBackableScene.
        PrototypeHelpers::ChangeLevel(_skippableScenes.contains(scene) ? GetSkipNextScene() : GetBackableScene());
    }
    HideBack();
}

// The fades run in unscaled time: the ask panel hides the button at time scale 0.
void SceneSwitchButtonsUI::HideBack() {
    if (!_backButton) return;
    // Switched off before the fades start, so the button is not interactable while it is still
    // partly visible.
    _backButton->SetInteractable(false);
    for (engine::Image* image : _backButton->GetComponentsInChildren<engine::Image>(true))
        engine::tweens::Fade(image, 0.0f, _backFadeHideDuration).SetUpdate(true);
}

void SceneSwitchButtonsUI::ShowBack() {
    if (!_backButton) return;
    // The completion callback holds its own reference instead of this, and checks it because the
    // button may be gone when the fade ends.
    engine::Ref<engine::Button> button = _backButton;
    // The button's own image decides when it takes presses again; its ring follows.
    for (engine::Image* image : _backButton->GetComponentsInChildren<engine::Image>(true)) {
        engine::Tween fade = engine::tweens::Fade(image, 1.0f, _backFadeShowDuration).SetUpdate(true);
        if (image == backImage()) fade.OnComplete([button] {
            if (button) button->SetInteractable(true);
        });
    }
    // Without an own image no fade carries the callback, so the button is made interactable at
    // once.
    if (!backImage()) _backButton->SetInteractable(true);
}

Scenes SceneSwitchButtonsUI::GetBackableScene() const {
    Scenes scene = PrototypeHelpers::GetCurrentScene();
    // Must come before the table lookup: CookingOmelette has no override, so without this case a
    // replay would lead to RecipeSelection instead of back to the video page.
    if (scene == Scenes::CookingOmelette && ReplayShown()) return Scenes::YouTubeVideoPage;
    auto it = _overrideBackableScene.find(scene);
    return it != _overrideBackableScene.end() ? it->second : _defaultSwitchScene;
}

// OnPressBack calls this only for scenes in the table; the default covers other callers.
Scenes SceneSwitchButtonsUI::GetSkipNextScene() const {
    auto it = _skippableScenes.find(PrototypeHelpers::GetCurrentScene());
    return it != _skippableScenes.end() ? it->second : _defaultSwitchScene;
}

std::shared_ptr<engine::Sprite> SceneSwitchButtonsUI::GetSprite(Scenes scene) const {
    // With the constructor's tables, NewAdsDemo and the two cut scenes are the backable scenes
    // that get _backSprite.
    return Contains(_overrideHomeSprites, scene) ? _homeSprite : _backSprite;
}

// Escape does not depend on _backableScenes: where the button is hidden it still follows the same
// lookup.
void SceneSwitchButtonsUI::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) &&
        engine::SceneManager::GetActiveScene().name() != "MainMenu")
        OnPressBack();
}

// The scene tables and _defaultSwitchScene are not visited; their values come from the constructor
// and the member initialisers.
void SceneSwitchButtonsUI::VisitFields(engine::FieldVisitor& v) {
    Singletone::VisitFields(v);
    v.Field("_backButton", _backButton);
    v.Field("_homeSprite", _homeSprite);
    v.Field("_backSprite", _backSprite);
    v.Field("_backFadeShowDuration", _backFadeShowDuration);
    v.Field("_backFadeHideDuration", _backFadeHideDuration);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::SceneSwitchButtonsUI);
