#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

namespace detail {
class TweenCore;
}

// The tween library's process-wide state: the running tweens (in creation
// order), the start-up options and the frame update. The engine updates it
// in the Tweens frame phase (after Update and the frame-stepped tasks,
// before LateUpdate); every tween advances by the frame's scaled delta, or by
// the unscaled delta when it ignores the time scale.
//
// Only top-level tweens are seen by Kill/Find/Count/PauseAll; a tween nested
// in a sequence belongs to its sequence.
class Tweens {
  public:
    // Initialises once; a later call keeps the first call's options and
    // writes nothing. Creating a tween initialises with default options.
    static void Init(const TweenOptions& options = {});
    static bool IsInitialized();
    static const TweenOptions& options();
    // Reserves room for this many tweens and sequences. The library still
    // grows past it.
    static void SetCapacity(int tweens, int sequences);
    static int tweenCapacity();
    static int sequenceCapacity();

    static Sequence CreateSequence();

    // Runs `fn` after `delay` seconds of scaled time, or of real time with
    // `ignoreTimeScale`. A delay shorter than a frame runs at the next
    // update. The returned tween can be killed, paused and chained.
    static Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = false);

    // A tween of any value through a getter and a setter. T: float, int,
    // Vector2, Vector3, Vector4, Color (see ValueTween.h).
    template <class T>
    static Tween To(std::function<T()> getter, std::function<void(const T&)> setter, const T& endValue,
                    float duration);

    // Kill by target / id; with `complete` each tween jumps to its end first.
    // Returns how many were killed.
    static int Kill(const void* target, bool complete = false);
    static int KillById(const TweenId& id, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(const void* target);

    // Active tweens of a target / id, in creation order.
    static std::vector<Tween> Find(const void* target);
    static std::vector<Tween> FindById(const TweenId& id);
    static int Count(const void* target);
    static int CountById(const TweenId& id);
    static bool IsTweening(const void* target, bool alsoPaused = false);
    static int TotalActive();
    static int TotalPlaying();

    // Pauses every playing tween; returns those it paused.
    static std::vector<Tween> PauseAll();
    // Every active tween that is paused now (also those paused before).
    static std::vector<Tween> PausedTweens();
    // Every active tween that is playing now.
    static std::vector<Tween> PlayingTweens();
    static int PlayAll();
    // Plays each tween of the list, in order.
    static void Play(const std::vector<Tween>& tweens);
    static int Pause(const void* target);
    static int Play(const void* target);

    // One update of the library; the engine calls it once a frame.
    static void Update(float deltaTime, float unscaledDeltaTime);

    // Drops every tween and the options (test harness reset).
    static void Reset();

    // Internal: registers a new tween (called by the builders).
    static Tween Register(std::shared_ptr<detail::TweenCore> core);
};

}  // namespace engine

#include "engine/tween/ValueTween.h"

namespace engine {

template <class T>
Tween Tweens::To(std::function<T()> getter, std::function<void(const T&)> setter, const T& endValue,
                 float duration) {
    auto core = std::make_shared<detail::ValueTweenCore<T>>(std::move(getter), std::move(setter), endValue);
    core->duration = duration > 0.0f ? duration : 0.0f;
    return Register(std::move(core));
}

namespace detail {
// A value tween bound to an engine object: none for a null target, dropped
// once the target is destroyed.
template <class T, class Target>
Tween TargetTween(Target* target, std::function<T()> get, std::function<void(const T&)> set, T to,
                  float duration) {
    if (!target) return Tween();
    auto core = std::make_shared<ValueTweenCore<T>>(std::move(get), std::move(set), to);
    core->duration = duration > 0.0f ? duration : 0.0f;
    core->SetTargetObject(target);
    return Tweens::Register(std::move(core));
}
}  // namespace detail

}  // namespace engine
