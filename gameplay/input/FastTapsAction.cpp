/*
 * Runs a progress meter from pointer presses. In Update a press on a correct collider adds a fixed
 * step and switches the drain on; the drain then lowers progress each frame until it falls below
 * the minimum. Reaching either end clamps progress, clears the shared isProgressDecreasing flag
 * and fires that end's callback.
 */
#include "gameplay/input/FastTapsAction.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "gameplay/input/BaseInputController.h"

namespace AInput {

FastTapsAction::FastTapsAction(std::shared_ptr<BaseInfo> tappableInfo_, ColliderCallback OnTap_,
                               Callback OnProgressFallenToMin_, Callback OnProgressCompleteToMax_,
                               float progressPerTap_, float progressRemovedPerSecond_, float minProgress_,
                               float maxProgress_, bool isProgressTimeScalable_, bool isProgressDecreasable_)
    : tappableInfo(std::move(tappableInfo_)), OnTap(std::move(OnTap_)),
      OnProgressCompleteToMax(std::move(OnProgressCompleteToMax_)),
      OnProgressFallenToMin(std::move(OnProgressFallenToMin_)), minProgress(minProgress_),
      maxProgress(maxProgress_), progress(minProgress_), progressPerTap(progressPerTap_),
      progressRemovedPerSecond(progressRemovedPerSecond_), isProgressDecreasable(isProgressDecreasable_),
      isProgressTimeScalable(isProgressTimeScalable_) {
    // Written as a negated less-than so that NaN bounds are refused along with equal or reversed
    // ones.
    if (!(minProgress < maxProgress)) throw std::invalid_argument("minProgress >= maxProgress");
    if (OnProgressFallenToMin && !isProgressDecreasable)
        engine::Log::Warning("OnProgressFallenToMin action is being listened, but progress isn't decreasable.");
}

void FastTapsAction::Update() {
    BaseInputController* core = inputController.get();
    if (!core) return;
    if (core->mouseDown()) {
        if (progress < maxProgress && tappableInfo) {
            for (engine::Collider2D* c : core->TouchedCollidersWorld()) {
                // Colliders that don't match are passed over, and the break below lets one press
                // count once however many correct colliders overlap.
                if (!tappableInfo->IsCorrect(c)) continue;
                // Called before the step is added, so the callback still sees the old progress.
                if (OnTap) OnTap(c);
                if (isProgressDecreasable) isProgressDecreasing = true;
                progress += progressPerTap;
                break;
            }
        }
        // Strictly above: a tap that lands exactly on the maximum does not complete the meter.
        if (progress > maxProgress) {
            progress = maxProgress;
            // Stops the drain before this frame's drain step below, which is what keeps a
            // completed meter full.
            isProgressDecreasing = false;
            if (OnProgressCompleteToMax) OnProgressCompleteToMax();
        }
    }
    if (isProgressDecreasing) {
        float dt = isProgressTimeScalable ? engine::Time::deltaTime() : engine::Time::unscaledDeltaTime();
        // With 0.35 per second and a 0.02 s frame this takes off 0.007. It also runs in the frame
        // of the tap itself.
        progress -= progressRemovedPerSecond * dt;
        if (progress < minProgress) {
            progress = minProgress;
            // Clearing the flag makes the callback fire once per fall; the next counted tap starts
            // the drain again.
            isProgressDecreasing = false;
            if (OnProgressFallenToMin) OnProgressFallenToMin();
        }
    }
}

}  // namespace AInput
