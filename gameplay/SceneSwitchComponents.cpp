/*
 * Two components that start a scene switch, one on a click and the other on a key press. Each
 * chooses between a scene name held as text and a Scenes value, the text winning unless it is
 * empty. SwitchBackToScene is subscribed to KeyListener from OnEnable to OnDisable.
 */
#include "gameplay/SceneSwitchComponents.h"

#include "core/AnalyticsManager.h"
#include "core/KeyListener.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "gameplay/SceneLoader.h"

namespace KIV::SceneManagement {

void GoToSceneButton::Click(engine::PointerEventData&) {
    // Done before the switch is asked for, so the mode is reset even when the switch is refused.
    if (resetGameMode) AnalyticsManager::game_mode = 0;
    SceneLoaderBase::SwitchToScene(safeTarget.empty() ? SceneLoader::SceneName(target) : safeTarget, -1.0f);
}

void GoToSceneButton::VisitFields(engine::FieldVisitor& v) {
    PointerClickBase::VisitFields(v);
    v.Field("safeTarget", safeTarget);
    v.Field("resetGameMode", resetGameMode);
    v.Field("target", target);
}

void SwitchBackToScene::Action() {
    if (sceneName.empty())
        SceneLoader::SwitchToScene(target_scene, -1.0f);
    else
        SceneLoaderBase::SwitchToScene(sceneName, -1.0f);
}

void SwitchBackToScene::OnEnable() {
    KeyListener::AddKey(engine::KeyCode::Escape, Handler<void(engine::KeyCode)>(this, &SwitchBackToScene::OnKeyPressed));
}

void SwitchBackToScene::OnDisable() {
    // Removal relies on a Handler of the same object and method comparing equal to the one added
    // in OnEnable.
    KeyListener::OnKeyPressed -= Handler<void(engine::KeyCode)>(this, &SwitchBackToScene::OnKeyPressed);
}

void SwitchBackToScene::OnKeyPressed(engine::KeyCode key) {
    if (key == engine::KeyCode::Escape) Action();
}

void SwitchBackToScene::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("sceneName", sceneName);
    v.Field("target_scene", target_scene);
}

}  // namespace KIV::SceneManagement

ENGINE_REGISTER_COMPONENT(KIV::SceneManagement::GoToSceneButton);
ENGINE_REGISTER_COMPONENT(KIV::SceneManagement::SwitchBackToScene);
