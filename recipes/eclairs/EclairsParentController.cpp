/*
 * Builds the recipe's replay as an ordered list of actions on the dough scene and then the
 * decorating scene, and hands it over when the scene starts. Steps that play a clip usually take
 * their length from that clip on its animator, spoken ones from the phrase, and the rest are fixed
 * numbers of seconds. The actions call the same step methods as the player's handlers, except for
 * the two stirs, which have replay versions because the player does them by dragging.
 */
#include "recipes/eclairs/EclairsParentController.h"

#include "audio/Phrazes.h"
#include "engine/object/ComponentRegistry.h"

namespace KIV::Recipes {

// Without both sub-scenes the result is an empty script. Otherwise the actions hold raw pointers
// to the sub-scenes and to this parent, so all three must outlive the replay.
RecipeScript EclairsParentController::BuildScript() {
    RecipeScript s;
    auto* d = dough.get();
    auto* deco = decorating.get();
    if (!d || !deco) return s;
    // Runs while the script is being built, not while it plays, so the animators must already be
    // set by then and later clip changes are not picked up.
    auto len = [d](const engine::Ref<engine::Animator>& a, const std::string& state) { return d->ClipLen(a, state); };
    const float switchTime = 2.0f;
    // Order matters, since each action expects the pot as the one before left it. Taking butter is
    // one action that runs three clips, so its length is the sum of take, drop and back; a shorter
    // value would start the salt phrase over the moving butter.
    s.Step([d] { d->FocusToWater(); }, Phrazes::Length(PName::PourAGlassOfWaterInThePot))
        .Step([d] { d->PourWaterJug(); }, len(d->jugAnimator, d->pourJugAnim))
        .Step([d] { d->PourWaterGlass(); }, len(d->glassAnimator, d->glassPourToBowlAnim))
        .Step([d] { d->FocusToButter(); }, Phrazes::Length(PName::PutSomeButter))
        .Step([d] { d->TakeButter(); }, len(d->butterAnimator, d->butterTakeAnim) +
                                            len(d->butterAnimator, d->butterDropAnim) +
                                            len(d->butterAnimator, d->butterBackAnim))
        .Phrase(PName::PinchOfSalt)
        .Step([d] { d->DropSalt(); }, len(d->saltAnimator, d->saltDropAnim))
        .Step([d] { d->FocusToMixing(); }, Phrazes::Length(PName::TurnOnTheOven))
        .Step([d] { d->TurnOnGas(); }, 1.0f)
        .Phrase(PName::LetsWaitUntilItBoils, 2.0f)
        .Step([d] { d->FocusToFlour(); }, Phrazes::Length(PName::DoneLetsAddSomeFlour))
        .Step([d] { d->TakeFlour(); }, len(d->flourAnimator, d->flourPourAnim))
        .Step([d] { d->FocusToMixing(); }, Phrazes::Length(PName::LetsMixItUpEclairs))
        .Step([d] { d->FakeMixWater(); }, 3.0f)
        .Phrase(PName::GreatTurnOffTheOven)
        .Step([d] { d->TurnOffGas(); }, 1.0f)
        .Step([d] { d->FocusToEggs(); }, Phrazes::Length(PName::DoneItsTimeToAddEggs))
        .Step([d] { d->TakeEgg1(); }, 3.0f)
        .Phrase(PName::MoreEclairs)
        .Step([d] { d->TakeEgg2(); }, 3.0f)
        .Phrase(PName::MoreEclairs)
        .Step([d] { d->TakeEgg3(); }, 3.0f)
        .Phrase(PName::MoreEclairs)
        .Step([d] { d->TakeEgg4(); }, 3.0f)
        .Phrase(PName::OneMoreEclairs)
        .Step([d] { d->TakeEgg5(); }, 3.0f)
        .Step([d] { d->FocusToMixing(); }, Phrazes::Length(PName::LetsMixItUpEclairs))
        .Step([d] { d->FakeMixDough(); }, len(d->bowlEggsAnimator, d->bowlEggsMixAnim))
        .Step([d] { d->FocusToSyringe(); }, Phrazes::Length(PName::FillThePastryBagWithDough))
        .Phrase(PName::PutTheDoughInTheBakingPan)
        .Step([d] { d->FillBakingTrayWithDough(); }, len(d->syringeAnimator, d->syringeFillBakingTrayAnim))
        .Phrase(PName::PutTheBakingPanInTheOvenEclairs)
        .Step([d] { d->PutItInsideOven(); },
              len(d->ovenAnimator, d->ovenOpenAnim) + len(d->bakingTrayAnimator, d->bakingTrayToOvenAnim))
        .Phrase(PName::SetTheTimerOn5Minutes);
    // Plus five times, 0 to 25; the presses say nothing.
    for (float pause : {0.3f, 0.5f, 0.2f, 0.5f, 0.0f}) s.Step([d] { d->ChangeTime(true); }, pause);
    // The scene switch has to come before the decorating actions, and its two seconds keep the
    // next phrase from starting during the change. The three pours then take 3 + 3.5 + 3 = 9.5
    // seconds.
    s.Step([d] { d->StartCountTimer(); }, 4.0f)
        .Phrase(PName::LetsWait)
        .Pause(len(d->ovenAnimator, d->ovenOpenAnim) + 1.0f)
        .Phrase(PName::FillThePastryBagWithWhippedCream)
        .Step([d] { d->FillEclairsWithCream(); }, len(d->syringeAnimator, d->syringeFillEclairsAnim) + 1.0f)
        .Step([this] { SwitchScene2(); }, switchTime)
        .Phrase(PName::LetsPutSomeToppingSugarOrChocolateOne)
        .Step([deco] { deco->PourCream(false); }, 3.0f)
        .Step([deco] { deco->PourCream(true); }, 3.5f)
        .Step([deco] { deco->PourCream(false); }, 3.0f)
        .Phrase(PName::SuchYummyEclairsLetsTryThem)
        .FadeIn(*this);
    return s;
}

void EclairsParentController::SStart() { simulatableActions(BuildScript().Build()); }

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::EclairsParentController);
