#pragma once
// The cake recipe's parent over its three sub-scenes (batter, baking,
// decorating): the switches, which also hide and then show the small banner,
// the video script, and the end with the cake's video.

#include "engine/object/Ref.h"
#include "recipes/RecipeParent.h"
#include "recipes/cake/CakeBakingController.h"
#include "recipes/cake/CakeDecoratingController.h"
#include "recipes/cake/CakeDoughController.h"

namespace KIV::Recipes {

class CakeParentController : public RecipeParent<CakeParentController> {
  public:
    engine::Ref<CakeDoughController> dough;
    engine::Ref<CakeBakingController> baking;
    engine::Ref<CakeDecoratingController> decorating;

    VideoType videoType() const override { return VideoType::Cake; }

    // The banner goes whether or not the switch itself is taken.
    void SwitchScene2();
    void SwitchScene3();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SStart() override;
};

}  // namespace KIV::Recipes
