#pragma once

#include "core/SafeEvent.h"
#include "engine/tasks/Routine.h"

namespace KIV {

// The one switch that pauses the whole game: scaled time stops, the global audio listener pauses and
// the pause event tells its listeners. Application pause notices are followed unless the player paused
// by hand (that pause holds until a hand-made resume); notices while a fullscreen advert is visible are
// ignored.
class PauseManager {
  public:
    static void AddPause(Handler<void(bool)> handler) { pauseEvent += std::move(handler); }
    static void RemovePause(const Handler<void(bool)>& handler) { pauseEvent -= handler; }
    // Called with true when the game pauses and false when it resumes, only on a change.
    static constexpr EventAccessor<void(bool)> OnPause{&AddPause, &RemovePause};

    static bool IsPaused() { return pauseState; }
    // A hand-made pause or resume (pause panel, pause buttons).
    static void SetPause(bool pause);
    static void TogglePause() { SetPause(!pauseState); }

    // Start-up method after the first scene: follows the application's pause notices.
    static void StaticAwake();
    // The handler of application pause notices.
    static void OnApplicationPause(bool pause);

    static void ResetState();

    static inline SafeEvent<void(bool)> pauseEvent;
    static inline bool pauseState = false;
    static inline bool allowAppPause = true;

  private:
    static void ApplyPauseState(bool pause);
    // Holds the time scale at 0 on every fixed step while paused.
    static engine::Routine UpdateTimeScale();
};

}  // namespace KIV
