/*
 * Moves a value toward its target by a constant-speed amount per step, reports each new value
 * through the callback, and repeats or completes when the target is reached. The constructors turn
 * the duration into a speed, the chained setters shape the run, and Step holds the whole state
 * machine. Run drives Step once per frame on a private copy, so later SetLoop or From calls do not
 * touch a routine already made.
 */
#include "core/DoSmoothInstruction.h"

#include <cmath>
#include <utility>

#include "engine/time/Time.h"

namespace KIV {

DoSmoothInstruction::DoSmoothInstruction(float current, float target, float duration,
                                         std::function<void(float)> changeFloat)
    : startValue_{current, 0, 0},
      current_{current, 0, 0},
      target_{target, 0, 0},
      changeFloat_(std::move(changeFloat)) {
    if (duration > 0.0f) {
        // Speed in units per second: 2 to 10 over 4 seconds gives 2. Equal ends give 0, so the
        // first Step completes.
        multiplier_ = std::fabs(target - current) / duration;
    } else {
        current_ = target_;
    }
}

DoSmoothInstruction::DoSmoothInstruction(engine::Vector3 current, engine::Vector3 target, float duration,
                                         std::function<void(engine::Vector3)> changeVector)
    : startValue_(current), current_(current), target_(target), changeVector_(std::move(changeVector)) {
    if (duration > 0.0f) {
        multiplier_ = (target - current).magnitude() / duration;
        likeVector_ = true;
    } else {
        current_ = target_;
    }
}

DoSmoothInstruction& DoSmoothInstruction::SetUnscaleTime(bool unscaled) {
    unscaledTime_ = unscaled;
    return *this;
}

DoSmoothInstruction& DoSmoothInstruction::SetLoop(std::int32_t loopCount, bool likeYoyo) {
    // Holds the repeats left after the first run: 3 becomes 2, 1 becomes 0, and a negative count
    // stays negative.
    loopCount_ = loopCount > 0 ? loopCount - 1 : loopCount;
    likeYoyo_ = likeYoyo;
    return *this;
}

DoSmoothInstruction& DoSmoothInstruction::OnComplete(Action action) {
    complete_.Add(std::move(action));
    return *this;
}

DoSmoothInstruction& DoSmoothInstruction::From() {
    std::swap(current_, target_);
    // A restart loop goes back to where the run now begins.
    startValue_ = current_;
    return *this;
}

bool DoSmoothInstruction::Step(float deltaTime) {
    if (multiplier_ != 0.0f) {
        float length = deltaTime * multiplier_;
        if (likeVector_) {
            engine::Vector3 rest = target_ - current_;
            float distance = rest.magnitude();
            // Landing exactly on the target when the rest fits in this step prevents overshoot and
            // a division by zero.
            current_ =
                distance <= length || distance == 0.0f ? target_ : current_ + rest * (length / distance);
        } else {
            float rest = target_.x - current_.x;
            current_.x = std::fabs(rest) <= length ? target_.x : current_.x + std::copysign(length, rest);
        }
    }
    // Reported before the finish test, so the callback gets the final value before the completion
    // actions run.
    if (changeFloat_) changeFloat_(current_.x);
    if (changeVector_) changeVector_(current_);

    if ((target_ - current_).magnitude() >= kReached) return true;
    // Without speed (a duration of 0 or less) no loop can move: the target is final.
    if (loopCount_ == 0 || multiplier_ == 0.0f) {
        complete_.Invoke();
        return false;
    }
    // After a run from 0 to 10, yoyo sets start 10 and target 0; a restart puts current back to 0
    // instead.
    if (likeYoyo_) {
        engine::Vector3 oldStart = startValue_;
        startValue_ = current_;
        target_ = oldStart;
    } else {
        current_ = startValue_;
    }
    if (loopCount_ > 0) --loopCount_;
    return true;
}

engine::Routine DoSmoothInstruction::Run() const { return RunCopy(*this); }

// The copy is taken when the routine is made, not at its first step, so the routine may be started
// after the instruction it came from is gone.
engine::Routine DoSmoothInstruction::RunCopy(DoSmoothInstruction self) {
    while (self.Step(self.unscaledTime_ ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime())) {
        co_await engine::NextFrame{};
    }
}

}  // namespace KIV
