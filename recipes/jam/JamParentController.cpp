/*
 * Joins the three sub-scenes: it passes the filled jar from sorting to the stove on the first
 * switch, and builds the replay script that plays the whole recipe. The script is put together
 * once in SStart as a list of calls into the sub-scenes, each with the time to wait before the
 * next. These waits must cover the animations and phrases the calls start, so a changed duration
 * in a sub-scene has to be changed here as well.
 */
#include "recipes/jam/JamParentController.h"

#include <algorithm>

#include "engine/object/ComponentRegistry.h"
#include "audio/Phrazes.h"
#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "recipes/RecipeScript.h"
#include "recipes/jam/JamBoilingController.h"
#include "recipes/jam/JamCloseBanks.h"
#include "recipes/jam/JamController.h"

namespace KIV::Recipes {

void JamParentController::VisitFields(engine::FieldVisitor& v) {
    RecipeParent::VisitFields(v);
    v.Field("pickFruitsController", pickFruitsController);
    v.Field("boilingController", boilingController);
    v.Field("closeBanksController", closeBanksController);
}

// Live play and the replay script both come through here, so the jar changes hands in either case.
void JamParentController::SwitchScene2() {
    RecipeParent::SwitchScene2([this] { HandOverJar(); });
}

// Under the opaque fader: the filled jar takes the stand-by jar's place on the
// stove, and the stove's steps act on it from now on.
void JamParentController::HandOverJar() {
    auto* stove = boilingController.get();
    auto* sorting = pickFruitsController.get();
    if (!stove || !sorting || !stove->bottleCollider || !sorting->bottleCollider) return;
    engine::Transform* standBy = stove->bottleCollider->transform();
    engine::Transform* jar = sorting->bottleCollider->transform();
    // After one hand-over both references name the same jar; going on would switch that jar off.
    if (standBy == jar) return;
    standBy->gameObject()->SetActive(false);
    // The parent is set first, because the local scale copied below is relative to it. The picked
    // fruit are children of the jar and come along.
    jar->SetParent(standBy->parent(), true);
    jar->SetPosition(standBy->position());
    jar->SetLocalScale(standBy->localScale());
    stove->bottleCollider = sorting->bottleCollider;
}

void JamParentController::SStart() {
    auto* s1 = pickFruitsController.get();
    auto* s2 = boilingController.get();
    auto* s3 = closeBanksController.get();
    // All three are needed: the steps call them through plain pointers, and the stove's clip
    // lengths are read while the script is being built.
    if (!s1 || !s2 || !s3) {
        engine::Log::Error("JamParentController: a sub-scene controller is missing; no replay script.");
        return;
    }
    auto G = [](PName p) { return RecipeScript::ClipLength(p); };
    auto L = [](const engine::Ref<engine::Animator>& a, const std::string& state) { return Len(a.get(), state); };
    RecipeScript s;
    // Covers the three phrases the sorting scene speaks on its own at the start.
    s.Pause(G(PName::JiHasPluckedALotOfFruits) + G(PName::WeNeedToSortTheFruit) +
            G(PName::PourSomeFruitsIntoThePlate));
    // Adds one sorting round to the script. sayBefore runs now, during the build, and adds its
    // phrase as a step between the drop and the picking.
    auto batch = [&](auto sayBefore, float pickLength, float trashLength, bool last) {
        s.Step([s1] { s1->DropSetCountFruits(); }, 4.5f);
        sayBefore();
        s.Step([s1] { s1->PickAllFruits(); }, pickLength);
        s.Step([s1] { s1->DropTrash(); }, trashLength);
        if (last) s.Step([s1] { s1->SayItsDone(); }, G(PName::DoneEnough) + 1.0f);
        else s.Step([s1] { s1->SayNotEnough(); }, G(PName::GoodButTheJarIsStillNotFullWithFruits));
    };
    auto devide = [&] { s.Step([s1] { s1->SayLetsDevideEatableAndUneatable(); }, G(PName::LetsDevideEatableAndUneatable)); };
    auto choose = [&] { s.Step([s1] { s1->SayChooseAllTheEatable(); }, G(PName::ChooseAllTheEatable)); };
    // PickAllFruits speaks its phrase 3 s after its start, so the wait is those 3 s plus the
    // phrase.
    batch(devide, G(PName::WeHavePluckedAllFruitsAndBerries) + 3.0f, 3.5f, false);
    batch(choose, G(PName::WeHavePluckedAllFruitsAndBerries) + 3.0f, 3.5f, false);
    // The last round goes on to the trash right after the 3 s of picks, then gives the bowl its
    // full 4.5 s (1.5 + 0.5 + 1.5 + 0.5 + 0.5).
    batch(devide, 3.0f, 4.5f, true);

    s.Step([this] { SwitchScene2(); }, 2.0f);
    s.Pause(G(PName::PutEverythingIntoTheStrainer));
    // The longer of the two wins: a phrase of 2.5 s still waits 4.0 s, one of 5 s waits 5 s.
    s.Step([s2] { s2->DropFruits(); }, std::max(4.0f, G(PName::RunTheTap)));
    s.Step([s2] { s2->OpenFaucet(); }, std::max(0.5f, G(PName::ShakeTheStrainerToWash)));
    // Nine quick shakes and a tenth below make up the stove's count of ten; only the tenth leaves
    // room for a phrase.
    for (int i = 0; i < 9; ++i) s.Step([s2] { s2->WashFruit(); }, 0.25f);
    s.Step([s2] { s2->WashFruit(); }, std::max(0.25f, G(PName::EnoughTurnOffTheTap)));
    s.Step([s2] { s2->CloseFaucet(); }, std::max(0.25f, G(PName::PourAllTheFruitsAndBerries)));
    s.Step([s2] { s2->DropColander(); }, std::max(5.0f, G(PName::AddSomeSugarInto)));
    s.Step([s2] { s2->DropSugar(); },
           std::max(L(s2->sugarSpoonAnimator, s2->pourSugarAnim), G(PName::LetsPour2GlassesOfWaterIntoTheSaucepan)));
    s.Step([s2] { s2->PourWaterGlass(); },
           std::max(L(s2->waterJugAnimator, s2->jugPourAnim1), G(PName::PourWaterIntoTheSaucepan)));
    s.Step([s2] { s2->PourWaterPan1(); }, std::max(L(s2->waterGlassAnimator, s2->glassPourAnim), G(PName::More)));
    // The second glass waits for the pouring clip alone.
    s.Step([s2] { s2->PourWaterGlass(); }, L(s2->waterJugAnimator, s2->jugPourAnim1));
    s.Step([s2] { s2->PourWaterPan2(); },
           std::max(L(s2->waterGlassAnimator, s2->glassPourAnim), G(PName::ReadyForCooking)));
    s.Step([s2] { s2->MoveBowlToFire(); }, std::max(G(PName::MixItUpWithASpoon), 1.0f));
    s.Step([s2] { s2->Mixfruits(); }, Phrazes::Length(PName::WeHaveCookedTheJamFor2HoursAlready) + 2.0f);

    s.Step([this] { SwitchScene3(); }, 2.0f);
    s.Pause(G(PName::WeNeedToFillJarsWithJam));
    // 3.0 s is longer than kFillTime (2.67 s), so each fill has ended before the next step.
    s.Step([s3] { s3->FillBottle1(); }, 3.0f);
    s.Step([s3] { s3->SayFillOneMoreJar(); }, G(PName::FillOneMoreJar));
    s.Step([s3] { s3->FillBottle2(); }, 3.0f);
    s.Step([s3] { s3->SayFillOneMoreJar(); }, G(PName::FillOneMoreJar));
    s.Step([s3] { s3->FillBottle3(); }, 3.0f);
    s.Step([s3] { s3->SayFillOneMoreJar(); }, G(PName::FillOneMoreJar));
    s.Step([s3] { s3->FillBottle4(); }, 3.0f);
    s.Step([s3] { s3->SayDoneWithJarsAlmoustReady(); }, G(PName::DoneWithJarsAlmoustReady));
    s.Step([s3] { s3->SayWeNeedToCloseTheLids(); }, G(PName::WeNeedToCloseTheLids));
    s.Step([s3] { s3->CloseCap1(); }, 0.5f);
    s.Step([s3] { s3->CloseCap2(); }, 0.5f);
    s.Step([s3] { s3->CloseCap3(); }, 0.5f);
    // The fourth lid starts the chain of three closing phrases, so this wait is their sum.
    s.Step([s3] { s3->CloseCap4(); }, G(PName::JarsWithJamWillBeHidden) + G(PName::ButWeWillEatOneJarNow) +
                                          G(PName::ButItCouldBeYoucky));
    s.FadeIn(*this);
    // The stored steps keep the plain pointers s1, s2 and s3, so the sub-scenes must live as long
    // as the script can run.
    simulatableActions(s.Build());
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::JamParentController);
