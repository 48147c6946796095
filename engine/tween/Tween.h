#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Object;

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

// A handle to a tween or a sequence. A default handle is "none": every call
// on it does nothing and every query reads false or 0. A handle outlives its
// tween: once the tween is killed (or has completed and auto-killed) the
// handle reads inactive, and calls on it do nothing.
//
// Settings return the handle so they chain:
//   tweens::Move(tr, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([] { ... });
// Settings only take effect before the tween starts (after its delay), except
// callbacks, which may be set at any time.
class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    // A tween is attached (it may be dead).
    explicit operator bool() const { return core_ != nullptr; }
    bool operator==(const Tween& o) const { return core_ == o.core_; }

    // Not killed yet (also while paused, waiting for its delay or nested).
    bool IsActive() const;
    // Active and not paused; true during the delay too.
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsStarted() const;
    bool IsSequence() const;
    // Seconds of one loop, or of all loops (infinity when endless); no delay.
    float Duration(bool includeLoops = true) const;
    // Seconds played after the delay, in the current loop or over all loops.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const;
    float Delay() const;
    const TweenId& Id() const;
    const void* Target() const;

    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = kDefaultPeriod);
    Tween& SetEase(std::function<float(float)> curve);
    // loops: -1 for endless. A sequence-nested tween can't be endless.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // The end value counts from the start value.
    Tween& SetRelative(bool relative = true);
    // Plays from the given end value (or current + end when relative) to the
    // current value; the start value is written at once.
    Tween& From(bool isRelative = false);
    // True: advances by unscaled time (runs at time scale 0).
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetId(TweenId id);
    // Identifies the tween for Tweens::Kill/Find; `alive` (optional) tells
    // whether the target still exists, for safe mode.
    Tween& SetTarget(const void* target, std::function<bool()> alive = {});
    // An engine object as the target: the tween is dropped once it is destroyed.
    Tween& SetTarget(const Object* target);
    // False: keeps the tween at its end after completion until killed.
    Tween& SetAutoKill(bool autoKill);

    Tween& OnStart(std::function<void()> fn);
    Tween& OnPlay(std::function<void()> fn);
    Tween& OnPause(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    // At the end of every loop.
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);
    // Path tweens: the index of every waypoint reached, 0 being the start.
    Tween& OnWaypointChange(std::function<void(int)> fn);

    void Play();
    void Pause();
    void TogglePause();
    // Jumps to the end now, firing the completion; an endless tween ends at
    // the end of its current loop.
    void Complete();
    // Kills the tween; with `complete` it first jumps to its end. Safe from
    // inside the tween's own callbacks.
    void Kill(bool complete = false);
    // Moves to `seconds` after the delay (all loops counted) and applies it.
    void Goto(float seconds, bool andPlay = false);

    detail::TweenCore* core() const { return core_.get(); }
    const std::shared_ptr<detail::TweenCore>& shared() const { return core_; }

  protected:
    std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens and callbacks (build it before it starts).
class Sequence : public Tween {
  public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::SequenceCore> core);

    // At the end of the timeline.
    Sequence& Append(const Tween& t);
    // At the start of the timeline; everything else moves later.
    Sequence& Prepend(const Tween& t);
    // At the same time as the last appended, prepended or inserted tween.
    Sequence& Join(const Tween& t);
    Sequence& Insert(float atSeconds, const Tween& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& PrependCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

  private:
    detail::SequenceCore* seq() const;
    bool Editable(const char* what) const;
};

}  // namespace engine
