#pragma once
// The eclairs' decorating scene: three filled eclairs and two toppings. Each
// tap on a topping puts it on the next eclair in list order; after the third
// the closing phrase is said and the recipe ends.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "gameplay/input/TapAction.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

class EclairsParentController;

enum class EclairsDecoratingState : int { Decorating = 0 };

class EclairsDecoratingController
    : public RecipeSubScene<EclairsDecoratingController, EclairsParentController, EclairsDecoratingState> {
  public:
    int _eclairsLeftToFill = 3;
    bool canPour = true;

    // --- Scene data
    engine::Ref<engine::Collider2D> chocolateCollider, sugarCollider;
    engine::Ref<engine::Animator> chocolateAnimator, sugarAnimator;
    std::vector<engine::Ref<engine::Transform>> eclairs;
    std::vector<std::string> chocolateTakeAnims{"shoco_1", "shoco_2", "shoco_3"};
    std::vector<std::string> sugarTakeAnims{"sugar_1", "sugar_2", "sugar_3"};
    std::string chocolateName = "шоколад";
    std::string sugarName = "сахар";

    // Puts the chosen topping on the next eclair (the replay calls it unguarded).
    void PourCream(bool sugar);

    const std::shared_ptr<AInput::TapAction>& takeCreams() const { return _takeCreams; }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    std::shared_ptr<AInput::TapAction> _takeCreams;
};

}  // namespace KIV::Recipes
