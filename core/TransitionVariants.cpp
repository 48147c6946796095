// The transitions besides the default one: through an empty scene, and the two fade-only simulations.
#include <algorithm>

#include "core/AdsInterop.h"
#include "core/AnalyticsManager.h"
#include "core/CanvasConstructor.h"
#include "core/CatchedException.h"
#include "core/CoroutineHandler.h"
#include "core/KIVDebugExtensions.h"
#include "core/Loadable.h"
#include "core/SceneLoaderBase.h"
#include "core/ServiceFade.h"
#include "core/TransitionHandler.h"
#include "engine/audio/AudioListener.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace KIV::SceneManagement {

using ADS::Core::AdsInterop;

namespace {
// Opaque, unlike the base class's default fade colour, whose alpha is 0.
const engine::Color kBlack{0, 0, 0, 1};

// The load routines call this after Complete, when the loader no longer holds the finished
// transition. An exception from the callback is logged here and does not reach the routine.
void CallScreenChanged(const Action& screen_changed) {
    Log(KIVDebug::SceneLoader, "Simulation call Screen Changed event");
    if (!screen_changed) return;
    try {
        screen_changed();
    } catch (...) {
        KIVDebugExtensions::Exception(KIVDebug::SceneLoader, "On Screen Changed", std::current_exception());
    }
}

// The queue's run behind the covered screen of a fade-only transition, only when something waits.
engine::Routine RunWaitingLoadables(bool visible_loading_ui) {
    // Adds no frame of its own when the queue is empty, unlike RunLoadables, and so shows no
    // loading panel for nothing.
    if (!SceneLoaderBase::IsResourcesAreWaiting()) co_return;
    if (visible_loading_ui) ServiceFade::ShowLoadingUI();
    if (auto run = SceneLoaderBase::LoadResourcesAction()) co_await run->Run();
}
}  // namespace

// --- TransitionViaEmpty

void TransitionViaEmpty::PrepareTransition() {
    Log(KIVDebug::SceneLoader, "Prepare transition via empty");
    auto self = std::static_pointer_cast<TransitionViaEmpty>(shared_from_this());
    ServiceFade::FadeScreen(1.0f, fade_in_duration, Action(this, [self] { self->SceneFaded(); }), fade_color);
}

void TransitionViaEmpty::SceneFaded() {
    if (allow_screen_obscured_event) SceneLoaderBase::ScreenObscured();
    if (visible_loading_ui) ServiceFade::ShowLoadingUI();
    SceneLoaderBase::ChangeLoadProgress(0.01f);
    // Recorded before the empty scene exists, because both the unload and the offer check need the
    // name of the scene being left.
    current_scene = SceneLoaderBase::GetCurrentSceneName();
    // The handle is not kept in loadAction: this routine ends by calling ContinueLoad, which would
    // ignore the call if loadAction were already valid.
    CoroutineHandler::Start(LoadEmptyScene(std::static_pointer_cast<TransitionViaEmpty>(shared_from_this())));
}

engine::Routine TransitionViaEmpty::LoadEmptyScene(std::shared_ptr<TransitionViaEmpty> self) {
    Log(KIVDebug::SceneLoader, "Load empty scene");
    // Created before the unload starts, so a scene remains while the old one goes.
    engine::SceneManager::CreateScene(SceneLoaderBase::none_scene);
    auto unload = engine::SceneManager::UnloadSceneAsync(self->current_scene);
    // A null operation means no unload was started; the loop is skipped and the transition goes on
    // to the offers.
    while (unload && !unload->isDone()) {
        // Unloading fills the first half of the bar: a progress of 0.6 is shown as 0.3.
        SceneLoaderBase::ChangeLoadProgress(unload->progress() * 0.5f);
        co_await engine::NextFrame{};
    }
    // The loop ends without reporting the last value, so it is reported here; a finished progress
    // of 1 gives 0.5.
    if (unload) SceneLoaderBase::ChangeLoadProgress(unload->progress() * 0.5f);
    // The old scene is gone by now, so its saved name is passed instead of asking for the current
    // one.
    if (self->RunOfferCheck(self->current_scene, self->target_scene) == OfferReply::ShowWithAds) {
        // The advert lies over the empty scene, not over the fade.
        ServiceFade::SetAlpha(0.0f);
        self->WaitForAdvertThenContinue();
    } else {
        self->ContinueLoad();
    }
}

TransitionHandler* TransitionViaEmpty::AllowSceneActivation(bool allow) {
    TransitionHandler::AllowSceneActivation(allow);
    SetOperationActivation(allow);
    return this;
}

engine::Routine TransitionViaEmpty::LoadAction() {
    return Load(std::static_pointer_cast<TransitionViaEmpty>(shared_from_this()));
}

