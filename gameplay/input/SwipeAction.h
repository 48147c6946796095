#pragma once
// A stroke in one of eight directions, recognised once the pointer has moved
// far enough in a straight line since the press; with a filter, only while the
// pointer stays on correct colliders.

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object/Math.h"
#include "gameplay/input/BaseAction.h"
#include "gameplay/input/BaseInfo.h"

namespace AInput {

class SwipeAction : public BaseAction {
  public:
    enum class Direction : int { Right = 0, UpRight = 1, Up = 2, UpLeft = 3, Left = 4, DownLeft = 5, Down = 6, DownRight = 7 };
    using Callback = std::function<void()>;
    using ColliderCallback = std::function<void(engine::Collider2D*)>;
    using DirectionCallback = std::function<void(Direction)>;

    // The angle of each direction in degrees, in listing order.
    static const std::array<std::pair<Direction, float>, 8> directionsInfo;

    Callback OnSwipeStarted, OnSwipe;
    ColliderCallback OnSwipeTouchedCorrect, OnSwipeTouchedUncorrect;
    Callback OnSwipeStopped;
    DirectionCallback OnSwipedCorrect, OnSwipedUncorrect, OnSwipeFinished;
    float swipeRecordableDistance = 4.0f;  // world units
    std::shared_ptr<BaseInfo> swipableInfo;
    std::vector<Direction> correct, uncorrect;

    explicit SwipeAction(Callback OnSwipeStarted = {}, Callback OnSwipe = {},
                         ColliderCallback OnSwipeTouchedCorrect = {}, ColliderCallback OnSwipeTouchedUncorrect = {},
                         Callback OnSwipeStopped = {}, DirectionCallback OnSwipedCorrect = {},
                         DirectionCallback OnSwipedUncorrect = {}, DirectionCallback OnSwipeFinished = {},
                         float swipeRecordableDistance = 4.0f, std::shared_ptr<BaseInfo> swipableInfo = {},
                         std::vector<Direction> correct = {}, std::vector<Direction> uncorrect = {});

    bool isSwiping() const { return _isSwiping; }

    // The nearest direction; a tie goes to the one listed first.
    static Direction GetDirection(float angleDegrees);
    static Direction GetDirection(engine::Vector2 vector);

    void Update() override;

  private:
    void Stop();
    void Finish(engine::Vector2 stroke);
    bool _isSwiping = false;
};

}  // namespace AInput
