/*
 * Runs the baking as a chain of taps, where a tap clears the input, starts its animations and arms
 * the next tap once they have had time to finish. The dough tap leads to the tin tap, and that one
 * to the timer's own taps, whose follow-up switches the parent to scene 3. Animations and speech
 * live in PourForm and PutBakingTrayInOven, while arming stays in the tap callbacks, so calling
 * those methods directly plays a step without arming the next.
 */
#include "recipes/cake/CakeBakingController.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "recipes/cake/CakeParentController.h"

namespace KIV::Recipes {

namespace {

// Enables the animator before Play and starts from time 0, so a repeated call restarts the clip. A
// null animator is skipped.
void EnableAndPlay(engine::Animator* a, const std::string& state) {
    if (!a) return;
    a->SetEnabled(true);
    a->Play(state, 0, 0.0f);
}

}  // namespace

CakeBakingController::CakeBakingController()
    : timer(KitchenTimerHost::Of(*this), KitchenTimerPreset::CakeOven()) {}

void CakeBakingController::SAwake() {
    timer.onStartTapFollowUp = [] {
        if (auto* p = Parent()) p->SwitchScene3();
    };
    timer.Awake();
    _takeAndPourFromBowl = std::make_shared<AInput::TapAction>(
        std::make_shared<AInput::CollidersInfo>(bowlDoughCollider.get(), nullptr), nullptr, [this](engine::Collider2D*) {
            // Disarmed first, so a second tap cannot restart the pour while it plays.
            AInput::AInputMain::ClearActions();
            PourForm();
            // This wait uses the bowl's clip, while PourForm times the door and the phrase by the
            // clip of the dough in the tin. With a 2 s pour and a 1 s door the tin can be tapped 3
            // s after this tap.
            ArmAfter(Len(bowlDoughAnimator.get(), bowlPourDoughAnim) + Len(doorAnimator.get(), doorOpenAnim), _tapOnForm);
        });
    _tapOnForm = std::make_shared<AInput::TapAction>(
        std::make_shared<AInput::CollidersInfo>(bowlBakingCollider.get(), nullptr), nullptr, [this](engine::Collider2D*) {
            AInput::AInputMain::ClearActions();
            PutBakingTrayInOven();
            // The timer's taps wait for its 0.5 s opening.
            ArmAfter(Len(bowlBakingAnimator.get(), bowlInOvenAnim) + KitchenTimer::kMoveTime, timer.tapToSetTime());
        });
}

void CakeBakingController::SStart() {
    timer.Start();
    SayThen(PName::FillTheBakingCupsWithDoughCake, [this] { Arm(_takeAndPourFromBowl); });
}

void CakeBakingController::PourForm() {
    // Must precede SayAfter below, since it would also drop the phrase queued there.
    StopAndKillSpeech(0.0f);
    EnableAndPlay(bowlDoughAnimator.get(), bowlPourDoughAnim);
    EnableAndPlay(bowlBakingDoughAnimator.get(), bowlDoughPourAnim);
    float pour = Len(bowlBakingDoughAnimator.get(), bowlDoughPourAnim);
    After(pour, [this] { SetDoorState(true); });
    SayAfter(pour + Len(doorAnimator.get(), doorOpenAnim), PName::PutItInTheOvenCake);
}

void CakeBakingController::PutBakingTrayInOven() {
    StopAndKillSpeech(0.0f);
    EnableAndPlay(bowlBakingAnimator.get(), bowlInOvenAnim);
    float in = Len(bowlBakingAnimator.get(), bowlInOvenAnim);
    // The door closes and the timer opens once the tin is in. If that takes 1.5 s, the timer's
    // taps are armed at 2 s.
    After(in, [this] {
        SetDoorState(false);
        ActivateTimer(true);
    });
    SayAfter(in, PName::SetTimerOn30Minutes);
}

void CakeBakingController::SetDoorState(bool isOpen) {
    EnableAndPlay(doorAnimator.get(), isOpen ? doorOpenAnim : doorClosenAnim);
}

void CakeBakingController::SetCupcakesReady(bool areReady) {
    for (auto& go : readyCupcakes)
        if (auto* g = go.get()) g->SetActive(areReady);
}

void CakeBakingController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("bowlDoughCollider", bowlDoughCollider);
    v.Field("bowlBakingCollider", bowlBakingCollider);
    v.Field("bowlDoughAnimator", bowlDoughAnimator);
    v.Field("bowlBakingDoughAnimator", bowlBakingDoughAnimator);
    v.Field("bowlBakingAnimator", bowlBakingAnimator);
    v.Field("doorAnimator", doorAnimator);
    v.Field("readyCupcakes", readyCupcakes);
    // The timer adds its own fields. The animation state names are not visited, so they keep the
    // header's values unless code changes them.
    timer.VisitSceneFields(v);
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CakeBakingController);
