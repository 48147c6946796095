#pragma once
// The stir: the child drags the spoon (or sieve) around and every held frame
// scrubs the stir clip forward by the pointer's travel, spending a budget; a
// spent budget puts the spoon back at once and hands over to the recipe.
// Also the decoration drag's settings, the other family of recipe drags.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "gameplay/input/DragAndDropAction.h"

namespace KIV::Recipes {

class StirDrag {
  public:
    // Travel in world units times this is the stir progress of a frame.
    static constexpr float kProgressPerUnit = 0.05f;
    static constexpr float kDefaultBudget = 3.0f;

    struct Settings {
        engine::Collider2D* collider = nullptr;
        float budget = kDefaultBudget;  // 2 for the pancake dough
        engine::Animator* stirAnimator = nullptr;
        std::string stirState;
        // Optional: the bowl's content follows the stir at 1 - left / 3.
        engine::Animator* bowlAnimator = nullptr;
        std::string bowlState;
        // The pointer's world movement of this frame (the controller's GetMouseDeltaWorld).
        std::function<engine::Vector2()> mouseDeltaWorld;
        std::function<void()> onTaken;
        // Every held frame, after the scrub and before a spent budget hands over.
        std::function<void()> onFrame;
        // After the spoon is back: the recipe's continuation.
        std::function<void()> onSpent;
        std::function<void()> onDropped;
    };

    explicit StirDrag(Settings settings);
    // The action's callbacks point here.
    StirDrag(const StirDrag&) = delete;
    StirDrag& operator=(const StirDrag&) = delete;

    const std::shared_ptr<AInput::DragAndDropAction>& action() const { return action_; }
    float budgetLeft() const { return budgetLeft_; }
    void budgetLeft(float left) { budgetLeft_ = left; }
    bool spent() const { return spent_; }

    // One held frame with this much pointer travel (what OnDragged runs).
    void Advance(engine::Vector2 delta);

    // The decoration family: dropped onto the target over 0.5 s, the dragged
    // collider off while it drops, and no sliding on after the drop.
    static std::shared_ptr<AInput::DragAndDropAction> Decoration(
        engine::Collider2D* decoration, engine::Collider2D* target,
        AInput::DragAndDropAction::ColliderCallback onDropped);
    // The same over lists: any of the decorations onto any of the targets.
    static std::shared_ptr<AInput::DragAndDropAction> Decoration(
        const std::vector<engine::Collider2D*>& decorations, const std::vector<engine::Collider2D*>& targets,
        AInput::DragAndDropAction::ColliderCallback onDropped);

  private:
    void Spend();

    Settings settings_;
    std::shared_ptr<AInput::DragAndDropAction> action_;
    float budgetLeft_ = kDefaultBudget;
    bool spent_ = false;
};

}  // namespace KIV::Recipes
