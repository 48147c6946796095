#pragma once
// The cupcakes' batter: lift and pour the milk, two eggs, soda, lemon, flour,
// cocoa and sugar, one tap each; then the camera closes in on the bowl and the
// child stirs with the spoon while the batter darkens to chocolate.

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/input/TapAction.h"
#include "recipes/RecipeSteps.h"
#include "recipes/StirDrag.h"
#include "recipes/cupcakes/CupcakesParentController.h"

namespace KIV::Recipes {

enum class CupcakesCookingState : int { Default = 0 };

class CupcakesCookingController
    : public RecipeSubScene<CupcakesCookingController, CupcakesParentController, CupcakesCookingState> {
  public:
    CupcakesCookingController();

    // --- Scene data
    engine::Ref<engine::Collider2D> milkCollider, egg1Collider, egg2Collider, sodaCollider, lemonCollider,
        flourCollider, cacaoCollider, sugarCollider, mixingCollider;
    engine::Ref<engine::Animator> milkAnimator, milkBowlAnimator, egg1Animator, egg2Animator, egg1BowlAnimator,
        egg2BowlAnimator, sodaSpoonAnimator, sodaBowlAnimator, lemonAnimator, lemonPourAnimator, flourSpoonAnimator,
        flourAnimator, flourBowlAnimator, cacaoSpoonAnimator, cacaoBowlAnimator, sugarSpoonAnimator,
        bowlSugarAnimator, bowlSpoonMixingAnimator;
    engine::Ref<engine::GameObject> spoon;
    engine::Ref<engine::SpriteRenderer> spoonSprite;
    engine::Ref<engine::SpriteRenderer> _sr_Testo;
    engine::Ref<engine::ParticleSystem> sodaLemonParticles;
    engine::Ref<engine::Camera> mixingCamera;
    float _dragStirDoughDistanceLeft = StirDrag::kDefaultBudget;

    // --- State names
    std::string _takeMilkAnim, _milkRotateInAnim, _pourMilkAnim, _milkRotateOutAnim, _milkBackAnim;
    std::string _bowlPourMilkAnim, _bowlMixingAnim;
    std::string _egg1DropAnim, _egg2DropAnim, _bowlPourEgg1Anim, _bowlPourEgg2Anim;
    std::string _sodaPourAnim, _bowlPourSodaAnim, _lemonTakeAnim, _bowlPourLemonAnim;
    std::string _flourSpoonPourAnim, _flourPourAnim, _bowlPourFlourAnim1, _bowlPourFlourAnim2;
    std::string _cacaoPourAnim, _bowlPourCacaoAnim, _sugarPourAnim, _bowlPourSugarAnim;
    std::string _spoonMixingAnim = "mloshka";

    // Seconds after the tap until the lemon's phrase, and until the cocoa and soda layers start.
    static constexpr float kLemonPhraseDelay = 3.6f;
    static constexpr float kSodaLayerDelay = 2.0f;
    static constexpr float kLemonJuiceDelay = 2.0f;
    static constexpr float kCacaoLayerDelay = 2.5f;
    static constexpr float kSpoonFadeIn = 2.0f;
    static constexpr float kCameraMove = 2.0f;

    // --- Steps (the child's taps and the replay script call them)
    void GetMilk();
    void PourMilk();
    void PourEgg1();
    void PourEgg2();
    void PourSoda();
    void PourLemon();
    void PourFlour();
    void PourCacao();
    void PourSugar();
    // The replay's stir: the spoon circles by itself for 2 s, then fades.
    void FakeMixDough();

    // One held frame of the stir: the batter a shade darker until a channel reaches its bound.
    static engine::Color Darkened(engine::Color batter);

    const std::shared_ptr<AInput::TapAction>& takeMilk() const { return _takeMilk; }
    const std::shared_ptr<AInput::TapAction>& pourMilk() const { return _pourMilk; }
    StirDrag* mixDough() const { return _mixDough.get(); }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    void OnStirFrame();
    void OnStirSpent();
    void FadeSpoonOut();

    std::shared_ptr<AInput::TapAction> _takeMilk, _pourMilk, _takeEgg1, _takeEgg2, _takeSoda, _takeLemon, _takeFlour,
        _takeCacao, _takeSugar;
    std::unique_ptr<StirDrag> _mixDough;
};

}  // namespace KIV::Recipes
