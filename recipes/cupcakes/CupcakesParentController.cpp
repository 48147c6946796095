/*
 * Writes the replay of the whole recipe as one timed script and holds the two scene switches that
 * the script also uses. SStart chains phrases with calls into the three sub-scene controllers. A
 * call is paired with a number of seconds, often summed from clip lengths, so the replay keeps
 * time by these figures and not by a signal from the step. The script is built once, at start,
 * from the state names and lists as they stand then.
 */
#include "recipes/cupcakes/CupcakesParentController.h"

#include "audio/Phrazes.h"
#include "core/AdsBridge.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "recipes/RecipeScript.h"
#include "recipes/cupcakes/CupcakesBakingController.h"
#include "recipes/cupcakes/CupcakesCookingController.h"
#include "recipes/cupcakes/CupcakesDecoratingController.h"

namespace KIV::Recipes {

void CupcakesParentController::SwitchScene2() {
    ADS::AdsBridge::HideSmallBanner();
    SwitchScene(SceneNumber::_2);
}

void CupcakesParentController::SwitchScene3() {
    SwitchScene(SceneNumber::_3);
    ADS::AdsBridge::ShowSmallBanner();
}

void CupcakesParentController::SStart() {
    // The parent's own start comes first, so a missing controller costs the replay script and not
    // the rest of the start.
    RecipeParent::SStart();
    auto* c = cookingController.get();
    auto* b = bakingController.get();
    auto* d = decoratingController.get();
    if (!c || !b || !d) {
        engine::Log::Error("CupcakesParentController: a sub-scene controller is missing; no video script.");
        return;
    }
    // These shortcuts serve the length sums below. The script's callbacks hold c, b and d
    // themselves as plain pointers, so the three controllers must live as long as the script can
    // run.
    auto* jug = c->milkAnimator.get();
    auto* timerBody = b->timer.timerAnimator.get();
    const std::string& timerOpen = b->timer.preset.timerOpenAnim;
    RecipeScript s;
    // A step that sets off a chain of animations needs the sum of the chain. Pouring the milk
    // counts the jug turning in, the bowl filling, the jug turning out and the jug going back; if
    // a clip is added to that chain, its length has to be added here too, or the next phrase comes
    // early. The sugar is given twice its spoon's clip.
    s.Phrase(PName::LeanThePitcherToAdd)
        .Step([c] { c->GetMilk(); }, Len(jug, c->_takeMilkAnim))
        .Step([c] { c->PourMilk(); }, Len(jug, c->_milkRotateInAnim) +
                                          Len(c->milkBowlAnimator.get(), c->_bowlPourMilkAnim) +
                                          Len(jug, c->_milkRotateOutAnim) + Len(jug, c->_milkBackAnim))
        .Phrase(PName::OneEgg)
        .Step([c] { c->PourEgg1(); }, Len(c->egg1Animator.get(), c->_egg1DropAnim))
        .Phrase(PName::MoreCupcakes)
        .Step([c] { c->PourEgg2(); }, Len(c->egg2Animator.get(), c->_egg2DropAnim))
        .Phrase(PName::SpoonOfSoda)
        .Step([c] { c->PourSoda(); }, Len(c->sodaSpoonAnimator.get(), c->_sodaPourAnim))
        .Phrase(PName::AddLemon)
        .Step([c] { c->PourLemon(); }, Len(c->lemonAnimator.get(), c->_lemonTakeAnim))
        .Phrase(PName::SomeFlourCupcakes)
        .Step([c] { c->PourFlour(); }, Len(c->flourBowlAnimator.get(), c->_bowlPourFlourAnim1) +
                                           Len(c->flourBowlAnimator.get(), c->_bowlPourFlourAnim2))
        .Phrase(PName::SpoonOfCocoa)
        .Step([c] { c->PourCacao(); }, Len(c->cacaoSpoonAnimator.get(), c->_cacaoPourAnim))
        .Phrase(PName::AddSugar)
        .Step([c] { c->PourSugar(); }, 2.0f * Len(c->sugarSpoonAnimator.get(), c->_sugarPourAnim))
        .Phrase(PName::LetsMixItUpCupcakes)
        .Step([c] { c->FakeMixDough(); }, 2.5f)
        .Step([this] { SwitchScene2(); }, 2.0f)
        .Phrase(PName::FillTheBakingCupsWithDough)
        .Step([b] { b->PourForm(); }, Len(b->bowlAnimator.get(), b->_bowlPourAnim) + Len(timerBody, timerOpen))
        .Phrase(PName::PutItInTheOven)
        .Step([b] { b->PutBakingTrayInOven(); },
              Len(b->bakingTrayAnimator.get(), b->_bakingTrayPutInOvenAnim) + Len(timerBody, timerOpen))
        .Phrase(PName::SetTimerOn40Min);
    // Four presses of plus take the timer from 0 to 40:00; no plus phrase is said.
    for (float seconds : {0.3f, 0.5f, 0.4f, Phrazes::Length(PName::LetsWait) + 0.6f})
        s.Step([b] { b->ChangeTime(true); }, seconds);
    // Counted now, while the list is still full. Twelve sweets would give 12 * 0.25 + 2 = 5 s;
    // DecorateAutomatically calls CompleteGame after 13 * 0.25 = 3.25 s, so the closing phrase
    // starts inside this entry.
    float sweets = static_cast<float>(d->decoratingFood.size());
    s.Step([b] { b->StartCountTimer(); }, 2.0f)
        .Step([this] { SwitchScene3(); }, 2.0f)
        .Phrase(PName::LetsDecorateOurCupcakes)
        // The decoration ends the recipe by itself within this entry and the next.
        .Step([d] { d->DecorateAutomatically(); }, sweets * CupcakesDecoratingController::kSweetInterval + 2.0f)
        .Phrase(PName::LooksYummyLetsEatCupcakes)
        .Pause(1.0f)
        .FadeIn(*this);
    // Reached with all three controllers present; the early return above leaves the script unset.
    simulatableActions(s.Build());
}

void CupcakesParentController::VisitFields(engine::FieldVisitor& v) {
    RecipeParent::VisitFields(v);
    v.Field("cookingController", cookingController);
    v.Field("bakingController", bakingController);
    v.Field("decoratingController", decoratingController);
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CupcakesParentController);
