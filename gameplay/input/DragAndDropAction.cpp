/*
 * Carries one object at a time from press to release. Each Update looks at the controller's down,
 * drag and up flags in that order and takes, moves or releases accordingly. The steps share one
 * hold: the object, its collider and the position it was taken from. Drag and Release both end a
 * hold through DropDraggableTo, which reports the drop, guards against an immediate retake, clears
 * the hold and starts the closing move.
 */
#include "gameplay/input/DragAndDropAction.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/object/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "gameplay/input/BaseInputController.h"

namespace AInput {

DragAndDropAction::DragAndDropAction(std::shared_ptr<BaseInfo> takableInfo_, std::shared_ptr<BaseInfo> dragCollidableInfo_,
                                     std::shared_ptr<BaseInfo> droppableInfo_, ColliderCallback OnTaken_,
                                     ColliderCallback OnTakeFailed_, ColliderCallback OnDragged_,
                                     ColliderCallback OnDragCollided_, ColliderCallback OnDragCollideFailed_,
                                     ColliderCallback OnDropped_, ColliderCallback OnDropFailed_,
                                     bool droppedOnDragCollided_, bool isMovingAfterDrop_,
                                     SafeDropType safeDropType_, DragType dragType_, float followSpeed_,
                                     float dropDuration_)
    : takableInfo(std::move(takableInfo_)), dragCollidableInfo(std::move(dragCollidableInfo_)),
      droppableInfo(std::move(droppableInfo_)), OnTaken(std::move(OnTaken_)), OnTakeFailed(std::move(OnTakeFailed_)),
      OnDragged(std::move(OnDragged_)), OnDragCollided(std::move(OnDragCollided_)),
      OnDragCollideFailed(std::move(OnDragCollideFailed_)), OnDropped(std::move(OnDropped_)),
      OnDropFailed(std::move(OnDropFailed_)), droppedOnDragCollided(droppedOnDragCollided_),
      isMovingAfterDrop(isMovingAfterDrop_), safeDropType(safeDropType_), dragType(dragType_),
      followSpeed(followSpeed_), dropDuration(dropDuration_) {}

namespace {
void Call(const DragAndDropAction::ColliderCallback& fn, engine::Collider2D* c) {
    if (fn) fn(c);
}
}  // namespace

// An object already marked for destruction counts as not held, even while the reference to it
// still resolves.
bool DragAndDropAction::Holding() const {
    engine::GameObject* go = draggableObject_.get();
    return go && !go->destroyPending();
}

// Also zeroes the start position, so a drop has to have its target copied before this runs;
// DropDraggableTo takes its position by value for that.
void DragAndDropAction::ForgetHold() {
    draggableObject_ = nullptr;
    takenObjectCollider_ = nullptr;
    startPosition_ = {};
}

void DragAndDropAction::Update() {
    BaseInputController* core = inputController.get();
    if (!core) return;
    // A held object destroyed by someone else ends the hold; it is not touched again.
    if (draggableObject_.expired() || (draggableObject_ && draggableObject_->destroyPending())) ForgetHold();
    // Separate checks rather than an else chain: a press and a release seen in the same frame both
    // take effect. Holding() is asked anew before each step because Drag can already have dropped
    // the object.
    if (core->mouseDown() && canTake_) Take();
    if (core->mouseDrag() && Holding()) Drag();
    if (core->mouseUp() && Holding()) Release();
}

void DragAndDropAction::Take() {
    if (!takableInfo) return;
    // The first collider the filter recognises decides. An uncorrect one ahead of a correct one
    // fails the take, and one that is neither is passed over.
    for (engine::Collider2D* c : inputController->TouchedCollidersWorld()) {
        if (takableInfo->IsCorrect(c)) {
            // Runs before the hold is recorded, so draggableObject() does not show the new object
            // yet. The callback must leave the collider alive, since its object is read next.
            Call(OnTaken, c);
            engine::GameObject* go = c->gameObject();
            draggableObject_ = go;
            takenObjectCollider_ = go->GetComponent<engine::Collider2D>();
            // Kept as the return target for failed or unmatched drops.
            startPosition_ = go->transform()->position();
            return;
        }
        if (takableInfo->IsUncorrect(c)) {
            Call(OnTakeFailed, c);
            return;
        }
    }
}

void DragAndDropAction::Drag() {
    BaseInputController& core = *inputController;
    engine::Transform* t = draggableObject_->transform();
    switch (dragType) {
        case DragType::MoveWith: {
            // Adding the pointer's movement keeps the grip offset: an object taken 0.3 left of the
            // pointer stays 0.3 left of it. Depth is untouched.
            engine::Vector2 d = core.currentDragDeltaVectorWorld();
            t->SetPosition(t->position() + engine::Vector3{d.x, d.y, 0.0f});
            break;
        }
        case DragType::Follow: {
            // Share of the remaining distance covered this frame: followSpeed 0.5 at 0.02 s gives
            // 0.01, or one percent. The clamp stops a long frame from overshooting the pointer.
            // Unscaled time keeps the object following while game time is slowed.
            float k = engine::math::Clamp01(followSpeed * engine::Time::unscaledDeltaTime());
            engine::Vector2 m = core.currMouseWorldPos().value_or(engine::Vector2{});
            engine::Vector3 p = t->position();
            engine::Vector3 to{m.x, m.y, 0.0f};
            t->SetPosition(p + (to - p) * k);
            break;
        }
        default:
            throw std::invalid_argument("Drag type unrecognized");
    }
    Call(OnDragged, takenObjectCollider_.get());
    if (!dragCollidableInfo) return;
    // The held collider is left out, as it normally lies under the pointer and could match the
    // filter itself. As in Take, the first recognised collider ends the walk.
    for (engine::Collider2D* c : core.TouchedCollidersWorldExcept(takenObjectCollider_.get())) {
        if (dragCollidableInfo->IsCorrect(c)) {
            Call(OnDragCollided, c);
            if (droppedOnDragCollided) DropDraggableTo(c, c->transform()->position(), dropDuration);
            return;
        }
        if (dragCollidableInfo->IsUncorrect(c)) {
            Call(OnDragCollideFailed, c);
            // A wrong collider sends the object home, while a correct one above draws it to its
            // own position.
            if (droppedOnDragCollided) DropDraggableTo(c, startPosition_, dropDuration);
            return;
        }
    }
}

void DragAndDropAction::Release() {
    // Without a drop filter no target can accept the object, so each release returns it.
    if (!droppableInfo) {
        DropDraggableTo(nullptr, startPosition_, dropDuration);
        return;
    }
    for (engine::Collider2D* c : inputController->TouchedCollidersWorldExcept(takenObjectCollider_.get())) {
        if (droppableInfo->IsCorrect(c)) {
            // Either the object glides onto the target, or it stays where it was let go. In the
            // second case the zero duration also shortens the retake guard to nothing.
            if (isMovingAfterDrop)
                DropDraggableTo(c, c->transform()->position(), dropDuration);
            else
                DropDraggableTo(c, draggableObject_->transform()->position(), 0.0f);
            return;
        }
        if (droppableInfo->IsUncorrect(c)) {
            // OnDropped still follows from DropDraggableTo with this same collider, so a listener
            // to both hears a failed drop twice.
            Call(OnDropFailed, c);
            DropDraggableTo(c, startPosition_, dropDuration);
            return;
        }
    }
    DropDraggableTo(nullptr, startPosition_, dropDuration);
}

engine::Tween DragAndDropAction::DropDraggableTo(engine::Collider2D* collider, engine::Vector3 position,
                                                 float duration) {
    // A callback may have ended the hold before its caller gets here; the second drop then only
    // logs and returns an empty tween.
    if (!Holding()) {
        engine::Log::Error("No draggable object.");
        return {};
    }
    // A reference of its own, because ForgetHold clears the member before the move starts.
    engine::Ref<engine::Transform> moved = draggableObject_->transform();
    // The hold is still set here, so the callback can read the object and its start position.
    Call(OnDropped, collider);
    switch (safeDropType) {
        case SafeDropType::DraggedOffCollider: {
            // The delayed call holds its own reference, and looks it up again when it fires
            // because the collider may be gone by then. Other objects stay takable meanwhile.
            engine::Ref<engine::Collider2D> off = takenObjectCollider_;
            if (off) off->SetEnabled(false);
            engine::Tweens::DelayedCall(duration, [off] {
                if (engine::Collider2D* c = off.get()) c->SetEnabled(true);
            });
            break;
        }
        case SafeDropType::UnableToTakeAny: {
            canTake_ = false;
            // Shares ownership, so the unblocking never writes into a freed action.
            engine::Tweens::DelayedCall(duration, [self = shared_from_this()] { self->canTake_ = true; });
            break;
        }
        default:
            throw std::invalid_argument("Safe drop type unrecognized.");
    }
    ForgetHold();
    // The OnDropped callback may have destroyed the object, which leaves nothing to move.
    if (!moved) return {};
    return engine::tweens::Move(moved.get(), position, duration);
}

}  // namespace AInput
