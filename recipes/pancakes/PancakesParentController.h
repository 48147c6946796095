#pragma once
// The pancakes recipe: three sub-scenes (dough, frying, decorating) under one
// parent that switches between them, lends its fader to the frying restart,
// replays the whole recipe and ends it. No banner calls.

#include "engine/object/Ref.h"
#include "gameplay/VideoInfo.h"
#include "recipes/RecipeParent.h"
#include "recipes/RecipeScript.h"
#include "recipes/pancakes/PancakesDecoratingController.h"
#include "recipes/pancakes/PancakesFryingController.h"
#include "recipes/pancakes/PancakesPreparingDoughController.h"

namespace KIV::Recipes {

class PancakesParentController : public RecipeParent<PancakesParentController> {
  public:
    engine::Ref<PancakesPreparingDoughController> doughPreparingController;
    engine::Ref<PancakesFryingController> fryingController;
    engine::Ref<PancakesDecoratingController> decoratingController;

    VideoType videoType() const override { return VideoType::Pancakes; }

    // The replay script as the start hook builds it (the lengths read now).
    RecipeScript BuildScript();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SStart() override;
};

}  // namespace KIV::Recipes
