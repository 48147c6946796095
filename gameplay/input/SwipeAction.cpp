/*
 * Follows a stroke from press to recognition. A press sets _isSwiping, and drag frames then check
 * the optional collider filter and the straight distance since the press. Far enough, the stroke
 * is stopped first and then classified by Finish into the nearest of eight directions. Leaving the
 * filter or letting go early stops it without a direction.
 */
#include "gameplay/input/SwipeAction.h"

#include <algorithm>
#include <cmath>

#include "gameplay/input/BaseInputController.h"

namespace AInput {

// Order matters: GetDirection keeps the earlier entry on a tie, so 22.5 degrees is Right, not
// UpRight.
const std::array<std::pair<SwipeAction::Direction, float>, 8> SwipeAction::directionsInfo = {{
    {Direction::Right, 0.0f},
    {Direction::UpRight, 45.0f},
    {Direction::Up, 90.0f},
    {Direction::UpLeft, 135.0f},
    {Direction::Left, 180.0f},
    {Direction::DownLeft, 225.0f},
    {Direction::Down, 270.0f},
    {Direction::DownRight, 315.0f},
}};

SwipeAction::SwipeAction(Callback OnSwipeStarted_, Callback OnSwipe_, ColliderCallback OnSwipeTouchedCorrect_,
                         ColliderCallback OnSwipeTouchedUncorrect_, Callback OnSwipeStopped_,
                         DirectionCallback OnSwipedCorrect_, DirectionCallback OnSwipedUncorrect_,
                         DirectionCallback OnSwipeFinished_, float swipeRecordableDistance_,
                         std::shared_ptr<BaseInfo> swipableInfo_, std::vector<Direction> correct_,
                         std::vector<Direction> uncorrect_)
    : OnSwipeStarted(std::move(OnSwipeStarted_)), OnSwipe(std::move(OnSwipe_)),
      OnSwipeTouchedCorrect(std::move(OnSwipeTouchedCorrect_)),
      OnSwipeTouchedUncorrect(std::move(OnSwipeTouchedUncorrect_)), OnSwipeStopped(std::move(OnSwipeStopped_)),
      OnSwipedCorrect(std::move(OnSwipedCorrect_)), OnSwipedUncorrect(std::move(OnSwipedUncorrect_)),
      OnSwipeFinished(std::move(OnSwipeFinished_)), swipeRecordableDistance(swipeRecordableDistance_),
      swipableInfo(std::move(swipableInfo_)), correct(std::move(correct_)), uncorrect(std::move(uncorrect_)) {}

SwipeAction::Direction SwipeAction::GetDirection(float angle) {
    Direction best = directionsInfo[0].first;
    float bestDiff = 1e9f;
    // For 350 degrees Right is 10 away and DownRight 35, so Right wins. Negative angles work too:
    // -90 meets Down at 270 with no difference.
    for (const auto& [dir, at] : directionsInfo) {
        // Shortest way round, so Right is also met at 360 degrees.
        float diff = std::fabs(engine::math::DeltaAngle(angle, at));
        if (diff < bestDiff) {
            bestDiff = diff;
            best = dir;
        }
    }
    return best;
}

SwipeAction::Direction SwipeAction::GetDirection(engine::Vector2 v) {
    // The factor turns radians into degrees. A zero vector has angle 0 and so reads as Right.
    return GetDirection(std::atan2(v.y, v.x) * 57.29578f);
}

// The flag falls before the callback, so isSwiping() is already false inside it. This also runs
// for a completed swipe, ahead of Finish.
void SwipeAction::Stop() {
    _isSwiping = false;
    if (OnSwipeStopped) OnSwipeStopped();
}

void SwipeAction::Finish(engine::Vector2 stroke) {
    Direction d = GetDirection(stroke);
    if (OnSwipeFinished) OnSwipeFinished(d);
    auto listed = [d](const std::vector<Direction>& l) { return std::find(l.begin(), l.end(), d) != l.end(); };
    // OnSwipeFinished has already reported the direction, whatever it is. A direction in both
    // lists counts as uncorrect, and one in neither gets no further callback.
    if (listed(uncorrect)) {
        if (OnSwipedUncorrect) OnSwipedUncorrect(d);
    } else if (listed(correct)) {
        if (OnSwipedCorrect) OnSwipedCorrect(d);
    }
}

void SwipeAction::Update() {
    BaseInputController* core = inputController.get();
    if (!core) return;
    if (core->mouseDown()) {
        _isSwiping = true;
        if (OnSwipeStarted) OnSwipeStarted();
    }
    if (core->mouseDrag() && _isSwiping) {
        if (OnSwipe) OnSwipe();
        if (swipableInfo) {
            bool anyCorrect = false, anyWrong = false;
            // No early exit: each touched collider is reported, even after a wrong one.
            for (engine::Collider2D* c : core->TouchedCollidersWorld()) {
                if (swipableInfo->IsCorrect(c)) {
                    anyCorrect = true;
                    if (OnSwipeTouchedCorrect) OnSwipeTouchedCorrect(c);
                }
                if (swipableInfo->IsUncorrect(c)) {
                    anyWrong = true;
                    if (OnSwipeTouchedUncorrect) OnSwipeTouchedUncorrect(c);
                }
            }
            // Touching nothing correct, including nothing at all, ends the stroke, as does one
            // wrong collider beside a correct one.
            if (!anyCorrect || anyWrong) Stop();
        }
        // The flag is asked again because the filter may just have stopped the stroke. With the
        // default distance of 4, a drag of 3 right and 3 up measures about 4.24 and finishes as
        // UpRight.
        if (_isSwiping && core->dragDeltaVectorWorld().magnitude() >= swipeRecordableDistance) {
            Stop();
            Finish(core->dragDeltaVectorWorld());
        }
    }
    // Only strokes that fell short get here still swiping, so no direction is reported.
    if (core->mouseUp() && _isSwiping) Stop();
}

}  // namespace AInput
