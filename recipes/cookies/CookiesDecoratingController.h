#pragma once
// The last cookie step: one tap on the powdered-sugar shaker dusts the cookies,
// and the recipe ends after the dusting clip.

#include <memory>
#include <string>

#include "core/Enum.h"
#include "engine/anim/Animator.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "gameplay/input/TapAction.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

class CookiesParentController;

KIV_ENUM(CookiesDecoratingState, std::int32_t, Decorating = 0)

class CookiesDecoratingController
    : public RecipeSubScene<CookiesDecoratingController, CookiesParentController, CookiesDecoratingState> {
  public:
    // --- Scene data
    engine::Ref<engine::Collider2D> creamCollider;
    engine::Ref<engine::Animator> creamAnimator;
    std::string creamTakeAnim = "pudra";

    void PourCream();

    std::shared_ptr<AInput::TapAction> _takeCream;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;
};

}  // namespace KIV::Recipes
