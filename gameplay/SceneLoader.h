#pragma once
// The game's side of scene loading: scenes named by the Scenes enum, the
// fade-only transition with an optional interstitial, banner requests for the
// scene, and a scene-changed event in enum terms.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/BannerPosition.h"
#include "core/SafeEvent.h"
#include "core/SceneLoaderBase.h"
#include "gameplay/Scenes.h"

namespace KIV {

class SceneLoader : public SceneManagement::SceneLoaderBase {
  public:
    using Transition = std::shared_ptr<SceneManagement::TransitionHandler>;
    using SceneLoaderBase::SimulateTransition;
    using SceneLoaderBase::SwitchToScene;

    // The active scene's name as a Scenes value, ignoring case; None when it
    // names no value.
    static Scenes GetCurrentScene();
    // The value whose name matches, ignoring case; None when none does.
    static Scenes ToScene(std::string_view sceneName);
    static std::string SceneName(Scenes scene) { return Enum::Name(scene); }

    static Transition SwitchToScene(Scenes scene, float fade_duration);
    static Transition SwitchToScene(Scenes scene, float fade_duration, engine::LoadSceneMode mode);
    static Transition SwitchToScene(Scenes scene, SceneManagement::TransitionMethod method, float fade_duration,
                                    engine::LoadSceneMode mode);
    // The fade-only transition; with showAdvert the interstitial is shown while the screen is covered.
    static Transition SimulateTransition(Action on_screen_obscured, bool showAdvert, float duration = -1.0f);

    // Forces the banner's position for the rest of the scene, then, when a
    // visibility is given, forces it shown or hidden too.
    static void OverrideBannerSettings(std::optional<bool> visibility, ADS::BannerPosition position);

    // (from, to): raised on every change of the active scene while it has handlers.
    static void AddSceneLoaded(Handler<void(Scenes, Scenes)> handler);
    static void RemoveSceneLoaded(const Handler<void(Scenes, Scenes)>& handler);
    static constexpr EventAccessor<void(Scenes, Scenes)> OnSceneLoaded{&AddSceneLoaded, &RemoveSceneLoaded};
    static bool listening();

    static void ResetState();
};

}  // namespace KIV
