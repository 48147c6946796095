#pragma once
// The omelette: four taps (oil, egg, salt, pan) and the plate close-up. Each
// step clears the input, plays its clips and, when they are over, sets the
// next state, says the next phrase and arms the next tap (live play only). In
// the replay four ketchup drops land on the omelette before the end.

#include <memory>

#include "core/Enum.h"
#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/tasks/Routine.h"
#include "gameplay/input/TapAction.h"
#include "gameplay/visual/LiquidNew.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

KIV_ENUM(CookingOmeletteState, int, TakeOil = 0, TakeEgg = 1, TakeSalt = 2, TakePan = 3, DrawSauce = 4)

class CookingOmeletteController : public RecipeScene<CookingOmeletteController, CookingOmeletteState> {
    using Base = RecipeScene<CookingOmeletteController, CookingOmeletteState>;

  public:
    // Scene data.
    engine::Ref<engine::Collider2D> _oilCollider, _eggCollider, _saltCollider, _panCollider;
    engine::Ref<engine::Animator> _oilItselfAnimator;
    engine::Ref<engine::GameObject> _eggOnPan, _eggOnPlate;
    engine::Ref<engine::Animator> _wumpiDadAnimator;
    engine::Ref<engine::GameObject> _endOmeletteCanvas;
    LiquidNew liquid;

    // Found at creation: the animators on the colliders' objects and on the pan's child "прп".
    engine::Ref<engine::Animator> _oilBottleAnimator, _eggAnimator, _saltAnimator, _panAnimator, _eggOnPanAnimator;
    std::shared_ptr<AInput::TapAction> _tapOnOil, _tapOnEgg, _tapOnSalt, _tapOnPan;

    void TakeOil();
    void TakeEgg();
    void TakeSalt();
    void TakePan();
    // Replay only: one ketchup drop near the plate's touch collider.
    void DropRandomKetchup() { liquid.DropRandom(); }
    void ActivateEndMenu() { Base::ActivateEndMenu(VideoType::Eggs); }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    std::shared_ptr<AInput::TapAction> TapOn(engine::Collider2D* collider, void (CookingOmeletteController::*step)());
    void OnKetchupComplete();
    engine::Routine EndAfter(float seconds);
    void Keep(engine::Tween tween) { destroyableTweens.push(std::move(tween)); }
};

}  // namespace KIV::Recipes
