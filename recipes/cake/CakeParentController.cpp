/*
 * Joins the three cake sub-scenes by adding the banner to the scene switches and by writing the
 * recipe as one timed script for the video. The script calls the same public steps as live play,
 * with Fake and Auto variants where the player would drag or draw. No tap action runs there, so
 * each step's length must cover the timers that the step starts itself.
 */
#include "recipes/cake/CakeParentController.h"

#include "audio/Phrazes.h"
#include "core/AdsBridge.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "recipes/RecipeScript.h"

namespace KIV::Recipes {

// Called by the finished stir in live play and by the script in the replay, so the banner is
// hidden on both paths, before the switch begins.
void CakeParentController::SwitchScene2() {
    ADS::AdsBridge::HideSmallBanner();
    RecipeParent::SwitchScene2();
}

// The order is reversed here: the switch comes first, then the banner returns.
void CakeParentController::SwitchScene3() {
    RecipeParent::SwitchScene3();
    ADS::AdsBridge::ShowSmallBanner();
}

void CakeParentController::SStart() {
    auto* d = dough.get();
    auto* b = baking.get();
    auto* c = decorating.get();
    // The script needs all three controllers, as its callbacks use these pointers unchecked; they
    // must also stay alive as long as the script.
    if (!d || !b || !c) {
        engine::Log::Error("CakeParentController: a sub-scene controller is missing; no video script.");
        return;
    }
    auto P = [](PName p) { return Phrazes::Length(p); };
    engine::Animator* mixer = d->mixerAnimator.get();
    engine::Animator* door = b->doorAnimator.get();
    RecipeScript s;
    // Lengths are read now, while the callbacks run later, so clips and the decoration list must
    // already be in place: 8 decorations give 8 * 0.25 = 2 seconds. The dough lengths repeat the
    // delays in CakeDoughController::SAwake, with MixIt adding its closing phrase; change both
    // sides together.
    s.Phrase(PName::OneEgg)
        .Step([d] { d->PourEgg1(); }, Len(d->egg1Animator.get(), "egs1"))
        .Phrase(PName::More)
        .Step([d] { d->PourEgg2(); }, Len(d->egg2Animator.get(), "egs2"))
        .Phrase(PName::AddSugar)
        .Step([d] { d->AddSugar(); }, 2.0f * Len(d->sugarAnimator.get(), "saxarloska"))
        .Phrase(PName::LetsMixItUpCake)
        .Step([d] { d->MixIt(); }, Len(mixer, "mikser") + Len(mixer, "mikservzbitie") + Len(mixer, "stopmikser") +
                                        P(PName::LetsPutTheFlourThroughASieve))
        .Step([d] { d->TakeFlour(); }, P(PName::ShakeIt) + Len(d->sieveAnimator.get(), "sitokmiske") +
                                           2.0f * Len(d->flourAnimator.get(), "mukasito"))
        .Step([d] { d->FakeSieve(); }, 3.0f)
        .Step([d] { d->SieveTakeBack(); }, Len(d->sieveAnimator.get(), "sitonamesto") + P(PName::LetsMixItUpCake))
        .Step([d] { d->FakeMix(); }, Len(d->bowlDoughAnimator.get(), "miskamixing") + 1.5f)
        .Step([this] { SwitchScene2(); }, 2.0f)
        .Phrase(PName::FillTheBakingCupsWithDoughCake)
        .Step([b] { b->PourForm(); }, Len(b->bowlDoughAnimator.get(), b->bowlPourDoughAnim) +
                                          Len(door, b->doorOpenAnim) + P(PName::PutItInTheOvenCake))
        .Step([b] { b->PutBakingTrayInOven(); }, Len(door, b->doorClosenAnim) + 0.5f)
        .Phrase(PName::SetTimerOn30Minutes)
        .Step([b] { b->ChangeTime(true); }, 0.3f)
        .Step([b] { b->ChangeTime(true); }, 0.5f)
        .Step([b] { b->ChangeTime(true); }, 0.0f)
        .Phrase(PName::LetsWait)
        .Step([b] { b->StartCountTimer(); }, 1.5f)
        .Step([this] { SwitchScene3(); }, 2.0f)
        .Phrase(PName::LetsDecorateOurCake)
        .Step([c] { c->TakeCreamSyringe(); }, P(PName::LetsPaintSomethingBeautiful))
        .Step([c] { c->AutoDrawCream(); }, 4.0f)
        .Step([c] { c->TakeRoseSyringe(); }, P(PName::LetsPaintSomethingBeautiful))
        .Step([c] { c->AutoDrawRoses(); }, 2.0f)
        .Step([c] { c->PrepareForDecoration(); }, 1.0f)
        .Phrase(PName::AddMoreDecorations)
        .Step([c] { c->DecorateAutomatically(); }, static_cast<float>(c->decoratingFood.size()) * 0.25f)
        .Step([c] { c->CompleteGame(); }, P(PName::WhatAWonderfulCakeLetsTryIt))
        .FadeIn(*this);
    simulatableActions(s.Build());
}

void CakeParentController::VisitFields(engine::FieldVisitor& v) {
    RecipeParent::VisitFields(v);
    v.Field("dough", dough);
    v.Field("baking", baking);
    v.Field("decorating", decorating);
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CakeParentController);
