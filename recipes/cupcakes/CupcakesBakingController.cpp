/*
 * Pours the batter into the cups, puts the tray into the oven and brings up the oven timer. SAwake
 * builds the two taps and the timer, and SStart arms the first tap after the opening phrase. Each
 * tap runs its step and arms the next action after a wait that adds up the step's clips and phrase
 * again, so a changed delay in a step needs the same change in its handler. The timer's start tap
 * ends the scene by asking the parent for scene 3.
 */
#include "recipes/cupcakes/CupcakesBakingController.h"

#include "audio/Phrazes.h"
#include "engine/object/ComponentRegistry.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "recipes/KitchenTimerPreset.h"
#include "recipes/cupcakes/CupcakesSteps.h"

namespace KIV::Recipes {

using Cupcakes::EnablePlay;
using Cupcakes::TapThen;

CupcakesBakingController::CupcakesBakingController()
    : timer(KitchenTimerHost::Of(*this), KitchenTimerPreset::CupcakeOven()) {}

void CupcakesBakingController::SAwake() {
    timer.onStartTapFollowUp = [] {
        if (auto* parent = Parent()) parent->SwitchScene3();
    };
    // Writes 00:00 in red and builds the timer's tap.
    timer.Awake();
    _takeAndPourFromBowl = TapThen(bowlCollider.get(), [this] {
        PourForm();
        // PourForm says its phrase after the pour and the door, so the tray opens for taps when
        // that phrase is over: clips of 3 and 1 seconds with a 2-second phrase give 6.
        ArmAfter(Len(bowlAnimator.get(), _bowlPourAnim) + Len(doorAnimator.get(), _doorOpenAnim) +
                     Phrazes::Length(PName::PutItInTheOven),
                 _tapOnForm);
    });
    _tapOnForm = TapThen(bakingTrayCollider.get(), [this] {
        PutBakingTrayInOven();
        // The timer is activated and the phrase is due at the same moment, when the tray is in,
        // yet both lengths are added: 2 for the tray, 1 for the opening clip and 2 for the phrase
        // arm the timer at 5.
        ArmAfter(Len(bakingTrayAnimator.get(), _bakingTrayPutInOvenAnim) +
                     Len(timer.timerAnimator.get(), timer.preset.timerOpenAnim) +
                     Phrazes::Length(PName::SetTimerOn40Min),
                 timer.tapToSetTime());
    });
}

void CupcakesBakingController::SStart() {
    timer.Start();
    SayThen(PName::FillTheBakingCupsWithDough, [this] { Arm(_takeAndPourFromBowl); });
}

// No step stops the speech: the previous phrase goes on until the next replaces it.
void CupcakesBakingController::PourForm() {
    EnablePlay(bowlAnimator.get(), _bowlPourAnim);
    // The cups play their own default state, the batter rising in each.
    for (auto* cup : {cupcake1Animator.get(), cupcake2Animator.get(), cupcake3Animator.get(), cupcake4Animator.get()})
        if (cup) cup->SetEnabled(true);
    float pour = Len(bowlAnimator.get(), _bowlPourAnim);
    After(pour, [this] { SetDoorState(true); });
    SayAfter(pour + Len(doorAnimator.get(), _doorOpenAnim), PName::PutItInTheOven);
}

void CupcakesBakingController::PutBakingTrayInOven() {
    EnablePlay(bakingTrayAnimator.get(), _bakingTrayPutInOvenAnim);
    float in = Len(bakingTrayAnimator.get(), _bakingTrayPutInOvenAnim);
    After(in, [this] {
        SetDoorState(false);
        ActivateTimer(true);
    });
    SayAfter(in, PName::SetTimerOn40Min);
}

void CupcakesBakingController::SetDoorState(bool isOpen) {
    if (auto* door = doorAnimator.get()) door->Play(isOpen ? _doorOpenAnim : _doorClosenAnim);
}

void CupcakesBakingController::SetCupcakesReady(bool areReady) {
    for (auto& cupcake : readyCupcakes)
        if (auto* go = cupcake.get()) go->SetActive(areReady);
}

// The clip names are absent here, so they keep the header's defaults; the timer adds its own scene
// objects last.
void CupcakesBakingController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("bowlCollider", bowlCollider);
    v.Field("bakingTrayCollider", bakingTrayCollider);
    v.Field("bowlAnimator", bowlAnimator);
    v.Field("cupcake1Animator", cupcake1Animator);
    v.Field("cupcake2Animator", cupcake2Animator);
    v.Field("cupcake3Animator", cupcake3Animator);
    v.Field("cupcake4Animator", cupcake4Animator);
    v.Field("bakingTrayAnimator", bakingTrayAnimator);
    v.Field("doorAnimator", doorAnimator);
    v.Field("readyCupcakes", readyCupcakes);
    timer.VisitSceneFields(v);
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CupcakesBakingController);
