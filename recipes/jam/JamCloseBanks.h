#pragma once
// The jam's jars sub-scene: four jars filled in any order by one shared jam
// spoon, then four lids closed; three closing phrases end the recipe (the end
// menu live, the kitchen in replay).

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "gameplay/input/TapAction.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

class JamParentController;

enum class JamCloseBanksState : int { PourJam = 0, CloseBanks = 1 };

class JamCloseBanks : public RecipeSubScene<JamCloseBanks, JamParentController, JamCloseBanksState> {
  public:
    // --- Scene data
    std::vector<engine::Ref<engine::Animator>> bottleAnimators;
    std::vector<engine::Ref<engine::Collider2D>> bottleColliders;
    std::vector<engine::Ref<engine::Animator>> capAnimators;
    std::vector<engine::Ref<engine::Collider2D>> capColliders;
    engine::Ref<engine::Animator> spoonAnimator;

    // How long a fill blocks the other jars, and when its phrase comes.
    static constexpr float kFillTime = 2.67f;
    static constexpr float kJamDelay = 0.83f;

    // --- Steps
    void FillBottle(int index);
    void FillBottle1() { FillBottle(0); }
    void FillBottle2() { FillBottle(1); }
    void FillBottle3() { FillBottle(2); }
    void FillBottle4() { FillBottle(3); }
    void CloseCap(int index);
    void CloseCap1() { CloseCap(0); }
    void CloseCap2() { CloseCap(1); }
    void CloseCap3() { CloseCap(2); }
    void CloseCap4() { CloseCap(3); }
    void SayFillOneMoreJar();
    void SayDoneWithJarsAlmoustReady();
    void SayWeNeedToCloseTheLids();

    int bottlesLeft() const { return _bottlesLeft; }
    int capsLeft() const { return _capsLeft; }
    bool cantFillBottle() const { return _cantFillBottle; }

    std::shared_ptr<AInput::TapAction> _tapBottles;
    std::shared_ptr<AInput::TapAction> _tapCaps;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    void OnBottleTap(engine::Collider2D* jar);
    void OnCapTap(engine::Collider2D* lid);

    int _bottlesLeft = 0;
    int _capsLeft = 0;
    bool _cantFillBottle = false;
};

}  // namespace KIV::Recipes