engine::Routine TransitionViaEmpty::Load(std::shared_ptr<TransitionViaEmpty> self) {
    // Covers the screen again after an advert, for which the fade was made transparent. Without an
    // advert it just sets full cover once more.
    ServiceFade::SetAlpha(1.0f);
    const double started = engine::Time::realtimeSinceStartupAsDouble();
    if (self->handle_loadables) co_await RunLoadables();
    bool loaded = false;
    // Continues above the unload's half: progress 0 is shown as 0.6, 0.5 as 0.85, and from 0.8 on
    // the bar is full.
    co_await LoadTarget(self, started, [](float p) { return std::min(p * 0.5f + 0.6f, 1.0f); }, &loaded);
    if (!loaded) co_return;
    SceneLoaderBase::ChangeLoadProgress(1.0f);
    // Waits for the scene to be active as well as loaded, under the name LoadTarget ended with,
    // which may be the first scene's.
    while (!self->allow_done_transition || !SceneLoaderBase::IsSceneActive(self->target_scene))
        co_await engine::NextFrame{};
    self->Complete();
}

// --- SimulationTransitionHandler

SimulationTransitionHandler::SimulationTransitionHandler(Action changed, Action ads, float duration)
    : TransitionHandler(SceneLoaderBase::transition_simulation, duration),
      show_ads(std::move(ads)),
      screen_changed(std::move(changed)) {
    // These replace the base defaults for a fade without a scene load; the chained setters can
    // still change them before the transition starts.
    visible_loading_ui = false;
    handle_loadables = true;
    fade_color = kBlack;
}

void SimulationTransitionHandler::PrepareTransition() {
    Log(KIVDebug::SceneLoader, "Prepare simulation transition without change scene");
    // Held by the fade's callback, so the handler is still there when the screen is covered.
    auto self = std::static_pointer_cast<SimulationTransitionHandler>(shared_from_this());
    ServiceFade::FadeScreen(1.0f, fade_in_duration, Action(this, [self] { self->ScreenGotObscured(); }), kBlack);
}

void SimulationTransitionHandler::ScreenGotObscured() {
    if (allow_screen_obscured_event) SceneLoaderBase::ScreenObscured();
    // With no advert to start, or one already on screen, show_ads is not called and loading begins
    // at once.
    if (!show_ads || AdsInterop::isFullscreenAdVisible()) {
        ContinueLoad();
        return;
    }
    // Subscribed before show_ads runs, so a closing reported during that call is not missed.
    WaitForAdvertThenContinue();
    try {
        show_ads();
    } catch (...) {
        // No advert will report its closing: go on rather than wait on a covered screen.
        KIVDebugExtensions::Exception(KIVDebug::SceneLoader, "Show Ads", std::current_exception());
        // Calling the handler directly also removes the subscription made above, so a later advert
        // cannot trigger it.
        ContinueLoadAfterAdsOfferDone(false);
    }
}

engine::Routine SimulationTransitionHandler::LoadAction() {
    return Load(std::static_pointer_cast<SimulationTransitionHandler>(shared_from_this()));
}

engine::Routine SimulationTransitionHandler::Load(std::shared_ptr<SimulationTransitionHandler> self) {
    const double started = engine::Time::realtimeSinceStartupAsDouble();
    if (self->handle_loadables) co_await RunWaitingLoadables(self->visible_loading_ui);
    // Time spent on the loadables is deducted, so a long queue can use up the whole animation
    // wait.
    co_await self->WaitRestOfAnimation(started);
    while (!self->allow_done_transition) co_await engine::NextFrame{};
    // The uncovering fade is started before the callback runs, so an exception in the callback
    // cannot leave the screen covered.
    self->Complete();
    CallScreenChanged(self->screen_changed);
}

// --- SimulationTransitionOffersHandler

SimulationTransitionOffersHandler::SimulationTransitionOffersHandler(std::string name, Action changed, float duration)
    : TransitionHandler(name, duration), screen_changed(std::move(changed)), transition_name(std::move(name)) {
    // The base copied the name before the member took it by move, so target_scene and
    // transition_name start equal. Load treats a difference between them as an offer scene to
    // unload.
    visible_loading_ui = false;
    handle_loadables = true;
    fade_color = kBlack;
}

void SimulationTransitionOffersHandler::PrepareTransition() {
    Log(KIVDebug::SceneLoader, "Prepare simulation transition without change scene");
    auto self = std::static_pointer_cast<SimulationTransitionOffersHandler>(shared_from_this());
    ServiceFade::FadeScreen(1.0f, fade_in_duration, Action(this, [self] { self->ScreenGotObscured(); }), kBlack);
}

