/*
 * Adds a copy of the notification template to the main menu each time it loads. Install runs
 * before the first scene load, so its handler also catches a menu that is the first scene; other
 * scenes are ignored, and a missing template is logged and leaves the menu without it.
 */
#include "services/notifications/DailyNotificationPlacement.h"

#include <string>

#include "core/StartupRegistry.h"
#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"

namespace KIV::Notifications {

void DailyNotificationPlacement::Install() {
    // The scene manager drops its handlers when a world ends, so each world adds this once.
    engine::SceneManager::sceneLoaded().Add([](engine::Scene scene, engine::LoadSceneMode) {
        if (scene.name() != kScene) return;
        auto prefab = engine::Resources::TryLoad<engine::Prefab>(std::string(kTemplate));
        if (!prefab) {
            engine::Log::Error("DailyNotificationPlacement: no template " + std::string(kTemplate));
            return;
        }
        if (engine::GameObject* builder = engine::Instantiate(prefab.get())) {
            builder->SetName("DailyNotification");
            // Puts the copy in the scene that was just loaded, wherever Instantiate placed it.
            engine::SceneManager::MoveGameObjectToScene(builder, scene);
        }
    });
}

}  // namespace KIV::Notifications

KIV_RUNTIME_INITIALIZE(::KIV::RuntimeInitializeLoadType::BeforeSceneLoad, KIV::Notifications::DailyNotificationPlacement::Install);
