#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/AEvent.h"
#include "core/Handler.h"
#include "core/SafeEvent.h"
#include "core/SceneOffer.h"
#include "core/SettingsTypes.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Routine.h"

namespace KIV {
class ILoadable;
}

namespace KIV::SceneManagement {

class TransitionHandler;
class LoadResources;

// The one static scene loader: every scene change is a transition, and at most one runs at a time.
// It also switches from "InitScene" to the settings' first scene at the end of the first frame, keeps
// the loadables queue and the scene-offer registry. Main thread only.
class SceneLoaderBase {
  public:
    static constexpr const char* zero_scene = "InitScene";
    static constexpr const char* none_scene = "None";
    static constexpr const char* transition_simulation = "Simulation-Scene";

    // --- Switches: each returns the running transition (settings can still be changed until the
    // next frame), or null when it was refused.
    static std::shared_ptr<TransitionHandler> SwitchToScene(std::string_view scene, float fade_duration = -1.0f);
    static std::shared_ptr<TransitionHandler> SwitchToScene(std::string_view scene, float fade_duration,
                                                            engine::LoadSceneMode mode);
    static std::shared_ptr<TransitionHandler> SwitchToScene(std::string_view scene, TransitionMethod method,
                                                            float fade_duration, engine::LoadSceneMode mode);
    static std::shared_ptr<TransitionHandler> SwitchViaEmpty(std::string_view scene);
    // A fade-only transition; show_ads, when given, starts an advert while the screen is covered.
    static std::shared_ptr<TransitionHandler> SimulateTransition(Action on_screen_obscured, Action show_ads,
                                                                 float duration = -1.0f);
    // A fade-only transition that consults the offers under the given name and logs a screen view.
    static std::shared_ptr<TransitionHandler> SimulateTransition(std::string_view transition_name,
                                                                 Action on_screen_obscured,
                                                                 float duration = -1.0f);
    static std::shared_ptr<TransitionHandler> ApplyTransition(std::shared_ptr<TransitionHandler> handler);

    // --- Queries
    static bool IsLoadingLevel() { return static_cast<bool>(transition_handler); }
    static std::shared_ptr<TransitionHandler> GetTransitionHandler() { return transition_handler; }
    static std::string GetCurrentSceneName();
    static std::string GetStringCurrentScene() { return GetCurrentSceneName(); }
    static bool IsSceneActive(std::string_view scene);
    static bool IsSceneLoaded(std::string_view scene);
    static std::string GetTargetSceneName();
    static std::string GetSuspendedSceneName() { return suspended_scene; }
    // Forgets the put-aside target (an offer that could not be shown after all).
    static void ClearSuspendedScene() { suspended_scene.clear(); }
    static std::string GetPreviousSceneName() { return previous_scene; }
    static std::string first_scene();
    static float transition_duration();
    static void SetTargetScene(std::string_view scene);
    // The build-list name for a scene: the exact name when listed, else the one that matches ignoring
    // case, else the name unchanged.
    static std::string ResolveBuildSceneName(std::string_view scene);
    // Scene names equal ignoring case (the activation checks of the transitions).
    static bool SameSceneName(std::string_view a, std::string_view b);

    // --- Events
    static void AddScreenObscured(Action handler) { screenObscured += std::move(handler); }
    static void RemoveScreenObscured(const Action& handler) { screenObscured -= handler; }
    static constexpr EventAccessor<void()> OnScreenObscured{&AddScreenObscured, &RemoveScreenObscured};
    static void ScreenObscured();
    // Load progress 0..1 during a transition; a plain event: a handler added twice runs twice.
    static inline Extensions::AEvent<float> OnLoadProgressChange;
    static void ChangeLoadProgress(float value);

    // --- The loadables queue
    static void AddLoadable(const std::shared_ptr<ILoadable>& loadable);
    static void RemoveLoadable(const std::shared_ptr<ILoadable>& loadable);
    static void RemoveLoadable(std::string_view identifier);
    static bool IsResourcesAreWaiting();
    // A new load run, or null (with a log line) when nothing waits.
    static std::shared_ptr<LoadResources> LoadResourcesAction();
    static engine::Routine HandleLoadable(std::shared_ptr<ILoadable> loadable, std::shared_ptr<LoadResources> run);
    template <class T>
    static std::shared_ptr<T> FindLoadable() {
        for (auto& l : loaddable_list)
            if (auto t = std::dynamic_pointer_cast<T>(l)) return t;
        return nullptr;
    }
    static const std::list<std::shared_ptr<ILoadable>>& loadables() { return loaddable_list; }
    static void ClearLoadables() { loaddable_list.clear(); }

    // --- Scene offers
    static void InitializeSceneOffers();
    static void AddOffer(const std::shared_ptr<ISceneOffer>& offer);
    static void RemoveOffer(const ISceneOffer* offer);
    template <class T>
    static std::shared_ptr<T> FindOffer() {
        InitializeIfNeeded();
        for (auto& o : *offers_list)
            if (auto t = std::dynamic_pointer_cast<T>(o)) return t;
        return nullptr;
    }
    template <class T>
    static void RemoveOffers() {
        if (!offers_list) return;
        for (std::size_t i = offers_list->size(); i-- > 0;)
            if (dynamic_cast<T*>((*offers_list)[i].get())) RemoveOfferAt(i);
    }
    // By value: a redirecting offer changes the running transition's target while it is asked.
    static OfferReply CheckAllOffers(std::string current_scene, std::string target_scene);
    static bool TrySetPreviousSceneName(const std::string& scene);
    // The registry in priority order, lowest first (empty before its first use).
    static std::vector<std::shared_ptr<ISceneOffer>> offers();

    // --- Start-up
    static void StaticAwake();
    static void SwithToFirstScene();

    static void ResetState();

  private:
    friend class TransitionHandler;
    static void InitializeIfNeeded() {
        if (!offers_list) InitializeSceneOffers();
    }
    static void InsertSorted(std::shared_ptr<ISceneOffer> offer);
    static void RemoveOfferAt(std::size_t index);

    static inline std::shared_ptr<TransitionHandler> transition_handler;
    static inline std::string suspended_scene;
    static inline std::string previous_scene = "None";
    static inline SafeEvent<void()> screenObscured;
    static inline std::list<std::shared_ptr<ILoadable>> loaddable_list;
    static inline std::unique_ptr<std::vector<std::shared_ptr<ISceneOffer>>> offers_list;
};

// The splash video, played before the first scene loads when the settings name one.
class SplashMovie {
  public:
    static void Play();
};

}  // namespace KIV::SceneManagement
