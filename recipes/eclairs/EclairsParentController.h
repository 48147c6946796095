#pragma once
// The eclair recipe: a parent over the dough scene (_1) and the decorating
// scene (_2). It owns the switch between them, the end with the video
// "Eclairs", and the replay script that plays the whole recipe as its video.

#include "engine/object/FieldVisitor.h"
#include "engine/object/Ref.h"
#include "recipes/RecipeParent.h"
#include "recipes/RecipeScript.h"
#include "recipes/eclairs/EclairsDecoratingController.h"
#include "recipes/eclairs/EclairsDoughController.h"

namespace KIV::Recipes {

class EclairsParentController : public RecipeParent<EclairsParentController> {
  public:
    // --- Scene data
    engine::Ref<EclairsDoughController> dough;
    engine::Ref<EclairsDecoratingController> decorating;

    VideoType videoType() const override { return VideoType::Eclairs; }

    // The replay script, built from the two sub-scenes' clips and phrases.
    RecipeScript BuildScript();

    void VisitFields(engine::FieldVisitor& v) override {
        RecipeParent::VisitFields(v);
        v.Field("dough", dough);
        v.Field("decorating", decorating);
    }

  protected:
    void SStart() override;
};

}  // namespace KIV::Recipes
