#pragma once

#include <cstdint>
#include <functional>

#include "core/SafeEvent.h"
#include "engine/object/Math.h"
#include "engine/tasks/Routine.h"

namespace KIV {

// A frame-stepped task that moves a number or a vector toward a target at constant speed, with loops
// (restart or yoyo) and completion actions. A number rides in x with y and z at 0.
class DoSmoothInstruction {
  public:
    DoSmoothInstruction(float current, float target, float duration, std::function<void(float)> changeFloat);
    DoSmoothInstruction(engine::Vector3 current, engine::Vector3 target, float duration,
                        std::function<void(engine::Vector3)> changeVector);

    DoSmoothInstruction& SetUnscaleTime(bool unscaled);
    // 0 and 1 run once, any negative number runs without end.
    DoSmoothInstruction& SetLoop(std::int32_t loopCount = -1, bool likeYoyo = false);
    DoSmoothInstruction& OnComplete(Action action);
    // Runs from the target to the current value instead.
    DoSmoothInstruction& From();

    // One frame of movement over deltaTime seconds; false once the instruction has completed.
    bool Step(float deltaTime);
    // The task: steps every frame with the frame time (scaled or unscaled) until it completes. The task
    // works on its own copy, so the instruction can be started more than once.
    engine::Routine Run() const;

    engine::Vector3 current() const { return current_; }
    engine::Vector3 target() const { return target_; }
    float multiplier() const { return multiplier_; }
    bool likeVector() const { return likeVector_; }
    bool unscaledTime() const { return unscaledTime_; }
    std::int32_t loopCount() const { return loopCount_; }
    bool likeYoyo() const { return likeYoyo_; }

  private:
    static constexpr float kReached = 1e-5f;
    static engine::Routine RunCopy(DoSmoothInstruction self);

    engine::Vector3 startValue_;
    engine::Vector3 current_;
    engine::Vector3 target_;
    float multiplier_ = 0.0f;
    bool likeVector_ = false;
    bool unscaledTime_ = false;
    std::int32_t loopCount_ = 0;
    bool likeYoyo_ = false;
    SafeEvent<void()> complete_;
    std::function<void(float)> changeFloat_;
    std::function<void(engine::Vector3)> changeVector_;
};

}  // namespace KIV
