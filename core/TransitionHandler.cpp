/*
 * Drives a scene change from its first frame to the uncovered screen. NextFrameInit calls
 * PrepareTransition, which covers the screen; the offer check then either waits for an advert to
 * close or goes straight to ContinueLoad, which starts the load routine, and Complete uncovers the
 * screen. The running transition is owned by SceneLoaderBase::transition_handler and by the
 * callbacks and routines that hold a shared pointer to it, so it must be created as a shared_ptr.
 * Stop cuts this path short.
 */
#include "core/TransitionHandler.h"

#include <algorithm>

#include "core/AdsInterop.h"
#include "core/CanvasConstructor.h"
#include "core/CoroutineHandler.h"
#include "core/KIVDebugExtensions.h"
#include "core/KIVSettings.h"
#include "core/Loadable.h"
#include "core/SceneLoaderBase.h"
#include "core/SceneLoaderPanels.h"
#include "core/ServiceFade.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace KIV::SceneManagement {

using ADS::Core::AdsInterop;

namespace {
// Zero is a real duration and is kept; a value such as -1 takes the configured one. Settings are
// read at the call, so a later change to them does not reach this transition.
float ResolveDuration(float d) { return d < 0.0f ? KIVSettings::settings().transition_duration : d; }
}  // namespace

TransitionHandler::TransitionHandler(std::string target, float duration)
    : fade_out_duration(ResolveDuration(duration)),
      fade_in_duration(ResolveDuration(duration)),
      target_scene(std::move(target)) {}

// --- Settings

TransitionHandler* TransitionHandler::FadeOutDuration(float duration) {
    fade_out_duration = ResolveDuration(duration);
    return this;
}
TransitionHandler* TransitionHandler::FadeInDuration(float duration) {
    fade_in_duration = ResolveDuration(duration);
    return this;
}
TransitionHandler* TransitionHandler::VisibleLoading(bool visible) {
    visible_loading_ui = visible;
    return this;
}
TransitionHandler* TransitionHandler::FadeColor(engine::Color color) {
    fade_color = color;
    return this;
}
TransitionHandler* TransitionHandler::HandleILoadable(bool handle) {
    handle_loadables = handle;
    return this;
}
TransitionHandler* TransitionHandler::AllowScreenObscuredEvent(bool allow) {
    Log(KIVDebug::SceneLoader, "Set Wait of allowance to complete transition");
    allow_screen_obscured_event = allow;
    return this;
}
TransitionHandler* TransitionHandler::AnimationDuration(float seconds) {
    animation_duration = seconds;
    return this;
}
TransitionHandler* TransitionHandler::AllowSceneActivation(bool allow) {
    // The base only records the flag. A transition with a load operation of its own overrides this
    // to pass the flag on to that operation as well.
    Log(KIVDebug::SceneLoader, std::string("Allow scene activation state changed to ") + (allow ? "True" : "False"));
    allow_done_transition = allow;
    return this;
}

void TransitionHandler::SetOperationActivation(bool allow) {
    // Before LoadTarget has created the operation there is nothing to set; LoadTarget copies the
    // flag onto it then.
    if (operation) operation->SetAllowSceneActivation(allow);
}

// --- Steps

void TransitionHandler::NextFrameInit() {
    // Accepts just the waiting state, so a handler still in loadStateAwake is ignored too. The
    // state moves on before PrepareTransition runs, which keeps a repeated call from starting a
    // second fade.
    if (loadState != loadStateWaitOfPrepare) {
        Log(KIVDebug::SceneLoader, "The call init the scene transition, was ignored since init already started.");
        return;
    }
    loadState = loadStatePrepare;
    PrepareTransition();
}

void TransitionHandler::ContinueLoad() {
    // A valid handle is the mark that loading has begun. Code that needs this method to work
    // again, as after a shown offer, has to clear loadAction first.
    if (loadAction.valid()) {
        Log(KIVDebug::SceneLoader,
            "The call to continue loading the scene, after processing the Scene Offers, was ignored since the load "
            "already started.");
        return;
    }
    Log(KIVDebug::SceneLoader, "Start load action of " + TypeName() + ": " + target_scene);
    // Keeps this object alive until the handle is stored, even if the loader lets go of it while
    // the routine is being started.
    auto self = shared_from_this();
    loadAction = CoroutineHandler::Start(LoadAction());
}

