/*
 * Turns pointer travel during a drag into animation progress and a shrinking budget. The
 * constructor wires the drag action's callbacks to the settings, and a held frame goes through
 * Advance, which scrubs the clips and calls Spend once the budget is used up. The static
 * Decoration builders are independent of that state and just return a configured action.
 */
#include "recipes/StirDrag.h"

#include <cmath>

#include "core/EMath.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"

namespace KIV::Recipes {

using AInput::DragAndDropAction;

// settings_ is declared before budgetLeft_, so it is already filled when the budget is read from
// it; the moved-from parameter must not be used here.
StirDrag::StirDrag(Settings settings) : settings_(std::move(settings)), budgetLeft_(settings_.budget) {
    auto take = std::make_shared<AInput::CollidersInfo>(settings_.collider, nullptr);
    action_ = std::make_shared<DragAndDropAction>(take);
    action_->dragType = AInput::DragType::MoveWith;
    action_->followSpeed = 0.5f;
    action_->safeDropType = AInput::SafeDropType::UnableToTakeAny;
    action_->isMovingAfterDrop = true;
    action_->dropDuration = 0.0f;
    action_->OnTaken = [this](engine::Collider2D*) {
        if (settings_.onTaken) settings_.onTaken();
    };
    action_->OnDragged = [this](engine::Collider2D*) {
        // Without a mouseDeltaWorld function the travel is zero: onFrame still runs, but nothing
        // is spent.
        Advance(settings_.mouseDeltaWorld ? settings_.mouseDeltaWorld() : engine::Vector2{});
    };
    action_->OnDropped = [this](engine::Collider2D*) {
        if (settings_.onDropped) settings_.onDropped();
    };
}

void StirDrag::Advance(engine::Vector2 delta) {
    if (spent_) return;
    // A delta of (3, 4) is 5 units long and gives 0.25, so a budget of 3 lasts 60 units of travel
    // and a budget of 2 lasts 40.
    float d = kProgressPerUnit * std::sqrt(delta.x * delta.x + delta.y * delta.y);
    budgetLeft_ -= d;
    if (auto* stir = settings_.stirAnimator) {
        float now = stir->GetCurrentAnimatorStateInfo(0).normalizedTime;
        stir->Play(settings_.stirState, 0, Extensions::EMath::Cycled(now + d, 0.0f, 1.0f));
    }
    if (auto* bowl = settings_.bowlAnimator) bowl->Play(settings_.bowlState, 0, 1.0f - budgetLeft_ / 3.0f);
    if (settings_.onFrame) settings_.onFrame();
    // Checked after onFrame, so a budget set from that callback already counts in this frame.
    if (budgetLeft_ <= 0.0f) Spend();
}

void StirDrag::Spend() {
    // Set before anything else, so an Advance reached from the drop or from onSpent returns at
    // once and the handover happens a single time.
    spent_ = true;
    // Clearing must come before onSpent, or it would wipe the action the recipe arms there.
    AInput::AInputMain::ClearActions();
    action_->DropDraggableTo(nullptr, action_->startPosition(), action_->dropDuration);
    if (settings_.onSpent) settings_.onSpent();
}

std::shared_ptr<DragAndDropAction> StirDrag::Decoration(engine::Collider2D* decoration, engine::Collider2D* target,
                                                        DragAndDropAction::ColliderCallback onDropped) {
    return Decoration(std::vector<engine::Collider2D*>{decoration}, std::vector<engine::Collider2D*>{target},
                      std::move(onDropped));
}

std::shared_ptr<DragAndDropAction> StirDrag::Decoration(const std::vector<engine::Collider2D*>& decorations,
                                                        const std::vector<engine::Collider2D*>& targets,
                                                        DragAndDropAction::ColliderCallback onDropped) {
    auto none = std::vector<engine::Collider2D*>{};
    auto action = std::make_shared<DragAndDropAction>(std::make_shared<AInput::CollidersInfo>(decorations, none),
                                                      nullptr, std::make_shared<AInput::CollidersInfo>(targets, none));
    action->dragType = AInput::DragType::MoveWith;
    action->followSpeed = 0.5f;
    action->safeDropType = AInput::SafeDropType::DraggedOffCollider;
    action->isMovingAfterDrop = false;
    action->dropDuration = 0.5f;
    action->OnDropped = std::move(onDropped);
    return action;
}

}  // namespace KIV::Recipes
