#pragma once

#include <string>

#include "core/CatchedException.h"
#include "core/CoroutineHandler.h"
#include "core/Handler.h"
#include "engine/tasks/Routine.h"

namespace KIV {

// Argument errors raised to the caller of a delayed call.
class ArgumentException : public KIVException {
  public:
    ArgumentException(const std::string& message, std::string paramName)
        : KIVException(message + " (Parameter '" + paramName + "')"), paramName_(std::move(paramName)) {}
    const std::string& paramName() const { return paramName_; }

  private:
    std::string paramName_;
};

class ArgumentNullException : public ArgumentException {
  public:
    explicit ArgumentNullException(std::string paramName)
        : ArgumentException("Value cannot be null.", std::move(paramName)) {}
};

// Delayed and repeating calls in scaled or unscaled time, on the persistent task host (undestroyable)
// or on the current scene's host (dropped when the scene unloads).
class DelayedCallHandler {
  public:
    // Unscaled time, persistent host unless told otherwise.
    static engine::TaskHandle DelayedCall(Action callback, float t, bool undestroyable = true);
    // Scaled time, persistent host unless told otherwise.
    static engine::TaskHandle DelayedCallScaled(Action callback, float t, bool undestroyable = true);

    // A delay shorter than the current scaled frame time runs at the next frame through the next-frame
    // queue and gives no handle; otherwise a wait on the scene host (or the persistent one).
    // The first argument is any object and is ignored.
    static engine::TaskHandle Invoke(const void* any, Action callback, float time, bool realtime = false,
                                     bool undestroyable = false);
    // Calls every repeat_rate seconds, the first time after one period.
    static engine::TaskHandle InvokeRepeating(const void* any, Action callback, float repeat_rate,
                                              bool realtime = false, bool undestroyable = false);
    static void StopDelayedCall(const engine::TaskHandle& handle) { CoroutineHandler::Stop(handle); }
};

}  // namespace KIV