OfferReply TransitionHandler::RunOfferCheck(const std::string& current_scene, const std::string& target) {
    return SceneLoaderBase::CheckAllOffers(current_scene, target);
}

void TransitionHandler::CheckOffersAndContinue(const std::string& current_scene) {
    if (RunOfferCheck(current_scene, target_scene) == OfferReply::ShowWithAds)
        WaitForAdvertThenContinue();
    else
        ContinueLoad();
}

void TransitionHandler::WaitForAdvertThenContinue() {
    // The flag is set before subscribing, so that a report arriving right afterwards is taken as
    // the end of this wait.
    waitingForAdvert = true;
    AdsInterop::OnFullscreenAdVisibilityChanged +=
        Handler<void(bool)>(this, &TransitionHandler::ContinueLoadAfterAdsOfferDone);
}

void TransitionHandler::ContinueLoadAfterAdsOfferDone(bool visible) {
    // The event also fires when an advert opens; only the closing counts. Unsubscribing comes
    // next, so a later advert cannot continue this transition again.
    if (visible) return;
    AdsInterop::OnFullscreenAdVisibilityChanged -=
        Handler<void(bool)>(this, &TransitionHandler::ContinueLoadAfterAdsOfferDone);
    // Stop clears this flag, so a report that still arrives after it does not start a load.
    if (!waitingForAdvert) return;
    waitingForAdvert = false;
    Log(KIVDebug::SceneLoader, "Continue transition after all offers done");
    auto self = shared_from_this();
    ContinueLoad();
}

void TransitionHandler::Complete() {
    auto self = shared_from_this();  // the loader lets go of it below
    CanvasConstructor::CreateEventSystemIfNotExist();
    if (visible_loading_ui) ServiceFade::HideLoadingUI();
    ServiceFade::FadeScreen(0.0f, fade_out_duration, nullptr, fade_color);
    CompleteTransition();
}

void TransitionHandler::CompleteTransition() {
    Log(KIVDebug::SceneLoader, "Complete " + TypeName() + ": " + target_scene);
    // The comparison keeps a transition that finishes late from clearing a newer one registered in
    // its place.
    if (SceneLoaderBase::transition_handler.get() == this) SceneLoaderBase::transition_handler.reset();
}

void TransitionHandler::Stop() {
    // This copy keeps the handler alive through Complete, which drops the loader's reference.
    auto running = SceneLoaderBase::transition_handler;
    if (!running) return;
    Log(KIVDebug::SceneLoader, "Stop transition action");
    if (running->loadAction.valid()) CoroutineHandler::Stop(running->loadAction);
    // Without unsubscribing here, the advert's closing would still call into the stopped
    // transition.
    if (running->waitingForAdvert) {
        running->waitingForAdvert = false;
        AdsInterop::OnFullscreenAdVisibilityChanged -=
            Handler<void(bool)>(running.get(), &TransitionHandler::ContinueLoadAfterAdsOfferDone);
    }
    // Zero makes Complete uncover the screen without a visible fade.
    running->fade_out_duration = 0.0f;
    running->Complete();
}

engine::Routine TransitionHandler::RunLoadables() {
    // The run is held in this routine's frame, so it outlives the suspension.
    if (auto run = SceneLoaderBase::LoadResourcesAction())
        co_await run->Run();
    else
        co_await engine::NextFrame{};
}

engine::Routine TransitionHandler::WaitRestOfAnimation(double started) {
    // Time already spent counts towards the animation: with a duration of 2 and 0.5 seconds gone,
    // 1.5 remain. With 3 seconds gone the rest is -1 and there is no wait.
    const double rest = static_cast<double>(animation_duration) - (engine::Time::realtimeSinceStartupAsDouble() - started);
    if (animation_duration > 0.0f && rest > 0.0) co_await engine::WaitRealtime(rest);
}

