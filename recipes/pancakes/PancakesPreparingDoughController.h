#pragma once
// Pancakes, sub-scene 1: flour, salt, an egg and sugar go into the bowl with
// eight taps (oil and milk take two each: lift, then pour), the camera closes
// in on the bowl and the child stirs the dough with the spoon.

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "gameplay/input/TapAction.h"
#include "recipes/RecipeSteps.h"
#include "recipes/StirDrag.h"

namespace KIV::Recipes {

class PancakesParentController;

class PancakesPreparingDoughController
    : public RecipeSubScene<PancakesPreparingDoughController, PancakesParentController> {
  public:
    static constexpr float kStirBudget = 2.0f;

    // --- Scene data
    engine::Ref<engine::Collider2D> flourCollider, saltCollider, eggCollider, sugarCollider, oilCollider,
        milkCollider, doughDragCollider;
    engine::Ref<engine::Animator> spoonAnimator, flourAnimator, bowlFlourAnimator, saltAnimator, eggAnimator,
        bowlEggAnimator, sugarAnimator, bowlSugarAnimator, oilAnimator, oilPourAnimator, milkAnimator,
        bowlDoughAnimator, bowlSpoonAnimator;
    engine::Ref<engine::GameObject> eggShadow;
    engine::Ref<engine::Camera> doughStirCamera;

    // The stir budget left (it is never reset).
    float dragStirDoughDistanceLeft() const { return _stir ? _stir->budgetLeft() : kStirBudget; }

    // Steps (also the replay script's callbacks).
    void PourFlour();
    void DropSalt();
    void DropEgg();
    void DropSugar();
    void GetOilUp();
    void PourOil();
    void GetMilkUp();
    void PourMilk();
    void FakeStirDough();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    using Tap = std::shared_ptr<AInput::TapAction>;
    // A tap on one collider: clear the input, run the step, arm the next after `wait`.
    Tap MakeTap(engine::Collider2D* collider, void (PancakesPreparingDoughController::*step)(),
                std::function<float()> wait, std::function<std::shared_ptr<AInput::BaseAction>()> next);
    static void PlayOn(const engine::Ref<engine::Animator>& animator, std::string_view state, bool enable = true);
    float L(const engine::Ref<engine::Animator>& animator, std::string_view state) const {
        return Len(animator.get(), state);
    }

    Tap _flourTap, _saltTap, _eggTap, _sugarTap, _oilUpTap, _oilPourTap, _milkUpTap, _milkPourTap;
    std::unique_ptr<StirDrag> _stir;
};

}  // namespace KIV::Recipes
