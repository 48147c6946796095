#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine::detail {

// A timeline of nested tweens and callbacks. Children are placed at a time
// from the sequence's start and driven by the sequence's position; they are
// kept sorted by that time (ties in insertion order), so a long frame that
// skips over several children still plays them in order.
class SequenceCore final : public TweenCore {
  public:
    struct Child {
        float at = 0.0f;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
        bool fired = false;  // callback fired in the current loop
    };

    SequenceCore() { ease = Ease::Linear; }

    // Adds `t` at `at` seconds; false when it can't be nested (running
    // already, nested elsewhere, or the sequence itself).
    bool Insert(float at, const std::shared_ptr<TweenCore>& t);
    void InsertCallback(float at, std::function<void()> fn);
    // Shifts everything right by `by` seconds.
    void ShiftAll(float by);

    // End of the timeline; also where the next Append goes.
    float length = 0.0f;
    // Start of the last appended or inserted tween; where Join puts one.
    float lastStart = 0.0f;

    bool IsSequence() const override { return true; }
    void Drop() override;

    const std::vector<Child>& children() const { return children_; }

  protected:
    void CaptureStart() override {}
    void Apply(float e, int loopIndex) override;
    void OnLoopBoundary(int finishedLoop) override;

  private:
    void PlaceAt(float p);
    void Recompute();

    std::vector<Child> children_;
    float cursor_ = 0.0f;  // the position children were last moved to
};

}  // namespace engine::detail