void SimulationTransitionOffersHandler::ScreenGotObscured() {
    if (allow_screen_obscured_event) SceneLoaderBase::ScreenObscured();
    // The transition's name stands in for the current scene in the offer check. An advert reply
    // waits for the closing, a skipped one continues at once, and any other reply goes on to load
    // the scene named by target_scene.
    const OfferReply reply = RunOfferCheck(transition_name, SceneLoaderBase::transition_simulation);
    if (reply == OfferReply::ShowWithAds) {
        WaitForAdvertThenContinue();
        return;
    }
    if (reply == OfferReply::Skipped) {
        ContinueLoad();
        return;
    }
    if (visible_loading_ui) ServiceFade::ShowLoadingUI();
    Log(KIVDebug::SceneLoader, "Load Offer scene: " + target_scene);
    auto self = std::static_pointer_cast<SimulationTransitionOffersHandler>(shared_from_this());
    // Additive loading keeps the current scene in place beneath the offer.
    auto op = engine::SceneManager::LoadSceneAsync(SceneLoaderBase::ResolveBuildSceneName(target_scene),
                                                   engine::LoadSceneMode::Additive);
    // Without an operation the normal load routine runs instead; it finds no valid offer scene to
    // unload and restores target_scene itself.
    loadAction = op ? CoroutineHandler::Start(LoadOfferScene(self, op)) : CoroutineHandler::Start(LoadAction());
}

engine::Routine SimulationTransitionOffersHandler::LoadOfferScene(
    std::shared_ptr<SimulationTransitionOffersHandler> self, std::shared_ptr<engine::AsyncOperation> op) {
    // The full duration is waited from here, while the scene loads behind the cover; loading that
    // takes longer is waited for afterwards.
    if (self->animation_duration > 0.0f) co_await engine::WaitRealtime(self->animation_duration);
    while (!op->isDone()) co_await engine::NextFrame{};
    if (op->failed()) {
        // The offer could not be shown: the transition ends as if no offer had shown anything.
        self->target_scene = self->transition_name;
        SceneLoaderBase::ClearSuspendedScene();
        // Started directly, because loadAction still holds this routine and ContinueLoad would
        // ignore the call. With target_scene restored, Load skips the unloading step.
        self->loadAction = CoroutineHandler::Start(self->LoadAction());
        co_return;
    }
    engine::Scene scene = engine::SceneManager::GetSceneByName(SceneLoaderBase::ResolveBuildSceneName(self->target_scene));
    // The current scene's listener stays the only active one.
    for (engine::GameObject* root : scene.GetRootGameObjects()) {
        // Looks at the root objects and stops at the first listener found.
        if (auto* listener = root->GetComponent<engine::AudioListener>()) {
            listener->SetEnabled(false);
            break;
        }
    }
    engine::SceneManager::SetActiveScene(scene);
    ServiceFade::HideLoadingUI();
    // Clearing the handle lets ContinueLoad start the final routine once the offer is done. The
    // transition is not completed here, so it stays registered while the offer is on screen.
    self->loadAction = {};
    ServiceFade::FadeScreen(0.0f, self->fade_out_duration, nullptr, kBlack);
    CanvasConstructor::CreateEventSystemIfNotExist();
}

void SimulationTransitionOffersHandler::CompleteOffer(ISceneOffer*) {
    Log(KIVDebug::SceneLoader, "Complete offer");
    auto self = std::static_pointer_cast<SimulationTransitionOffersHandler>(shared_from_this());
    // Covers the offer scene first; ContinueLoad then runs Load, which unloads it out of sight.
    ServiceFade::FadeScreen(1.0f, fade_in_duration, Action(this, [self] { self->ContinueLoad(); }), kBlack);
}

engine::Routine SimulationTransitionOffersHandler::LoadAction() {
    return Load(std::static_pointer_cast<SimulationTransitionOffersHandler>(shared_from_this()));
}

engine::Routine SimulationTransitionOffersHandler::Load(std::shared_ptr<SimulationTransitionOffersHandler> self) {
    const double started = engine::Time::realtimeSinceStartupAsDouble();
    // True when an offer scene was set as the target; the names are equal when the offers were
    // skipped or the offer failed to load.
    if (self->target_scene != self->transition_name) {
        engine::Scene offerScene =
            engine::SceneManager::GetSceneByName(SceneLoaderBase::ResolveBuildSceneName(self->target_scene));
        // An offer that never loaded gives an invalid scene, and then there is nothing to unload
        // or wait for.
        auto unload = offerScene.IsValid() ? engine::SceneManager::UnloadSceneAsync(offerScene) : nullptr;
        while (unload && !unload->isDone()) co_await engine::NextFrame{};
        // Restored so that the completion log names the transition and not the offer's scene.
        self->target_scene = self->transition_name;
    }
    if (self->handle_loadables) co_await RunWaitingLoadables(self->visible_loading_ui);
    co_await self->WaitRestOfAnimation(started);
    while (!self->allow_done_transition) co_await engine::NextFrame{};
    // Logged once the waits are over and under the transition's own name, so a transition stopped
    // before this point records no screen view.
    AnalyticsManager::Log(AnalyticsEvents::LogScreen, self->transition_name);
    self->Complete();
    CallScreenChanged(self->screen_changed);
}

}  // namespace KIV::SceneManagement
