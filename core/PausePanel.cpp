/*
 * Opens and closes a dialogue with the game's pause state and turns its own input into pause
 * requests. Escape and blocker clicks only call PauseManager; the panel moves when the pause event
 * comes back to OnPause, so a pause requested elsewhere shows it in the same way.
 */
#include "core/PausePanel.h"

#include "core/AdsInterop.h"
#include "core/KeyListener.h"
#include "core/PauseManager.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/platform/Screen.h"

namespace KIV {

void PausePanel::OnEnable() {
    DialoguePanel::OnEnable();
    // The event fires only on a change, so a panel enabled while the game is already paused has to
    // read the state itself.
    OnPause(PauseManager::IsPaused());
    PauseManager::OnPause += Handler<void(bool)>(this, &PausePanel::OnPause);
    if (show_on_esc)
        KeyListener::AddKey(engine::KeyCode::Escape,
                            Handler<void(engine::KeyCode)>(this, &PausePanel::KeyListener_OnKeyPressed));
}

void PausePanel::OnDisable() {
    DialoguePanel::OnDisable();
    PauseManager::OnPause -= Handler<void(bool)>(this, &PausePanel::OnPause);
    // The handler is removed first, so this resume does not call OnPause on a panel that is being
    // disabled.
    if (PauseManager::IsPaused()) PauseManager::SetPause(false);
    if (show_on_esc)
        KeyListener::OnKeyPressed -=
            Handler<void(engine::KeyCode)>(this, &PausePanel::KeyListener_OnKeyPressed);
}

void PausePanel::OnPause(bool pause) {
    if (!ADS::Core::AdsInterop::isFullscreenAdVisible()) ShowPannel(pause, true);
}

void PausePanel::KeyListener_OnKeyPressed(engine::KeyCode key) {
    if (key == engine::KeyCode::Escape) PauseManager::TogglePause();
}

void PausePanel::OnBlockerClick() { PauseManager::SetPause(false); }

void PausePanel::ShowPannel(bool param, bool use_tween) {
    DialoguePanel::ShowPannel(param, use_tween);
    // Read once, before the first change below; a later reading could return the NeverSleep set
    // here and lose the value to restore.
    if (defaultSleepTimeout_ == -10) defaultSleepTimeout_ = engine::Screen::sleepTimeout();
    // Only a screen that may sleep is kept awake; the system setting (-2) counts as one that may.
    if (defaultSleepTimeout_ != engine::SleepTimeout::NeverSleep)
        engine::Screen::SetSleepTimeout(param ? engine::SleepTimeout::NeverSleep : defaultSleepTimeout_);
}

void PausePanel::OnApplicationPause(bool paused) {
    // Only the pausing notice is used. As it goes through SetPause, it counts as a manual pause
    // and outlasts the application's return.
    if (!ignore_application_pause && paused) PauseManager::SetPause(true);
}

void PausePanel::VisitFields(engine::FieldVisitor& v) {
    DialoguePanel::VisitFields(v);
    v.Field("show_on_esc", show_on_esc);
    v.Field("ignore_application_pause", ignore_application_pause);
}

ENGINE_REGISTER_COMPONENT(PausePanel);
ENGINE_REGISTER_COMPONENT_AS(Linker::PausePanel, "Linker.PausePanel");

}  // namespace KIV
