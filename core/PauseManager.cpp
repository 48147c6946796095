/*
 * Keeps one game-wide pause flag and carries each change of it to the time scale, the audio
 * listener and the pause event. Manual requests enter through SetPause and application notices
 * through OnApplicationPause; both end in ApplyPauseState, which drops requests that change
 * nothing.
 */
#include "core/PauseManager.h"

#include "core/AdsInterop.h"
#include "core/ApplicationEventAgent.h"
#include "core/AwakeStatic.h"
#include "core/CoroutineHandler.h"
#include "core/KIVDebugExtensions.h"
#include "core/StartupRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/object/Engine.h"
#include "engine/time/Time.h"

namespace KIV {

void PauseManager::ApplyPauseState(bool pause) {
    if (pause == pauseState) return;
    pauseState = pause;
    // Resuming always gives 1, not what the scale was before the pause.
    engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
    engine::AudioListener::SetPause(pause);
    // The flag must already be true here, or the loop would end at its first check. After a resume
    // it ends by itself.
    if (pause) CoroutineHandler::Start(UpdateTimeScale());
    pauseEvent.Invoke(pause);
}

engine::Routine PauseManager::UpdateTimeScale() {
    // Fixed steps only happen once something raised the time scale: put it back to 0 right there.
    while (pauseState) {
        engine::Time::SetTimeScale(0.0f);
        co_await engine::NextFixedStep{};
    }
}

void PauseManager::SetPause(bool pause) {
    // The lock is the inverse of pause: with allowAppPause true, SetPause(true) finds them equal
    // and makes it false, so a later application resume cannot undo it. A repeated call finds them
    // different and logs nothing.
    if (allowAppPause == pause) {
        allowAppPause = !pause;
        Log(KIVDebug::SceneLoader, std::string("App pause ") + (pause ? "locked" : "unlocked"));
    }
    ApplyPauseState(pause);
}

void PauseManager::OnApplicationPause(bool pause) {
    if (!allowAppPause || ADS::Core::AdsInterop::isFullscreenAdVisible()) return;
    Log(KIVDebug::SceneLoader, std::string("App pause changed to ") + (pause ? "True" : "False") +
                                   " by the application's OnApplicationPause event");
    ApplyPauseState(pause);
}

void PauseManager::StaticAwake() {
    AwakeStatic::Done();
    ApplicationEventAgent::OnPause += &PauseManager::OnApplicationPause;
}

void PauseManager::ResetState() {
    // Writes the fields directly, so no listener hears of it and the time scale stays as it was.
    pauseEvent.Clear();
    pauseState = false;
    allowAppPause = true;
}

KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::AfterSceneLoad, PauseManager::StaticAwake);

namespace {
void ResetPauseManager() { PauseManager::ResetState(); }
}  // namespace
ENGINE_RESET_HOOK(KivPauseManager, &ResetPauseManager);

}  // namespace KIV
