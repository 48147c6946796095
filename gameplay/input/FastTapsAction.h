#pragma once
// A meter that quick taps on correct colliders fill and that drains by itself
// between taps. Once clamped at the maximum it stays full.

#include <functional>
#include <memory>

#include "gameplay/input/BaseAction.h"
#include "gameplay/input/BaseInfo.h"

namespace AInput {

class FastTapsAction : public BaseAction {
  public:
    using Callback = std::function<void()>;
    using ColliderCallback = std::function<void(engine::Collider2D*)>;

    std::shared_ptr<BaseInfo> tappableInfo;
    ColliderCallback OnTap;
    Callback OnProgressCompleteToMax, OnProgressFallenToMin;
    float minProgress, maxProgress, progress, progressPerTap, progressRemovedPerSecond;
    bool isProgressDecreasable, isProgressTimeScalable;
    bool isProgressDecreasing = false;

    // Throws std::invalid_argument("minProgress >= maxProgress").
    explicit FastTapsAction(std::shared_ptr<BaseInfo> tappableInfo, ColliderCallback OnTap = {},
                            Callback OnProgressFallenToMin = {}, Callback OnProgressCompleteToMax = {},
                            float progressPerTap = 0.3f, float progressRemovedPerSecond = 0.35f,
                            float minProgress = 0.0f, float maxProgress = 1.0f, bool isProgressTimeScalable = true,
                            bool isProgressDecreasable = true);

    void Update() override;
};

}  // namespace AInput
