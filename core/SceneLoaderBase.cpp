/*
 * Funnels scene switches and simulated transitions into ApplyTransition, which admits one handler
 * at a time, parks it in the shared transition_handler slot and defers its first step to the next
 * frame. The queries, SetTargetScene and the key listener's test read that same slot, so it
 * decides both what counts as loading and which target is reported. Start-up enters through hooks
 * registered at the end: the splash video runs before the scene loads, StaticAwake after it.
 * ResetState puts the statics back for a fresh start.
 */
#include "core/SceneLoaderBase.h"

#include <algorithm>
#include <cctype>

#include "core/AwakeStatic.h"
#include "core/CanvasConstructor.h"
#include "core/CoroutineHandler.h"
#include "core/KIVDebugExtensions.h"
#include "core/KIVSettings.h"
#include "core/KeyListener.h"
#include "core/Loadable.h"
#include "core/NextFrameCall.h"
#include "core/StartupRegistry.h"
#include "core/TransitionHandler.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/scene/EngineSettings.h"
#include "outside/video/VideoPlayer.h"

namespace KIV::SceneManagement {

namespace {
// Compares byte by byte after checking the sizes, which also keeps std::equal from reading past
// the end of b. The casts matter because std::tolower is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// --- Switches

std::shared_ptr<TransitionHandler> SceneLoaderBase::SwitchToScene(std::string_view scene, float fade_duration) {
    return ApplyTransition(std::make_shared<TransitionHandlerMain>(std::string(scene), fade_duration));
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::SwitchToScene(std::string_view scene, float fade_duration,
                                                                  engine::LoadSceneMode) {
    return SwitchToScene(scene, fade_duration);
}

// Default is resolved first, so a None that comes from the settings also removes the fade: Default
// with None in the settings and a fade of 0.5 gives 0.0.
std::shared_ptr<TransitionHandler> SceneLoaderBase::SwitchToScene(std::string_view scene, TransitionMethod method,
                                                                  float fade_duration, engine::LoadSceneMode) {
    if (method == TransitionMethod::Default) method = KIVSettings::settings().transition_method;
    return SwitchToScene(scene, method == TransitionMethod::None ? 0.0f : fade_duration);
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::SwitchViaEmpty(std::string_view scene) {
    return ApplyTransition(std::make_shared<TransitionViaEmpty>(std::string(scene), -1.0f));
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::SimulateTransition(Action on_screen_obscured, Action show_ads,
                                                                       float duration) {
    return ApplyTransition(
        std::make_shared<SimulationTransitionHandler>(std::move(on_screen_obscured), std::move(show_ads), duration));
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::SimulateTransition(std::string_view transition_name,
                                                                       Action on_screen_obscured, float duration) {
    return ApplyTransition(std::make_shared<SimulationTransitionOffersHandler>(
        std::string(transition_name), std::move(on_screen_obscured), duration));
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::ApplyTransition(std::shared_ptr<TransitionHandler> handler) {
    // A request made during a transition gets the running handler back, not null, so a non-null
    // result does not prove that the caller's scene was accepted.
    if (transition_handler) {
        Error(KIVDebug::SceneLoader, "There is still a transition to the scene, so the next transition is impossible!");
        return transition_handler;
    }
    if (!handler) return nullptr;
    // The name test applies to every kind of handler, so a fade-only transition needs a target
    // name too.
    if (handler->target_scene.empty() || handler->target_scene == none_scene) {
        Error(KIVDebug::SceneLoader, "Switch to Null scene is impossible!");
        return nullptr;
    }
    if (handler->loadAction.valid()) {
        Error(KIVDebug::SceneLoader, "The current transition is considered completed and cannot be reused.");
        return nullptr;
    }
    handler->loadState = TransitionHandler::loadStateWaitOfPrepare;
    // The lambda holds its own shared copy, which keeps the handler alive until the deferred call
    // even if transition_handler is reset before then.
    NextFrameCall::Add(Action(handler.get(), [h = handler] { h->NextFrameInit(); }));
    transition_handler = handler;
    Log(KIVDebug::SceneLoader, "Apply " + handler->TypeName() + ": " + handler->target_scene);
    return transition_handler;
}

// --- Queries

std::string SceneLoaderBase::GetCurrentSceneName() {
    engine::Scene active = engine::SceneManager::GetActiveScene();
    return active.IsValid() ? active.name() : std::string();
}

bool SceneLoaderBase::IsSceneActive(std::string_view scene) {
    engine::Scene active = engine::SceneManager::GetActiveScene();
    if (!active.IsValid()) return false;
    if (EqualsIgnoreCase(active.name(), scene)) return true;
    // The scene at build index 0 also answers to "None": while it is active, both its own name and
    // "none" give true.
    if (active.buildIndex() == 0) return EqualsIgnoreCase(scene, none_scene);
    return false;
}

// Case counts here, unlike in IsSceneActive, so a name in doubtful case should go through
// ResolveBuildSceneName first.
bool SceneLoaderBase::IsSceneLoaded(std::string_view scene) {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        engine::Scene s = engine::SceneManager::GetSceneAt(i);
        if (s.IsValid() && s.isLoaded() && s.name() == scene) return true;
    }
    return false;
}

std::string SceneLoaderBase::GetTargetSceneName() {
    return transition_handler ? transition_handler->target_scene : GetCurrentSceneName();
}

std::string SceneLoaderBase::first_scene() { return KIVSettings::settings().first_scene_name; }

float SceneLoaderBase::transition_duration() { return KIVSettings::settings().transition_duration; }

// Changes the running transition in place, so GetTargetSceneName reports the new name at once.
void SceneLoaderBase::SetTargetScene(std::string_view scene) {
    if (!transition_handler) {
        Error(KIVDebug::SceneLoader, "You can set the target scene only when switching the scene transition.");
        return;
    }
    transition_handler->target_scene = std::string(scene);
}

std::string SceneLoaderBase::ResolveBuildSceneName(std::string_view scene) {
    // Two passes let an exact match win over an earlier one that differs in case: with "menu" and
    // "Menu" listed in that order, "Menu" yields "Menu", where a single case-blind pass would
    // yield "menu".
    const auto& build = engine::EngineSettings::Get().buildScenes;
    for (const auto& name : build)
        if (name == scene) return name;
    for (const auto& name : build)
        if (EqualsIgnoreCase(name, scene)) return name;
    return std::string(scene);
}

bool SceneLoaderBase::SameSceneName(std::string_view a, std::string_view b) { return EqualsIgnoreCase(a, b); }

// --- Events

void SceneLoaderBase::ScreenObscured() {
    Log(KIVDebug::SceneLoader, "Call Screen Obscured event");
    // SafeEvent logs and drops a handler that throws, so a failing subscriber does not interrupt
    // the caller.
    screenObscured.Invoke();
}

// --- Start-up

void SceneLoaderBase::SwithToFirstScene() { SwitchToScene(first_scene(), -1.0f); }

void SceneLoaderBase::StaticAwake() {
    AwakeStatic::Done();
    if (GetCurrentSceneName() == zero_scene) {
        // The lambda captures nothing, so the coroutine can safely outlive the temporary closure
        // that created it.
        CoroutineHandler::Start([]() -> engine::Routine {
            co_await engine::EndOfFrame{};
            SwithToFirstScene();
        }());
    } else if (engine::Application::isEditor()) {
        CanvasConstructor::CreateEventSystemIfNotExist();
    }
}

void SplashMovie::Play() {
    const std::string& path = KIVSettings::settings().splash_video_path;
    if (path.empty()) return;
    outside::video::PlayOptions options;
    options.background = engine::Color(1, 1, 1, 1);
    options.controlsHidden = true;
    options.scale = outside::video::ScaleMode::AspectFill;
    outside::video::VideoPlayer::Play(path, {}, options);
}

// Dropping offers_list, rather than emptying it, makes the next InitializeIfNeeded build the
// registry again. The loadables are released without a Dispose call.
void SceneLoaderBase::ResetState() {
    transition_handler.reset();
    suspended_scene.clear();
    previous_scene = none_scene;
    screenObscured.Clear();
    loaddable_list.clear();
    offers_list.reset();
}

KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::BeforeSceneLoad, SplashMovie::Play);
// StaticAwake decides by the active scene's name, so it has to run after the scene has loaded.
KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::AfterSceneLoad, SceneLoaderBase::StaticAwake);

namespace {
// Keys are not read while a transition loads.
[[maybe_unused]] const bool kKeyTestInstalled = [] {
    KeyListener::isTransitionLoading = &SceneLoaderBase::IsLoadingLevel;
    return true;
}();

void ResetSceneLoader() {
    SceneLoaderBase::ResetState();
    // The initializer of kKeyTestInstalled runs once per process, so the reset hook sets the
    // pointer again.
    KeyListener::isTransitionLoading = &SceneLoaderBase::IsLoadingLevel;
}
}  // namespace
ENGINE_RESET_HOOK(KivSceneLoader, &ResetSceneLoader);

}  // namespace KIV::SceneManagement
