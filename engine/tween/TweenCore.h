#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/object/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine::detail {

class SequenceCore;

// The state and timeline shared by every tween and sequence. Handles
// (engine::Tween) point at one of these; the library keeps the running ones
// in creation order and updates them once a frame.
class TweenCore : public std::enable_shared_from_this<TweenCore> {
  public:
    virtual ~TweenCore() = default;

    // Settings.
    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    float overshoot = kCurveDefault;
    float period = kDefaultPeriod;
    std::function<float(float)> customEase;
    bool ignoreTimeScale = false;
    bool relative = false;
    bool autoKill = true;
    TweenId id;

    // The object the tween drives: `targetKey` identifies it for Kill/Find;
    // `targetObject` (an engine object) and/or `targetAlive` tell whether it
    // still exists (safe mode). An object whose destroy is pending counts as
    // gone already.
    const void* targetKey = nullptr;
    Ref<Object> targetObject;
    Ref<Object> targetOwner;  // the GameObject of a component target
    std::function<bool()> targetAlive;

    std::function<void()> onStart, onPlay, onPause, onUpdate, onStepComplete, onComplete, onKill;
    std::function<void(int)> onWaypointChange;

    // State.
    bool active = true;    // false once killed
    bool playing = true;   // false while paused
    bool started = false;  // the delay has passed and start values were taken
    bool complete = false;
    SequenceCore* parent = nullptr;  // set while nested in a sequence
    float elapsedDelay = 0.0f;
    float fullPosition = 0.0f;  // time played after the delay, all loops together
    int completedLoops = 0;

    // Total time after the delay (infinity for endless loops).
    float FullDuration() const;
    // Delay plus all loops; what a sequence reserves for this tween.
    float Span() const;
    bool TargetGone() const;
    void SetTargetObject(const Object* object);

    // One frame of the library's update: delay, start, timeline.
    void Advance(float dt);
    // Moves to `position` (after the delay, all loops) and applies the value;
    // fires update, step and completion callbacks as they are crossed.
    // `nested` suppresses the auto-kill (a sequence owns the tween).
    void GotoFull(float position, bool nested);
    // Takes the start values and fires start/play once.
    void EnsureStarted();

    void Pause();
    void Play();
    // Jumps to the end (an endless tween to the end of its current loop).
    void Complete();
    void Kill(bool completeFirst);
    // Marks the tween (and a sequence's children) as killed without callbacks.
    virtual void Drop();

    // Safe call of a user callback: an exception is logged and swallowed.
    void Fire(const std::function<void()>& fn, const char* what);

    virtual bool IsSequence() const { return false; }
    // Turns the tween round: from its end value to the current value, which
    // is written at once. False when the tween can't (started, no value).
    virtual bool MakeFrom(bool /*isRelative*/) { return false; }

  protected:
    // Takes the values the tween starts from (first start only).
    virtual void CaptureStart() {}
    // Writes the value for the eased position `e` of loop `loopIndex`
    // (counted for incremental loops).
    virtual void Apply(float e, int loopIndex) = 0;
    // Sequences move their children across a loop boundary.
    virtual void OnLoopBoundary(int /*finishedLoop*/) {}
    // Path tweens report the waypoints reached.
    virtual void AfterApply() {}

    float EasedAt(float t) const;

  private:
    bool inCompletion_ = false;
};

// Logging inside the tween library, filtered by the log behaviour option.
void TweenLogInfo(const std::string& message);
void TweenLogWarning(const std::string& message);
void TweenLogError(const std::string& message);

}  // namespace engine::detail
