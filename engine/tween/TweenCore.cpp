/*
 * Runs the timeline of a tween, from its delay through its loops to its completion and kill.
 * Advance uses up the delay and hands the remaining time to GotoFull, which starts the tween if
 * needed, turns the position into a loop and an eased value, has the subclass apply it and then
 * fires the callbacks. User callbacks may kill the tween at many points on this path, so `active`
 * is tested again after them.
 */
#include "engine/tween/TweenCore.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine::detail {

float TweenCore::FullDuration() const {
    if (loops < 0) return std::numeric_limits<float>::infinity();
    return duration * static_cast<float>(loops);
}

float TweenCore::Span() const { return delay + FullDuration(); }

float TweenCore::EasedAt(float t) const {
    // A custom curve also decides the values at 0 and 1. The named eases are pinned there, so they
    // land exactly on the start and end values.
    if (customEase) return customEase(t);
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return Evaluate(ease, t, overshoot, period);
}

void TweenCore::SetTargetObject(const Object* object) {
    targetKey = object;
    targetObject = Ref<Object>(const_cast<Object*>(object));
    // A component also counts as gone when its GameObject is destroyed, so the owner is tracked
    // beside it.
    const auto* component = dynamic_cast<const Component*>(object);
    targetOwner = Ref<Object>(component ? component->gameObject() : nullptr);
}

bool TweenCore::TargetGone() const {
    if (targetObject.expired() || targetOwner.expired()) return true;
    if (const Object* o = targetObject.get(); o && o->destroyPending()) return true;
    if (const Object* o = targetOwner.get(); o && o->destroyPending()) return true;
    return targetAlive && !targetAlive();
}

// Exceptions must not escape: Tweens::Update would be left with its updating flag set and would
// return at once from then on.
void TweenCore::Fire(const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        TweenLogError(std::string("Tween ") + what + " callback failed: " + e.what());
    } catch (...) {
        TweenLogError(std::string("Tween ") + what + " callback failed with an unknown exception");
    }
}

void TweenCore::EnsureStarted() {
    if (started || !active) return;
    // Set before any callback runs, so that a Goto or Complete called from onStart doesn't start
    // the tween a second time.
    started = true;
    // Goto and Complete can arrive during the delay; the rest of it is then skipped.
    elapsedDelay = delay;
    try {
        CaptureStart();
    } catch (const std::exception& e) {
        TweenLogWarning(std::string("Tween dropped: its target failed at start: ") + e.what());
        Drop();
        return;
    }
    Fire(onStart, "start");
    if (active) Fire(onPlay, "play");
}

void TweenCore::Advance(float dt) {
    if (!active || !playing) return;
    if (!started) {
        if (elapsedDelay < delay) {
            elapsedDelay += dt;
            if (elapsedDelay < delay) return;
            // Time beyond the delay goes into the timeline: with a delay of 1, 0.9 elapsed and a
            // step of 0.3, the tween starts 0.2 in.
            dt = elapsedDelay - delay;
        }
        EnsureStarted();
        if (!active) return;
    }
    GotoFull(fullPosition + dt, false);
}

void TweenCore::GotoFull(float pos, bool nested) {
    if (!active) return;
    if (!started) {
        EnsureStarted();
        if (!active) return;
    }
    bool finished = false;
    if (loops >= 0 && pos >= FullDuration()) {
        pos = FullDuration();
        finished = true;
    }
    if (pos < 0.0f) pos = 0.0f;

    int newLoops = 0;
    int loopIndex = 0;
    // Stays 1 when the tween has finished or has no duration, which also avoids dividing by zero.
    float local = 1.0f;
    if (finished) {
        newLoops = loops;
        // The index stays on the last loop, so a yoyo of two loops ends on index 1, mirrored back
        // to the start value.
        loopIndex = loops > 0 ? loops - 1 : 0;
    } else if (duration > 0.0f) {
        newLoops = static_cast<int>(std::floor(pos / duration));
        loopIndex = newLoops;
        // With a duration of 2, position 5 gives two full loops and a local position of 0.5.
        local = (pos - static_cast<float>(newLoops) * duration) / duration;
    }

    const int oldLoops = completedLoops;
    // Boundaries into a following loop; the end of the last loop is no boundary.
    const int boundaries = finished ? newLoops - 1 : newLoops;
    for (int l = oldLoops; l < boundaries && active; ++l) OnLoopBoundary(l);
    if (!active) return;
    fullPosition = pos;
    completedLoops = newLoops;
    // Moving back from the end allows the completion to fire again.
    if (!finished) complete = false;

    float t = local;
    // Mirrored before easing, so an odd loop retraces the same curve backwards: 0.25 is read at
    // 0.75.
    if (loopType == LoopType::Yoyo && (loopIndex % 2) == 1) t = 1.0f - t;
    try {
        Apply(EasedAt(t), loopType == LoopType::Incremental ? loopIndex : 0);
        AfterApply();
    } catch (const std::exception& e) {
        TweenLogWarning(std::string("Tween dropped: its target failed: ") + e.what());
        Drop();
        return;
    }
    if (!active) return;
    Fire(onUpdate, "update");
    // Unlike the boundaries above, this counts the last loop: a jump over three loops crosses two
    // boundaries and fires three steps.
    for (int l = oldLoops; l < newLoops && active; ++l) Fire(onStepComplete, "step");
    // A tween kept after completion still advances every frame; the flag stops onComplete from
    // repeating.
    if (finished && !complete && active) {
        complete = true;
        Fire(onComplete, "complete");
        if (!nested && autoKill && active) Kill(false);
    }
}

void TweenCore::Pause() {
    if (!active || !playing || parent) return;
    playing = false;
    Fire(onPause, "pause");
}

void TweenCore::Play() {
    if (!active || playing || parent) return;
    playing = true;
    // Before the start nothing fires, as EnsureStarted will report the play itself.
    if (started) Fire(onPlay, "play");
}

void TweenCore::Complete() {
    // The inCompletion_ flag stops a callback fired on the way from completing the tween again.
    if (!active || parent || inCompletion_ || complete) return;
    inCompletion_ = true;
    EnsureStarted();
    if (active) {
        // An endless tween ends at the end of the loop it is in.
        if (loops < 0) loops = completedLoops + 1;
        GotoFull(FullDuration(), false);
    }
    inCompletion_ = false;
}

void TweenCore::Kill(bool completeFirst) {
    if (!active) return;
    if (completeFirst) {
        Complete();
        // Auto-kill has already fired onKill here, so going on would report it twice.
        if (!active) return;
    }
    // Dropped before the callback, so a Kill from inside onKill returns at once.
    Drop();
    Fire(onKill, "kill");
}

void TweenCore::Drop() {
    active = false;
    playing = false;
}

}  // namespace engine::detail
