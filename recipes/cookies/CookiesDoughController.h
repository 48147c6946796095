#pragma once
// The cookie dough: two eggs, sugar, the mixer, butter, salt, flour (two pours),
// soda and lemon, the mixer again, then the bowl goes into the fridge, the fridge
// timer is set to 5 (50:00) and started, and the chilled dough comes out again.
// One tap armed at a time; each step method is also a step of the video.

#include <memory>
#include <string>

#include "core/Enum.h"
#include "engine/anim/Animator.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/input/TapAction.h"
#include "recipes/KitchenTimer.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

class CookiesParentController;

KIV_ENUM(CookiesDoughState, std::int32_t, Dough = 0)

class CookiesDoughController
    : public RecipeSubScene<CookiesDoughController, CookiesParentController, CookiesDoughState> {
  public:
    CookiesDoughController();

    // --- Scene data
    engine::Ref<engine::Collider2D> egg1Collider, egg2Collider, sugarCollider, blenderCollider,
        butterCollider, saltCollider, flourCollider, sodaCollider, lemonCollider, fridgeCollider,
        bowlCollider;
    engine::Ref<engine::Animator> egg1Animator, egg2Animator, egg1BowlAnimator, egg2BowlAnimator,
        sugarAnimator, sugarBowlAnimator, blenderAnimator, doughBowlAnimator, butterAnimator, saltAnimator,
        flourAnimator, flourBowlAnimator, sodaAnimator, lemonAnimator, fridgeAnimator;
    engine::Ref<engine::ParticleSystem> sodaPS;

    std::string eggTakeAnim = "egsBiscuit";
    std::string eggDropAnim = "egsr";
    std::string sugarTakeAnim = "sugarBiscuit";
    std::string sugarDropAnim = "saxar";
    std::string blenderTakeAnim = "mixer";
    std::string blenderUpgradeAnim = "upgrademixer";
    std::string blenderMixDoughAnim = "mixingtesto";
    std::string doughBowlAnim = "pena";
    std::string butterTakeAnim = "botterBiscuit";
    std::string butterDropAnim = "butterRotateBiscuit";
    std::string butterBackAnim = "butterInPositionBiscuit";
    std::string saltTakeAnim = "saltBiscuit";
    std::string flourTakeAnim = "flourBiscuit";
    std::string flourDropAnim = "muka0";
    std::string flourDropSecAnim = "muka2";
    std::string sodaTakeAnim = "sodaBiscuit";
    std::string lemonTakeAnim = "lime";
    std::string fridgeOpenAnim = "icedooropen";
    std::string fridgeCloseAnim = "icedoorclose";
    static constexpr const char* kBowlInFridgeAnim = "miscainicebox";
    static constexpr const char* kBowlMixingAnim = "miskamixing";

    int _eggsLeftToTake = 2;
    // The fridge timer (its colliders, texts and plain body come from the scene data).
    KitchenTimer timer;

    // --- Steps (the child's taps and the video's script)
    void TakeEgg(engine::Collider2D* egg);
    void TakeEgg1() { TakeEgg(egg1Collider.get()); }
    void TakeEgg2() { TakeEgg(egg2Collider.get()); }
    void TakeSugar();
    void BlendIt();
    void TakeButter();
    void TakeSalt();
    void TakeFlour();
    void TakeSoda();
    void TakeLemon();
    void BlendItAgain();
    void OpenFridge();
    void CloseFridge();
    void PutDoughInTheFridge();
    void OpenFridgeAgain();
    void TakeDoughOutFridge();

    // The timer's operations under their own names.
    void UpdateTimerVisuals() { timer.UpdateTimerVisuals(); }
    void ChangeTime(bool addStep) { timer.ChangeTime(addStep); }
    void ActivateTimer(bool isActivated) { timer.ActivateTimer(isActivated); }
    void StartCountTimer() { timer.StartCountTimer(); }

    // The three butter clips, one after another.
    float ButterLength() const;

    std::shared_ptr<AInput::TapAction> _takeEggs, _takeSugar, _takeBlender, _takeButter, _takeSalt,
        _takeFlour, _takeSoda, _takeLemon, _takeBlenderAgain, _openFridge, _putDoughInFridge, _openAgain,
        _takeDoughAgain;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    // Clears the input, runs the step, and arms the next action after `wait`.
    std::shared_ptr<AInput::TapAction> Chain(engine::Collider2D* collider,
                                             void (CookiesDoughController::*step)(),
                                             std::function<float()> wait,
                                             const std::shared_ptr<AInput::TapAction>* next);
};

}  // namespace KIV::Recipes
