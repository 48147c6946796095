#pragma once
// The cupcakes' baking: the batter poured into four paper cups, the tray into
// the oven, and the oven timer set to 40:00; its start leads to decorating.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "gameplay/input/TapAction.h"
#include "recipes/KitchenTimer.h"
#include "recipes/RecipeSteps.h"
#include "recipes/cupcakes/CupcakesParentController.h"

namespace KIV::Recipes {

enum class CupcakesBakingState : int { Default = 0 };

class CupcakesBakingController
    : public RecipeSubScene<CupcakesBakingController, CupcakesParentController, CupcakesBakingState> {
  public:
    CupcakesBakingController();

    // --- Scene data
    engine::Ref<engine::Collider2D> bowlCollider, bakingTrayCollider;
    engine::Ref<engine::Animator> bowlAnimator, cupcake1Animator, cupcake2Animator, cupcake3Animator,
        cupcake4Animator, bakingTrayAnimator, doorAnimator;
    std::vector<engine::Ref<engine::GameObject>> readyCupcakes;

    std::string _bowlPourAnim = "miskakforme";
    std::string _bakingTrayPutInOvenAnim = "protven";
    std::string _doorOpenAnim = "dver";
    std::string _doorClosenAnim = "dverzakryt";

    // The oven timer (its objects are scene data too).
    KitchenTimer timer;

    // --- Steps
    void PourForm();
    void PutBakingTrayInOven();
    void SetDoorState(bool isOpen);
    void SetCupcakesReady(bool areReady);
    void ChangeTime(bool addStep) { timer.ChangeTime(addStep); }
    void ActivateTimer(bool isActivated) { timer.ActivateTimer(isActivated); }
    void StartCountTimer() { timer.StartCountTimer(); }
    void UpdateTimerVisuals() { timer.UpdateTimerVisuals(); }

    const std::shared_ptr<AInput::TapAction>& takeAndPourFromBowl() const { return _takeAndPourFromBowl; }
    const std::shared_ptr<AInput::TapAction>& tapOnForm() const { return _tapOnForm; }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    std::shared_ptr<AInput::TapAction> _takeAndPourFromBowl, _tapOnForm;
};

}  // namespace KIV::Recipes
