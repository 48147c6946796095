/*
 * Forwards the calls on a tween handle to the shared core it points at, and builds the timelines
 * of sequences. A handle holds no state besides that pointer, so copies of a handle act on the
 * same tween, and a handle without a core reads as empty. Loops, delay and the relative flag are
 * fixed once the core has started. Sequence edits pass Editable first and then change the timeline
 * through the sequence core, where length marks the place for the next appended item.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenCore.h"

namespace engine {

namespace {
// Id() returns a reference, so a handle without a core needs an empty id that outlives the call.
const TweenId kNoId;
}

bool Tween::IsActive() const { return core_ && core_->active; }
bool Tween::IsPlaying() const { return core_ && core_->active && core_->playing; }
bool Tween::IsComplete() const { return core_ && core_->complete; }
bool Tween::IsStarted() const { return core_ && core_->started; }
bool Tween::IsSequence() const { return core_ && core_->IsSequence(); }

float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0.0f;
    return includeLoops ? core_->FullDuration() : core_->duration;
}

float Tween::Elapsed(bool includeLoops) const {
    if (!core_) return 0.0f;
    if (includeLoops) return core_->fullPosition;
    // With a duration of 2, a position of 5 and two completed loops this gives 1. When the last
    // loop has finished it is counted as completed too, so the result is then 0.
    return core_->fullPosition - static_cast<float>(core_->completedLoops) * core_->duration;
}

int Tween::CompletedLoops() const { return core_ ? core_->completedLoops : 0; }
int Tween::Loops() const { return core_ ? core_->loops : 0; }
float Tween::Delay() const { return core_ ? core_->delay : 0.0f; }
const TweenId& Tween::Id() const { return core_ ? core_->id : kNoId; }
const void* Tween::Target() const { return core_ ? core_->targetKey : nullptr; }

Tween& Tween::SetEase(Ease ease) {
    if (core_) {
        core_->ease = ease;
        // The core prefers a custom curve over the named ease, so an earlier curve must be cleared
        // or this call would have no effect.
        core_->customEase = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (core_) {
        core_->ease = ease;
        core_->customEase = nullptr;
        core_->overshoot = overshootOrAmplitude;
        core_->period = period;
    }
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
    // The named ease stays stored. Passing an empty function removes the curve and brings that
    // ease back.
    if (core_) core_->customEase = std::move(curve);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_ && !core_->started) {
        if (loops == 0) loops = 1;
        // A sequence reserves a finite stretch of its timeline for a child, so an endless count
        // becomes a single loop.
        if (loops < 0 && core_->parent) loops = 1;
        // The duration is read at the time of this call: a tween whose length is still 0 gets one
        // loop even if it grows longer later.
        if (loops < 0 && core_->duration <= 0.0f) loops = 1;  // an endless empty loop never ends a frame
        // Other negative counts are stored as -1, so SetLoops(-3) reads back as -1.
        core_->loops = loops < 0 ? -1 : loops;
        core_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // A nested tween keeps its delay, because the delay is part of the span its sequence has
    // already laid out.
    if (core_ && !core_->started && !core_->parent) core_->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (core_ && !core_->started) core_->relative = relative;
    return *this;
}

Tween& Tween::From(bool isRelative) {
    // MakeFrom writes the start value to the target during this call, so settings it depends on
    // have to come earlier in the chain.
    if (core_ && !core_->MakeFrom(isRelative))
        detail::TweenLogWarning("Tween.From ignored: the tween has started or has no value");
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (core_) core_->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetId(TweenId id) {
    if (core_) core_->id = std::move(id);
    return *this;
}

Tween& Tween::SetTarget(const void* target, std::function<bool()> alive) {
    if (core_) {
        core_->targetKey = target;
        // Lets go of an engine object set earlier, so that its destruction no longer drops this
        // tween; from here on the alive function decides.
        core_->targetObject.reset();
        core_->targetOwner.reset();
        core_->targetAlive = std::move(alive);
    }
    return *this;
}

// A pointer to a class known to derive from Object picks this overload over the const void* one,
// which is what ties the tween to the object's lifetime.
Tween& Tween::SetTarget(const Object* target) {
    if (core_) {
        core_->SetTargetObject(target);
        core_->targetAlive = nullptr;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (core_) core_->autoKill = autoKill;
    return *this;
}

// Stamps out one setter per callback field. A tween holds a single callback for each event, so a
// second call replaces the first and an empty function removes it.
#define KIV_TWEEN_CALLBACK(Name, field)            \
    Tween& Tween::Name(std::function<void()> fn) { \
        if (core_) core_->field = std::move(fn);   \
        return *this;                              \
    }
KIV_TWEEN_CALLBACK(OnStart, onStart)
KIV_TWEEN_CALLBACK(OnPlay, onPlay)
KIV_TWEEN_CALLBACK(OnPause, onPause)
KIV_TWEEN_CALLBACK(OnUpdate, onUpdate)
KIV_TWEEN_CALLBACK(OnStepComplete, onStepComplete)
KIV_TWEEN_CALLBACK(OnComplete, onComplete)
KIV_TWEEN_CALLBACK(OnKill, onKill)
#undef KIV_TWEEN_CALLBACK

Tween& Tween::OnWaypointChange(std::function<void(int)> fn) {
    if (core_) core_->onWaypointChange = std::move(fn);
    return *this;
}

void Tween::Play() {
    if (core_) core_->Play();
}

void Tween::Pause() {
    if (core_) core_->Pause();
}

void Tween::TogglePause() {
    if (!core_) return;
    if (core_->playing)
        core_->Pause();
    else
        core_->Play();
}

void Tween::Complete() {
    if (core_) core_->Complete();
}

void Tween::Kill(bool complete) {
    if (core_) core_->Kill(complete);
}

void Tween::Goto(float seconds, bool andPlay) {
    // A nested tween is positioned by its sequence, so a jump of its own is ignored.
    if (!core_ || !core_->active || core_->parent) return;
    // Hold a reference: a callback fired on the way may drop the last handle.
    std::shared_ptr<detail::TweenCore> keep = core_;
    // Starts the tween if needed, skipping what is left of the delay. Reaching the end can
    // auto-kill it, in which case the Play or Pause below does nothing.
    keep->GotoFull(seconds, false);
    if (andPlay)
        keep->Play();
    else
        keep->Pause();
}

Sequence::Sequence(std::shared_ptr<detail::SequenceCore> core) : Tween(std::move(core)) {}

// The cast relies on a Sequence being built from a SequenceCore. Call it after Editable has
// returned true, which rules out a null core.
detail::SequenceCore* Sequence::seq() const { return static_cast<detail::SequenceCore*>(core_.get()); }

// Gate for the timeline edits. An empty or killed sequence is refused silently, a started one with
// a warning that names the call.
bool Sequence::Editable(const char* what) const {
    if (!core_ || !core_->active) return false;
    if (core_->started) {
        detail::TweenLogWarning(std::string("Sequence.") + what + " ignored: the sequence has started");
        return false;
    }
    return true;
}

Sequence& Sequence::Append(const Tween& t) {
    // Insert is reached only when the sequence can be edited, so the warning means that the tween
    // itself was refused.
    if (Editable("Append") && !seq()->Insert(seq()->length, t.shared()))
        detail::TweenLogWarning("Sequence.Append ignored: the tween is running or nested already");
    return *this;
}

Sequence& Sequence::Prepend(const Tween& t) {
    if (!Editable("Prepend")) return *this;
    // These checks run before ShiftAll because the shift comes before the insert: a tween refused
    // afterwards would leave an empty gap at the start.
    if (!t.core() || t.core()->parent || t.core()->started || !t.core()->active || t.core() == core_.get()) {
        detail::TweenLogWarning("Sequence.Prepend ignored: the tween is running or nested already");
        return *this;
    }
    // Room to clear at the front. A delay of 0.5, a duration of 2 and three loops give 6.5. An
    // endless tween counts as one loop, here 2.5, since its Span() is infinite and would push
    // everything else out of reach.
    const float span = t.core()->loops < 0 ? t.core()->delay + t.core()->duration : t.core()->Span();
    seq()->ShiftAll(span);
    seq()->Insert(0.0f, t.shared());
    return *this;
}

Sequence& Sequence::Join(const Tween& t) {
    if (Editable("Join") && !seq()->Insert(seq()->lastStart, t.shared()))
        detail::TweenLogWarning("Sequence.Join ignored: the tween is running or nested already");
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& t) {
    if (Editable("Insert") && !seq()->Insert(atSeconds, t.shared()))
        detail::TweenLogWarning("Sequence.Insert ignored: the tween is running or nested already");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (Editable("AppendInterval") && seconds > 0.0f) {
        seq()->length += seconds;
        // Length and duration move together: the next Append reads length, while playback runs to
        // duration. After 2 seconds of content, an interval of 0.5 puts the next tween at 2.5.
        seq()->duration = seq()->length;
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (Editable("PrependInterval") && seconds > 0.0f) seq()->ShiftAll(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (Editable("AppendCallback")) seq()->InsertCallback(seq()->length, std::move(fn));
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> fn) {
    // Nothing is shifted here, unlike in Prepend, as a callback takes no time on the timeline.
    if (Editable("PrependCallback")) seq()->InsertCallback(0.0f, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (Editable("InsertCallback")) seq()->InsertCallback(atSeconds, std::move(fn));
    return *this;
}

}  // namespace engine
