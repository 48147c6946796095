/*
 * Builds the replay of the whole recipe as one script of callbacks, each with the seconds to wait
 * before the next. The callbacks are the same public step methods that the sub-scenes' taps run,
 * so the waits here have to follow the clip and phrase lengths those steps use. The parent adds
 * the scene switches between the sub-scenes, the closing fade and the end menu.
 */
#include "recipes/pancakes/PancakesParentController.h"

#include <algorithm>

#include "audio/Phrazes.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"

namespace KIV::Recipes {

void PancakesParentController::VisitFields(engine::FieldVisitor& v) {
    RecipeParent::VisitFields(v);
    v.Field("doughPreparingController", doughPreparingController);
    v.Field("fryingController", fryingController);
    v.Field("decoratingController", decoratingController);
}

void PancakesParentController::SStart() { simulatableActions(BuildScript().Build()); }

RecipeScript PancakesParentController::BuildScript() {
    RecipeScript s;
    auto* d = doughPreparingController.get();
    auto* f = fryingController.get();
    auto* c = decoratingController.get();
    // The steps below keep raw pointers to all three controllers, so one missing reference gives
    // an empty script, and the controllers must outlive the script.
    if (!d || !f || !c) {
        engine::Log::Error("PancakesParentController: a sub-scene controller is not set.");
        return s;
    }
    auto P = [](PName p) { return Phrazes::Length(p); };
    auto L = [](const engine::Ref<engine::Animator>& a, std::string_view state) { return Len(a.get(), state); };

    // Dough.
    s.Phrase(PName::SomeFlour)
        .Step([d] { d->PourFlour(); }, 2 * L(d->spoonAnimator, "mukasovok") + P(PName::PinchOfSaltPancakes))
        .Step([d] { d->DropSalt(); }, L(d->saltAnimator, "sol") + P(PName::OneEgg))
        .Step([d] { d->DropEgg(); }, L(d->eggAnimator, "egs") + P(PName::SomeSugar))
        .Step([d] { d->DropSugar(); }, 2 * L(d->sugarAnimator, "saxarloska") + P(PName::LeanTheBottleToAddOil))
        .Step([d] { d->GetOilUp(); }, L(d->oilAnimator, "oilvmiske"))
        .Step([d] { d->PourOil(); }, L(d->oilAnimator, "oilnaklon") + 1 + P(PName::LeanThePitchedToAddMilk))
        .Step([d] { d->GetMilkUp(); }, L(d->milkAnimator, "milkvmiske"))
        .Step([d] { d->PourMilk(); }, L(d->milkAnimator, "milknaklon") + L(d->bowlDoughAnimator, "testo") +
                                          L(d->milkAnimator, "milknaklonnazad") + P(PName::LetsMixItUp))
        .Step([d] { d->FakeStirDough(); }, 2)
        .Step([this] { SwitchScene2(); }, 2);

    // Frying.
    float pour = L(f->panAnimator, "colorblin");
    // Sums the five bowl clips onto the frying clip, the same chain PourLink plays before the toss
    // window opens.
    for (const char* state : f->BowlStates()) pour += L(f->doughAnimator, state);
    // The bar starts 1 s after the phrase, so the toss falls 2.5 s into its 3 s run. From a start
    // of 0 it then reads 75, just under the 75.8 limit; 0.1 s more would burn the pancake.
    s.Phrase(PName::PourSomeOnThePan)
        .Step([f] { f->PourDough(); }, pour + P(PName::DontForgetToToss) + 1 + 0.5f + 2)
        .Step([f] { f->FlipPancake(); }, 2)
        .Step([this] { SwitchScene3(); }, 2);

    // Decorating.
    s.Step([c] { c->DropPancake(); }, P(PName::LetsChooseTheFilling) + 3)
        .Step([c] { c->ChooseBananna(); }, P(PName::PancakeWillBeWith) +
                                               std::max(P(PName::Banana), L(c->pancakeAnimator, "banan")) +
                                               P(PName::LetsTuckOurPancake))
        .Step([c] { c->TuckPancake(); }, std::max(P(PName::LetsChooseTheSyrup), 1.0f))
        .Step([c] { c->ChooseChocolateSyrop(); }, P(PName::ThisPancakeWillBePouredWith) + P(PName::Chocolate));
    for (int i = 0; i < 3; ++i) s.Step([c] { c->DropRandomSyrop(); }, 0.7f);
    // Decorating gets 0.2 s per food item, so 10 items take 2 s.
    s.Step([c] { c->HideSauces(); }, 1)
        .Step([c] { c->DecorateAutomatically(); }, static_cast<float>(c->decoratingFood.size()) * 0.2f)
        .Step([c] { c->SayLooksYummy(); }, P(PName::LooksYummnyLetsEatIt))
        .FadeIn(*this)
        .Step([this] { ActivateEndMenu(); }, 0.5f);
    return s;
}

ENGINE_REGISTER_COMPONENT(PancakesParentController);

}  // namespace KIV::Recipes
