/*
 * Turns a tap on one of two toppings into a pour on the next eclair. The tap passes the canPour
 * gate into PourCream, which starts the topping's animation and schedules two callbacks: one fades
 * the topping in, the other lowers _eclairsLeftToFill and either reopens the gate or ends the
 * recipe. That counter also picks the eclair and the animation state, so it must not change during
 * a pour.
 */
#include "recipes/eclairs/EclairsDecoratingController.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/RenderTweens.h"
#include "gameplay/input/BaseInfo.h"
#include "recipes/eclairs/EclairsParentController.h"

namespace KIV::Recipes {

namespace {
constexpr float kToppingShowsAfter = 1.5f;
// Added to the delay above, the topping is fully visible 3.0 s after the pour starts.
constexpr float kToppingFade = 1.5f;
}  // namespace

void EclairsDecoratingController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("_eclairsLeftToFill", _eclairsLeftToFill);
    v.Field("chocolateCollider", chocolateCollider);
    v.Field("sugarCollider", sugarCollider);
    v.Field("chocolateAnimator", chocolateAnimator);
    v.Field("sugarAnimator", sugarAnimator);
    v.Field("eclairs", eclairs);
    v.Field("chocolateTakeAnims", chocolateTakeAnims);
    v.Field("sugarTakeAnims", sugarTakeAnims);
    v.Field("chocolateName", chocolateName);
    v.Field("sugarName", sugarName);
}

void EclairsDecoratingController::SAwake() {
    auto info = std::make_shared<AInput::CollidersInfo>(
        std::vector<engine::Collider2D*>{chocolateCollider.get(), sugarCollider.get()},
        std::vector<engine::Collider2D*>{});
    // Stays armed for the whole scene; a pour in progress guards itself.
    _takeCreams = std::make_shared<AInput::TapAction>(info, nullptr, [this](engine::Collider2D* tapped) {
        // A tap during a pour is dropped, not kept for later.
        if (!canPour) return;
        PourCream(tapped == sugarCollider.get());
    });
}

void EclairsDecoratingController::SStart() {
    SayThen(PName::LetsPutSomeToppingSugarOrChocolateOne, [this] { Arm(_takeCreams); });
}

void EclairsDecoratingController::PourCream(bool sugar) {
    // Closed before anything is scheduled, and reopened solely by the callback at the clip's end
    // while eclairs remain.
    canPour = false;
    // Counts up as the counter falls: 3, 2, 1 left give 0, 1, 2. With 0 left the index is 3, past
    // the three default states, and the check below returns.
    int index = 3 - _eclairsLeftToFill;
    auto* animator = sugar ? sugarAnimator.get() : chocolateAnimator.get();
    const auto& states = sugar ? sugarTakeAnims : chocolateTakeAnims;
    // A fourth pour has no eclair and no state: nothing to put on.
    if (index < 0 || index >= static_cast<int>(states.size())) return;
    const std::string state = states[index];
    if (animator) animator->Play(state, 0, 0.0f);
    // The index is captured by value, so the topping lands on this eclair even if the counter has
    // moved on by then. A missing eclair or child skips the fade, but the pour still counts.
    After(kToppingShowsAfter, [this, index, sugar] {
        auto* eclair = index < static_cast<int>(eclairs.size()) ? eclairs[index].get() : nullptr;
        auto* topping = eclair ? eclair->Find(sugar ? sugarName : chocolateName) : nullptr;
        if (auto* sprite = topping ? topping->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr)
            engine::tweens::Fade(sprite, 1.0f, kToppingFade);
    });
    // Lowering the counter at the end of the clip keeps the index steady for the whole pour.
    After(Len(animator, state), [this] {
        --_eclairsLeftToFill;
        if (_eclairsLeftToFill > 0) {
            canPour = true;
            return;
        }
        SayThen(PName::SuchYummyEclairsLetsTryThem, [] {
            if (auto* parent = Parent()) parent->ActivateEndMenu();
        });
    });
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::EclairsDecoratingController);