engine::Routine TransitionHandler::LoadTarget(std::shared_ptr<TransitionHandler> self, double started,
                                             std::function<float(float)> report, bool* loaded) {
    const std::string first = SceneLoaderBase::first_scene();
    *loaded = false;
    // Runs at most twice. A target that fails while loading is replaced by the first scene for a
    // second pass; a target that yields no operation is replaced within the same pass. Failure of
    // the first scene itself leaves the loop.
    for (;;) {
        Log(KIVDebug::SceneLoader, "Load target scene: " + self->target_scene);
        auto op = engine::SceneManager::LoadSceneAsync(SceneLoaderBase::ResolveBuildSceneName(self->target_scene));
        if (!op && self->target_scene != first) {
            self->target_scene = first;
            op = engine::SceneManager::LoadSceneAsync(SceneLoaderBase::ResolveBuildSceneName(first));
        }
        if (!op) break;
        self->operation = op;
        // AllowSceneActivation may have been called before this operation existed, so its flag is
        // applied now; later calls reach it through the stored operation.
        op->SetAllowSceneActivation(self->allow_done_transition);
        // On a second pass the start time is the same, so the animation is not waited for twice.
        co_await self->WaitRestOfAnimation(started);
        while (!op->isDone()) {
            SceneLoaderBase::ChangeLoadProgress(report(op->progress()));
            co_await engine::NextFrame{};
        }
        // Bad scene data ends the load as done but failed: the same as a missing scene.
        if (!op->failed()) {
            *loaded = true;
            co_return;
        }
        if (self->target_scene == first) break;
        self->target_scene = first;
    }
    Error(KIVDebug::SceneLoader, "First scene " + self->target_scene + " are not found.");
    LoaderPanels::ShowNoConnection();
}

// --- TransitionHandlerMain

void TransitionHandlerMain::PrepareTransition() {
    Log(KIVDebug::SceneLoader, "Prepare default transition");
    auto self = std::static_pointer_cast<TransitionHandlerMain>(shared_from_this());
    // The fade's callback holds a shared pointer, so the handler survives until the screen is
    // covered.
    ServiceFade::FadeScreen(1.0f, fade_in_duration, Action(this, [self] { self->ChangeScene(); }), fade_color);
}

void TransitionHandlerMain::ChangeScene() {
    if (allow_screen_obscured_event) SceneLoaderBase::ScreenObscured();
    CheckOffersAndContinue(SceneLoaderBase::GetCurrentSceneName());
}

TransitionHandler* TransitionHandlerMain::AllowSceneActivation(bool allow) {
    TransitionHandler::AllowSceneActivation(allow);
    SetOperationActivation(allow);
    return this;
}

engine::Routine TransitionHandlerMain::LoadAction() {
    // The routine takes the shared pointer as a parameter, which lives in its frame and keeps the
    // handler alive across every suspension.
    return Load(std::static_pointer_cast<TransitionHandlerMain>(shared_from_this()));
}

engine::Routine TransitionHandlerMain::Load(std::shared_ptr<TransitionHandlerMain> self) {
    if (self->visible_loading_ui) ServiceFade::ShowLoadingUI();
    SceneLoaderBase::ChangeLoadProgress(0.01f);
    // Taken before the loadables run, so the time they need counts towards animation_duration.
    const double started = engine::Time::realtimeSinceStartupAsDouble();
    if (self->handle_loadables) co_await RunLoadables();

    bool loaded = false;
    // Progress is shifted by 0.05 and capped: 0.5 is shown as 0.55, and 0.97 as 1.
    co_await LoadTarget(self, started, [](float p) { return std::min(p + 0.05f, 1.0f); }, &loaded);
    if (!loaded) co_return;  // the transition stays registered and the screen covered
    SceneLoaderBase::ChangeLoadProgress(1.0f);
    // LoadTarget may have replaced target_scene with the first scene, so the comparison is with
    // the scene really loaded. The flag is read anew each frame, so allowing activation later
    // releases the wait.
    while (!self->allow_done_transition ||
           !SceneLoaderBase::SameSceneName(SceneLoaderBase::GetCurrentSceneName(), self->target_scene))
        co_await engine::NextFrame{};
    self->Complete();
}

}  // namespace KIV::SceneManagement
