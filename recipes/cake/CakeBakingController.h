#pragma once
// The cake's baking: the batter poured into the round tin, the tin into the
// oven, and the oven timer set to 30:00; two seconds after the start tap the
// parent switches to decorating.

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "gameplay/input/TapAction.h"
#include "recipes/KitchenTimer.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

class CakeParentController;

enum class CakeBakingState : int { Default = 0 };

class CakeBakingController : public RecipeSubScene<CakeBakingController, CakeParentController, CakeBakingState> {
  public:
    CakeBakingController();

    // --- Scene data
    engine::Ref<engine::Collider2D> bowlDoughCollider, bowlBakingCollider;
    engine::Ref<engine::Animator> bowlDoughAnimator, bowlBakingDoughAnimator, bowlBakingAnimator, doorAnimator;
    std::vector<engine::Ref<engine::GameObject>> readyCupcakes;
    KitchenTimer timer;

    std::string bowlPourDoughAnim = "miskakformetort";
    std::string bowlDoughPourAnim = "tortforma";
    std::string bowlInOvenAnim = "formatort";
    std::string doorOpenAnim = "dver";
    std::string doorClosenAnim = "dverzakryt";

    std::shared_ptr<AInput::TapAction> _takeAndPourFromBowl, _tapOnForm;

    void PourForm();
    void PutBakingTrayInOven();
    void SetDoorState(bool isOpen);
    void SetCupcakesReady(bool areReady);
    // The timer's operations under their own names, for the video script.
    void ChangeTime(bool addStep) { timer.ChangeTime(addStep); }
    void ActivateTimer(bool isActivated) { timer.ActivateTimer(isActivated); }
    void StartCountTimer() { timer.StartCountTimer(); }
    void UpdateTimerVisuals() { timer.UpdateTimerVisuals(); }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;
};

}  // namespace KIV::Recipes
