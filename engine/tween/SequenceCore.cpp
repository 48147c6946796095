/*
 * Plays nested tweens and callbacks from one timeline position. Insertion keeps children_ sorted
 * and the length up to date; Apply and OnLoopBoundary then both move the timeline through PlaceAt,
 * which compares the new position with cursor_ to choose the direction. The fired flags stop a
 * callback from repeating within a loop and are cleared at the loop boundary.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>

namespace engine::detail {

bool SequenceCore::Insert(float at, const std::shared_ptr<TweenCore>& t) {
    if (!t || t.get() == this || t->parent || t->started || !t->active) return false;
    if (at < 0.0f) at = 0.0f;
    // The loop count is settled before Recompute asks the child for its Span(), which feeds the
    // sequence length.
    if (t->loops < 0) {
        TweenLogWarning("An endless tween can't be nested in a sequence; it plays one loop");
        t->loops = 1;
    }
    t->parent = this;
    Child c;
    c.at = at;
    c.tween = t;
    // Keep the list sorted by start time, ties in insertion order.
    auto it = std::upper_bound(children_.begin(), children_.end(), at,
                               [](float v, const Child& ch) { return v < ch.at; });
    children_.insert(it, std::move(c));
    lastStart = at;
    Recompute();
    return true;
}

// Leaves lastStart alone, so a later Join still lines up with the last tween and not with a
// callback.
void SequenceCore::InsertCallback(float at, std::function<void()> fn) {
    if (at < 0.0f) at = 0.0f;
    Child c;
    c.at = at;
    c.callback = std::move(fn);
    auto it = std::upper_bound(children_.begin(), children_.end(), at,
                               [](float v, const Child& ch) { return v < ch.at; });
    children_.insert(it, std::move(c));
    Recompute();
}

void SequenceCore::ShiftAll(float by) {
    for (Child& c : children_) c.at += by;
    lastStart += by;
    Recompute();
    // Covers a sequence without children: shifting it by 2 makes it 2 seconds long, though
    // Recompute finds no end to measure.
    length = std::max(length, by);
    duration = length;
}

// The length only grows here, so a length already reaching past the last child is kept. Callbacks
// count as taking no time.
void SequenceCore::Recompute() {
    float end = 0.0f;
    for (const Child& c : children_) end = std::max(end, c.at + (c.tween ? c.tween->Span() : 0.0f));
    length = std::max(length, end);
    duration = length;
}

void SequenceCore::Drop() {
    TweenCore::Drop();
    for (Child& c : children_)
        if (c.tween) c.tween->Drop();
}

void SequenceCore::Apply(float e, int /*loopIndex*/) { PlaceAt(e * duration); }

void SequenceCore::OnLoopBoundary(int finishedLoop) {
    // In a yoyo, loop 0 ends at duration and loop 1 ends at 0. Placing the children exactly there
    // finishes what the last frame fell short of.
    const bool backwards = loopType == LoopType::Yoyo && (finishedLoop % 2) == 1;
    PlaceAt(backwards ? 0.0f : duration);
    if (loopType != LoopType::Yoyo) {
        // Rewind for the next loop without firing the callbacks on the way back.
        for (Child& c : children_) c.fired = true;
        PlaceAt(0.0f);
    }
    for (Child& c : children_) c.fired = false;
}

// Forward runs in list order and backward in reverse, so when children overlap on one property the
// earliest has the last word on a rewind. An equal position counts as forward, which lets a
// callback at 0 fire on the first placement.
void SequenceCore::PlaceAt(float p) {
    if (p >= cursor_) {
        for (size_t i = 0; i < children_.size() && active; ++i) {
            Child& c = children_[i];
            if (c.at > p) break;
            if (!c.tween) {
                if (!c.fired) {
                    c.fired = true;
                    Fire(c.callback, "sequence");
                }
                continue;
            }
            // This copy keeps the child alive while GotoFull runs.
            const std::shared_ptr<TweenCore> t = c.tween;
            if (!t->active || t->complete) continue;
            if (t->TargetGone()) {
                t->Drop();
                continue;
            }
            const float local = p - c.at;
            // A child stays untouched until its own delay has passed. One placed at 1 with delay
            // 0.5 is sent to 0.5 when p is 2.
            if (local < t->delay) continue;
            t->GotoFull(local - t->delay, true);
        }
    } else {
        for (size_t i = children_.size(); i-- > 0 && active;) {
            Child& c = children_[i];
            if (!c.tween) {
                if (!c.fired && p <= c.at) {
                    c.fired = true;
                    Fire(c.callback, "sequence");
                }
                continue;
            }
            const std::shared_ptr<TweenCore> t = c.tween;
            if (!t->active || !t->started) continue;
            // Going back, p has not yet re-entered this child, so it keeps its end state.
            if (c.at + t->Span() < p) continue;
            // Already rewound to its start; nothing left to undo.
            if (t->fullPosition <= 0.0f && !t->complete) continue;
            if (t->TargetGone()) {
                t->Drop();
                continue;
            }
            // Clamped so that a step past the child's beginning still puts it exactly at its
            // start.
            const float local = std::max(0.0f, p - c.at - t->delay);
            t->GotoFull(local, true);
        }
    }
    cursor_ = p;
}

}  // namespace engine::detail
