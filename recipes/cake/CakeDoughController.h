#pragma once
// The cake's batter: two eggs, sugar, the electric mixer, flour through the
// sieve (shaken by dragging it) and the stir with the spoon; the end of the
// stir asks the parent for the baking sub-scene.

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "audio/PName.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/input/TapAction.h"
#include "recipes/RecipeSteps.h"
#include "recipes/StirDrag.h"

namespace KIV::Recipes {

class CakeParentController;

enum class CakeDoughState : int { Default = 0 };

class CakeDoughController : public RecipeSubScene<CakeDoughController, CakeParentController, CakeDoughState> {
  public:
    // The heap's local scale and height at a full sieve budget (c = 1).
    static constexpr engine::Vector3 kHeapScale{1.075105f, 0.2374325f, 1.0f};
    static constexpr float kHeapBaseY = 0.1f;
    static constexpr float kHeapRiseY = 0.11f;

    // --- Scene data
    engine::Ref<engine::Collider2D> egg1Collider, egg2Collider, sugarCollider, mixerCollider, flourCollider;
    engine::Ref<engine::Collider2D> sieveDragCollider, bowlDragCollider;
    engine::Ref<engine::Animator> egg1Animator, egg2Animator, sugarAnimator, mixerAnimator, sieveAnimator;
    engine::Ref<engine::Animator> flourAnimator, flourBankAnimator;
    engine::Ref<engine::Animator> bowlEgg1Animator, bowlEgg2Animator, bowlSugarAnimator, bowlFlourAnimator;
    engine::Ref<engine::Animator> bowlDoughAnimator, bowlSpoonAnimator;
    engine::Ref<engine::Transform> sieveFlourTransform;
    engine::Ref<engine::ParticleSystem> particleSystem;

    // Budgets of the two drags.
    float _sieveDragDeltaLeft = 3.0f;
    float _dragStirDoughDistanceLeft = 3.0f;

    std::shared_ptr<AInput::TapAction> _tapOnEgg1, _tapOnEgg2, _tapOnSugar, _tapOnMixer, _tapOnFlour;
    std::unique_ptr<StirDrag> _sieve, _stirDough;

    // Steps (the player's taps and the video script call them).
    void PourEgg1();
    void PourEgg2();
    void AddSugar();
    void MixIt();
    void TakeFlour();
    void SieveTakeBack();
    // Replay only: the sieve shaken and the batter stirred by themselves.
    void FakeSieve();
    void FakeMix();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    void PourEgg(engine::Animator* egg, engine::Animator* bowlLayer, const char* shadow, const char* eggState,
                 const char* bowlState, PName next);
    std::shared_ptr<AInput::TapAction> TapOn(engine::Collider2D* collider, void (CakeDoughController::*step)(),
                                             std::function<float()> then, std::function<void()> arm);
    void BuildSieve();
    void BuildStir();
    void SieveVisuals();
    void SieveSpent();
    engine::ParticleSystem* SieveParticles() const;
    engine::SpriteRenderer* SpoonSprite() const;
    void FadeSpoon(float alpha);
};

}  // namespace KIV::Recipes
