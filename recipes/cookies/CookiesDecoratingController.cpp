#include "recipes/cookies/CookiesDecoratingController.h"

#include "engine/object/ComponentRegistry.h"
#include "gameplay/input/AInputMain.h"
#include "recipes/cookies/CookiesParentController.h"
#include "recipes/cookies/CookiesSteps.h"

namespace KIV::Recipes {

using namespace Cookies;

void CookiesDecoratingController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("creamCollider", creamCollider);
    v.Field("creamAnimator", creamAnimator);
}

void CookiesDecoratingController::SAwake() {
    RecipeSubScene::SAwake();
    _takeCream = TapOn({creamCollider.get()}, [this](engine::Collider2D*) {
        AInput::AInputMain::ClearActions();
        PourCream();
    });
}

// The shaker is armed only once the phrase has been said.
void CookiesDecoratingController::SStart() {
    RecipeSubScene::SStart();
    SayThen(PName::SpreadTheCookiesWithPowderedSugar, [this] { Arm(_takeCream); });
}

// No phrase at the end: the recipe ends with the dusting clip.
void CookiesDecoratingController::PourCream() {
    PlayState(creamAnimator, creamTakeAnim);
    After(Len(creamAnimator.get(), creamTakeAnim), [] {
        if (auto* parent = Parent()) parent->ActivateEndMenu();
    });
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CookiesDecoratingController);
