/*
 * Maps delayed calls onto CoroutineHandler waits, inverting the undestroyable flag into its
 * bind-on-scene flag. The returned handle serves to stop the call later, except for short delays
 * sent to the next-frame queue, which give an empty one.
 */
#include "core/DelayedCallHandler.h"

#include "core/NextFrameCall.h"
#include "engine/time/Time.h"

namespace KIV {

engine::TaskHandle DelayedCallHandler::DelayedCall(Action callback, float t, bool undestroyable) {
    return CoroutineHandler::Start(CoroutineHandler::Instruction::SecondsRealtime(t), std::move(callback),
                                   !undestroyable);
}

engine::TaskHandle DelayedCallHandler::DelayedCallScaled(Action callback, float t, bool undestroyable) {
    return CoroutineHandler::Start(CoroutineHandler::Instruction::Seconds(t), std::move(callback),
                                   !undestroyable);
}

engine::TaskHandle DelayedCallHandler::Invoke(const void*, Action callback, float time, bool realtime,
                                              bool undestroyable) {
    if (!callback) throw ArgumentNullException("callback");
    // Compared with the scaled frame time also for real-time calls; at time scale 0 that is 0.
    if (time < engine::Time::deltaTime()) {
        NextFrameCall::Add(std::move(callback));
        return {};
    }
    return CoroutineHandler::Start(CoroutineHandler::Wait(time, std::move(callback), false, realtime),
                                   !undestroyable);
}

engine::TaskHandle DelayedCallHandler::InvokeRepeating(const void*, Action callback, float repeat_rate,
                                                       bool realtime, bool undestroyable) {
    if (!callback) throw ArgumentNullException("callback");
    // Negative periods are refused along with zero: a real-time wait of that length is over at its
    // first test, so the repeat loop would never yield.
    if (repeat_rate <= 0.0f) throw ArgumentException("cannot be zero", "repeat_rate");
    return CoroutineHandler::Start(CoroutineHandler::Wait(repeat_rate, std::move(callback), true, realtime),
                                   !undestroyable);
}

}  // namespace KIV
