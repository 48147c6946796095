/*
 * Turns the state of mouse button 0 into pointer positions and drag totals, then lets the armed
 * actions act on them. The order within a frame matters: positions and totals first, then IUpdate
 * and the actions, and the reset on release last. After a release the positions are empty, and the
 * touch queries and deltas answer with nothing or zero. Actions are held weakly, and dead entries
 * are dropped after each run.
 */
#include "gameplay/input/BaseInputController.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Camera.h"

namespace AInput {

void BaseInputController::ReadPointer(const engine::Camera& camera) {
    engine::Vector2 screen = engine::Input::pointerPosition();
    engine::Vector3 world = camera.ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    currMouseScreenPos_ = screen;
    currMouseWorldPos_ = engine::Vector2{world.x, world.y};
}

void BaseInputController::Update() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;  // the whole frame is skipped, flags included
    mouseDown_ = engine::Input::GetMouseButtonDown(0);
    mouseDrag_ = engine::Input::GetMouseButton(0);
    mouseUp_ = engine::Input::GetMouseButtonUp(0);
    // On a press the drag branch below copies this fresh reading as the previous position, so a
    // position left from before cannot cause a jump.
    if (mouseDown_) ReadPointer(*camera);
    if (mouseDrag_) {
        prevMouseScreenPos_ = currMouseScreenPos_;
        prevMouseWorldPos_ = currMouseWorldPos_;
        ReadPointer(*camera);
        currentDragDeltaVectorScreen_ = GetMouseDeltaScreen();
        currentDragDeltaVectorWorld_ = GetMouseDeltaWorld();
        dragDeltaVectorWorld_ += currentDragDeltaVectorWorld_;
        dragDeltaVectorScreen_ += currentDragDeltaVectorScreen_;
        // The lengths add up the path, the vectors the net shift: 3 units right and 3 back give a
        // vector of 0 but a length of 6.
        dragDeltaLengthScreen_ += currentDragDeltaVectorScreen_.magnitude();
        dragDeltaLengthWorld_ += currentDragDeltaVectorWorld_.magnitude();
    }
    IUpdate();
    RunActions();
    // After the actions, so they still see the last positions in the release frame.
    if (mouseUp_) {
        prevMouseScreenPos_.reset();
        currMouseScreenPos_.reset();
        prevMouseWorldPos_.reset();
        currMouseWorldPos_.reset();
        dragDeltaVectorWorld_ = {};
        dragDeltaVectorScreen_ = {};
        dragDeltaLengthWorld_ = 0.0f;
        dragDeltaLengthScreen_ = 0.0f;
    }
}

void BaseInputController::RunActions() {
    // Callbacks may clear or re-arm the list: visit at most the entries there
    // were, and stop once the position falls outside the list.
    const std::size_t n = currentActions_.size();
    // With 3 entries at the start, one appended by a callback lands at index 3 and first runs in
    // the next frame.
    for (std::size_t i = 0; i < n && i < currentActions_.size(); ++i) {
        // The shared pointer keeps the action alive through its own step, even if a callback drops
        // the owner's last reference.
        std::shared_ptr<BaseAction> action = currentActions_[i].lock();
        if (!action) continue;
        // A failing action ends its own step; the others and the release clean-up still run.
        try {
            action->Update();
        } catch (const std::exception& e) {
            engine::Log::Exception(e, "BaseInputController");
        }
    }
    // Done after the loop, so that entries do not shift while they are being visited by index.
    std::erase_if(currentActions_, [](const std::weak_ptr<BaseAction>& a) { return a.expired(); });
}

std::vector<engine::Collider2D*> BaseInputController::TouchedCollidersWorld() const {
    if (!currMouseWorldPos_) return {};
    return engine::Physics2D::OverlapPointAll(*currMouseWorldPos_);
}

std::vector<engine::Collider2D*> BaseInputController::TouchedCollidersWorldExcept(
    const engine::Collider2D* skip) const {
    std::vector<engine::Collider2D*> hits = TouchedCollidersWorld();
    if (skip) std::erase(hits, skip);
    return hits;
}

engine::Collider2D* BaseInputController::TouchedColliderWorld() const {
    if (!currMouseWorldPos_) return nullptr;
    return engine::Physics2D::OverlapPoint(*currMouseWorldPos_);
}

// Looks at all colliders under the pointer, so one covered by another still counts, which
// TouchedColliderWorld alone would not tell.
bool BaseInputController::IsTouchingColliderWorld(const engine::Collider2D* collider) const {
    auto hits = TouchedCollidersWorld();
    return std::find(hits.begin(), hits.end(), collider) != hits.end();
}

engine::Vector2 BaseInputController::GetMouseDeltaWorld() const {
    // A missing position gives a zero delta, so a drag adds nothing until there are two readings
    // to compare.
    if (!prevMouseWorldPos_ || !currMouseWorldPos_) return {};
    return *currMouseWorldPos_ - *prevMouseWorldPos_;
}

engine::Vector2 BaseInputController::GetMouseDeltaScreen() const {
    if (!prevMouseScreenPos_ || !currMouseScreenPos_) return {};
    return *currMouseScreenPos_ - *prevMouseScreenPos_;
}

}  // namespace AInput
