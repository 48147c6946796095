#pragma once
// Pick a scene object up, move it with the pointer and let it go. Every drop
// is a move of the object to a target position, during which either nothing
// can be taken (UnableToTakeAny) or the dropped object's collider is off
// (DraggedOffCollider).
//
// The action must be owned by a shared_ptr (as every armed action is): the
// delayed unblocking of a drop keeps it alive until it has run.

#include <functional>
#include <memory>

#include "engine/object/GameObject.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/tween/Tween.h"
#include "gameplay/input/BaseAction.h"
#include "gameplay/input/BaseInfo.h"

namespace AInput {

enum class DragType : int { Follow = 0, MoveWith = 1 };
enum class SafeDropType : int { UnableToTakeAny = 0, DraggedOffCollider = 1 };

class DragAndDropAction : public BaseAction, public std::enable_shared_from_this<DragAndDropAction> {
  public:
    using ColliderCallback = std::function<void(engine::Collider2D*)>;

    std::shared_ptr<BaseInfo> takableInfo;
    std::shared_ptr<BaseInfo> dragCollidableInfo;
    std::shared_ptr<BaseInfo> droppableInfo;
    ColliderCallback OnTaken, OnTakeFailed, OnDragged, OnDragCollided, OnDragCollideFailed, OnDropped,
        OnDropFailed;
    bool droppedOnDragCollided = false;
    bool isMovingAfterDrop = true;
    SafeDropType safeDropType = SafeDropType::UnableToTakeAny;
    DragType dragType = DragType::MoveWith;
    float followSpeed = 0.5f;  // per second of real time
    float dropDuration = 0.5f;  // seconds of game time

    explicit DragAndDropAction(std::shared_ptr<BaseInfo> takableInfo, std::shared_ptr<BaseInfo> dragCollidableInfo = {},
                               std::shared_ptr<BaseInfo> droppableInfo = {}, ColliderCallback OnTaken = {},
                               ColliderCallback OnTakeFailed = {}, ColliderCallback OnDragged = {},
                               ColliderCallback OnDragCollided = {}, ColliderCallback OnDragCollideFailed = {},
                               ColliderCallback OnDropped = {}, ColliderCallback OnDropFailed = {},
                               bool droppedOnDragCollided = false, bool isMovingAfterDrop = true,
                               SafeDropType safeDropType = SafeDropType::UnableToTakeAny,
                               DragType dragType = DragType::MoveWith, float followSpeed = 0.5f,
                               float dropDuration = 0.5f);

    bool canTake() const { return canTake_; }
    engine::GameObject* draggableObject() const { return draggableObject_.get(); }
    engine::Collider2D* takenObjectCollider() const { return takenObjectCollider_.get(); }
    engine::Vector3 startPosition() const { return startPosition_; }

    void Update() override;
    // Ends the current hold as a drop onto `position` (none when nothing is held).
    engine::Tween DropDraggableTo(engine::Collider2D* collider, engine::Vector3 position, float duration);

  private:
    void Take();
    void Drag();
    void Release();
    void ForgetHold();
    bool Holding() const;

    bool canTake_ = true;
    engine::Ref<engine::GameObject> draggableObject_;
    engine::Ref<engine::Collider2D> takenObjectCollider_;
    engine::Vector3 startPosition_{};
};

}  // namespace AInput
