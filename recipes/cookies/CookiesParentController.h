#pragma once
// The cookies recipe: three sub-scenes (the dough and fridge, the baking, the
// sugar) under one parent, which owns the two switches with their banner
// positions, the video script that replays the whole recipe, and its end.

#include "engine/object/FieldVisitor.h"
#include "engine/object/Ref.h"
#include "gameplay/VideoInfo.h"
#include "recipes/RecipeParent.h"
#include "recipes/RecipeScript.h"
#include "recipes/cookies/CookiesBakingController.h"
#include "recipes/cookies/CookiesDecoratingController.h"
#include "recipes/cookies/CookiesDoughController.h"

namespace KIV::Recipes {

class CookiesParentController : public RecipeParent<CookiesParentController> {
  public:
    // --- Scene data
    engine::Ref<CookiesDoughController> dough;
    engine::Ref<CookiesBakingController> baking;
    engine::Ref<CookiesDecoratingController> decorating;

    VideoType videoType() const override { return VideoType::Cookies; }

    // The switches under the fade; outside a replay each then asks for the banner's
    // place, also when the switch itself was dropped (a switch already running).
    void SwitchScene2();
    void SwitchScene3();

    // The video script, 58 entries.
    RecipeScript BuildScript() const;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SStart() override;
};

}  // namespace KIV::Recipes
