#pragma once
// Pancakes, sub-scene 2: a tap pours the dough into the pan, the pancake
// fries, and a tap on the pan handle tosses it against a time bar that fills
// in 3 s. Too late (or never) burns it, and the sub-scene starts again behind
// the parent's fader.

#include <array>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Slider.h"
#include "gameplay/input/TapAction.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

class PancakesParentController;

class PancakesFryingController : public RecipeSubScene<PancakesFryingController, PancakesParentController> {
  public:
    // --- Scene data
    engine::Ref<engine::Collider2D> doughCollider;
    engine::Ref<engine::Collider2D> stopFryingCollider;
    engine::Ref<engine::Slider> timeBar;
    engine::Ref<engine::GameObject> pancakePan;
    engine::Ref<engine::Animator> panAnimator;
    engine::Ref<engine::Animator> doughAnimator;

    const float _lowMaxBorder = 26.6f;
    const float _midMaxBorder = 75.8f;
    const float _maxMaxBorder = 90.0f;
    const char* const _bowlGetCloseAnim = "miskakskovorode";
    const char* const _bowlRotateAnim = "miskanaklon";
    const char* const _bowlPourAnim = "miskanalivat";
    const char* const _bowlRotateBackAnim = "maiksanaklonnazad";
    const char* const _bowlGoBackAnim = "miskavozvrat";
    const char* const _panPouredAnim = "nalivblin";
    const char* const _panFryPancakeAnim = "colorblin";
    const char* const _panBadSpinAnim = "nedobros";
    const char* const _panGoodSpinAnim = "normbros";
    const char* const _panFailSpinAnim = "blinzgorel";

    // The bowl's five pour states, in order.
    std::array<const char*, 5> BowlStates() const {
        return {_bowlGetCloseAnim, _bowlRotateAnim, _bowlPourAnim, _bowlRotateBackAnim, _bowlGoBackAnim};
    }
    engine::Vector3 camStartPos() const { return _camStartPos; }
    float startValue() const { return _startValue; }

    // Steps (also the replay script's callbacks).
    void PourDough();
    void StartFlipPancake();
    void FlipPancake();
    void Restart();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    void PourLink(std::size_t index);
    void TossCamera(float rise);
    void SetBar(float value);

    engine::Vector3 _camStartPos{};
    engine::Vector3 _panStartPos{};
    float _startValue = 0.0f;
    engine::Tween _waitToFlipTween;
    std::shared_ptr<AInput::TapAction> _doughTap, _tossTap;
};

}  // namespace KIV::Recipes
