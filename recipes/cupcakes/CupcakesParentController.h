#pragma once
// The cupcakes: the batter, baking with the oven timer, then decorating, under
// one parent. The small banner goes away before baking and is forced back from
// decorating on; both calls are made live and in replay, and also when the
// switch itself is refused because a fade is still running.

#include "engine/object/FieldVisitor.h"
#include "engine/object/Ref.h"
#include "recipes/RecipeParent.h"

namespace KIV::Recipes {

class CupcakesCookingController;
class CupcakesBakingController;
class CupcakesDecoratingController;

class CupcakesParentController : public RecipeParent<CupcakesParentController> {
  public:
    // --- Scene data
    engine::Ref<CupcakesCookingController> cookingController;
    engine::Ref<CupcakesBakingController> bakingController;
    engine::Ref<CupcakesDecoratingController> decoratingController;

    VideoType videoType() const override { return VideoType::Cupcakes; }

    // Hide the banner, then the switch to baking.
    void SwitchScene2();
    // The switch to decorating, then the banner shown.
    void SwitchScene3();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SStart() override;
};

}  // namespace KIV::Recipes
