/*
 * Runs the dough part of the cookies recipe as a chain of taps. SAwake builds the tap actions; a
 * tap runs a step method, which plays clips and schedules speech, and then the next action is
 * armed after a wait measured from clip lengths. Apart from TakeEgg, which counts the eggs and
 * arms the sugar, the step methods leave the arming to the tap handlers, so the video script can
 * call them directly. The fridge timer breaks the chain: its start tap resumes it with the second
 * opening of the fridge, and the last step asks the parent for scene 2.
 */
#include "recipes/cookies/CookiesDoughController.h"

#include <algorithm>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "recipes/cookies/CookiesParentController.h"
#include "recipes/cookies/CookiesSteps.h"

namespace KIV::Recipes {

using namespace Cookies;

CookiesDoughController::CookiesDoughController()
    : timer(KitchenTimerHost::Of(*this), KitchenTimerPreset::CookieFridge()) {}

void CookiesDoughController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("egg1Collider", egg1Collider);
    v.Field("egg2Collider", egg2Collider);
    v.Field("sugarCollider", sugarCollider);
    v.Field("blenderCollider", blenderCollider);
    v.Field("butterCollider", butterCollider);
    v.Field("saltCollider", saltCollider);
    v.Field("flourCollider", flourCollider);
    v.Field("sodaCollider", sodaCollider);
    v.Field("lemonCollider", lemonCollider);
    v.Field("fridgeCollider", fridgeCollider);
    v.Field("bowlCollider", bowlCollider);
    v.Field("egg1Animator", egg1Animator);
    v.Field("egg2Animator", egg2Animator);
    v.Field("egg1BowlAnimator", egg1BowlAnimator);
    v.Field("egg2BowlAnimator", egg2BowlAnimator);
    v.Field("sugarAnimator", sugarAnimator);
    v.Field("sugarBowlAnimator", sugarBowlAnimator);
    v.Field("blenderAnimator", blenderAnimator);
    v.Field("doughBowlAnimator", doughBowlAnimator);
    v.Field("butterAnimator", butterAnimator);
    v.Field("saltAnimator", saltAnimator);
    v.Field("flourAnimator", flourAnimator);
    v.Field("flourBowlAnimator", flourBowlAnimator);
    v.Field("sodaAnimator", sodaAnimator);
    v.Field("lemonAnimator", lemonAnimator);
    v.Field("fridgeAnimator", fridgeAnimator);
    v.Field("sodaPS", sodaPS);
    v.Field("_eggsLeftToTake", _eggsLeftToTake);
    timer.VisitSceneFields(v);
}

std::shared_ptr<AInput::TapAction> CookiesDoughController::Chain(
    engine::Collider2D* collider, void (CookiesDoughController::*step)(), std::function<float()> wait,
    const std::shared_ptr<AInput::TapAction>* next) {
    // `next` points at the member that holds the action, not at the action itself: SAwake builds
    // the chain front to back, so the next member is still empty here and is read only when the
    // tap comes.
    return TapOn({collider}, [this, step, wait = std::move(wait), next](engine::Collider2D*) {
        AInput::AInputMain::ClearActions();
        (this->*step)();
        // `wait` is called after the step and only when there is a next action, which is why the
        // last link may pass an empty function.
        if (next) ArmAfter(wait(), *next);
    });
}

void CookiesDoughController::SAwake() {
    RecipeSubScene::SAwake();
    timer.applianceAnimator = fridgeAnimator;
    // Reads _openAgain when it is called, so it may be set before that action is built below.
    timer.onStartTapFollowUp = [this] { Arm(_openAgain); };
    timer.Awake();

    using Self = CookiesDoughController;
    // Built without Chain because the first egg must leave the action armed for the second;
    // TakeEgg clears the input itself on the last one.
    _takeEggs =
        TapOn({egg1Collider.get(), egg2Collider.get()}, [this](engine::Collider2D* egg) { TakeEgg(egg); });
    // Armed by the sugar clip, whereas TakeSugar times its phrase by the salt clip, so the mixer
    // tap may open before or after the voice asks for it.
    _takeSugar = Chain(
        sugarCollider.get(), &Self::TakeSugar, [this] { return Len(sugarAnimator.get(), sugarTakeAnim); },
        &_takeBlender);
    _takeBlender = Chain(
        blenderCollider.get(), &Self::BlendIt, [this] { return Len(blenderAnimator.get(), blenderTakeAnim); },
        &_takeButter);
    _takeButter = Chain(
        butterCollider.get(), &Self::TakeButter, [this] { return ButterLength(); }, &_takeSalt);
    _takeSalt = Chain(
        saltCollider.get(), &Self::TakeSalt, [this] { return Len(saltAnimator.get(), saltTakeAnim); },
        &_takeFlour);
    _takeFlour = Chain(
        flourCollider.get(), &Self::TakeFlour,
        [this] { return 2.0f * Len(flourAnimator.get(), flourTakeAnim); }, &_takeSoda);
    _takeSoda = Chain(
        sodaCollider.get(), &Self::TakeSoda, [this] { return Len(sodaAnimator.get(), sodaTakeAnim); },
        &_takeLemon);
    _takeLemon = Chain(
        lemonCollider.get(), &Self::TakeLemon, [this] { return Len(lemonAnimator.get(), lemonTakeAnim); },
        &_takeBlenderAgain);
    // Armed after the first mixer clip, not the two clips this step plays.
    _takeBlenderAgain = Chain(
        blenderCollider.get(), &Self::BlendItAgain,
        [this] { return Len(blenderAnimator.get(), blenderTakeAnim); }, &_openFridge);
    // The fridge door does not clear the speech: the fridge phrases may still come.
    _openFridge = TapOn({fridgeCollider.get()}, [this](engine::Collider2D*) {
        AInput::AInputMain::ClearActions();
        OpenFridge();
        ArmAfter(Len(fridgeAnimator.get(), fridgeOpenAnim), _putDoughInFridge);
    });
    // The timer takes taps from the end of the bowl clip, before it has come forward.
    _putDoughInFridge = TapOn({bowlCollider.get()}, [this](engine::Collider2D*) {
        AInput::AInputMain::ClearActions();
        PutDoughInTheFridge();
        ArmAfter(Len(doughBowlAnimator.get(), kBowlInFridgeAnim), timer.tapToSetTime());
    });
    _openAgain = Chain(
        fridgeCollider.get(), &Self::OpenFridgeAgain,
        [this] { return Len(fridgeAnimator.get(), fridgeOpenAnim); }, &_takeDoughAgain);
    // End of the chain: nothing is armed, as TakeDoughOutFridge leaves for the next scene by
    // itself.
    _takeDoughAgain = Chain(fridgeCollider.get(), &Self::TakeDoughOutFridge, {}, nullptr);
}

void CookiesDoughController::SStart() {
    RecipeSubScene::SStart();
    timer.Start();
    SayThen(PName::OneEgg, [this] { Arm(_takeEggs); });
}

// The wait before the salt tap, the salt phrase and the video script share this sum, so they stay
// in step when a butter clip changes.
float CookiesDoughController::ButterLength() const {
    return Len(butterAnimator.get(), butterTakeAnim) + Len(butterAnimator.get(), butterDropAnim) +
           Len(butterAnimator.get(), butterBackAnim);
}

// Either egg collider counts one egg, the same egg twice too.
void CookiesDoughController::TakeEgg(engine::Collider2D* egg) {
    StopAndKillSpeech(0.0f);
    --_eggsLeftToTake;
    bool second = egg && egg == egg2Collider.get();
    const auto& eggAnimator = second ? egg2Animator : egg1Animator;
    PlayState(second ? egg2BowlAnimator : egg1BowlAnimator, eggDropAnim);
    PlayState(eggAnimator, eggTakeAnim);
    // With the default of 2, the first egg leaves 1, says More and keeps the same action armed;
    // the second leaves 0 and goes on to the sugar.
    if (_eggsLeftToTake > 0) {
        Say(PName::More);
        return;
    }
    AInput::AInputMain::ClearActions();
    float length = Len(eggAnimator.get(), eggTakeAnim);
    ArmAfter(length, _takeSugar);
    SayAfter(length, PName::SomeSugar);
}

void CookiesDoughController::TakeSugar() {
    StopAndKillSpeech(0.0f);
    PlayState(sugarAnimator, sugarTakeAnim);
    PlayState(sugarBowlAnimator, sugarDropAnim);
    // Timed by the salt clip, as the game has it.
    SayAfter(Len(saltAnimator.get(), saltTakeAnim), PName::LetsMixItUp);
}

void CookiesDoughController::BlendIt() {
    StopAndKillSpeech(0.0f);
    PlayState(blenderAnimator, blenderTakeAnim);
    // The foam starts 2.6 seconds into the mixer clip, a fixed time that does not follow the
    // clip's length.
    After(2.6f, [this] {
        PlayState(doughBowlAnimator, doughBowlAnim);
        float foam = Len(doughBowlAnimator.get(), doughBowlAnim);
        // The eggs and sugar sink into the foam.
        for (auto* a : {egg1BowlAnimator.get(), egg2BowlAnimator.get(), sugarBowlAnimator.get()}) {
            if (!a) continue;
            // The animator is switched off first so that its clip does not go on driving the layer
            // while the tween shrinks it to nothing over the foam clip.
            a->SetEnabled(false);
            engine::tweens::Scale(a->transform(), 0.0f, foam);
        }
    });
    // A plain wait, not the speech delay: the butter tap cannot drop it.
    After(Len(blenderAnimator.get(), blenderTakeAnim), [this] { Say(PName::PutSomeButter); });
}

void CookiesDoughController::TakeButter() {
    StopAndKillSpeech(0.0f);
    PlayState(butterAnimator, butterTakeAnim);
    float take = Len(butterAnimator.get(), butterTakeAnim);
    float drop = Len(butterAnimator.get(), butterDropAnim);
    // `drop` is captured by value because the callback runs after this method has returned. With
    // clips of 1, 0.5 and 0.8 seconds the drop starts at 1, the return at 1.5, and the phrase
    // comes at 2.3.
    After(take, [this, drop] {
        PlayState(butterAnimator, butterDropAnim);
        After(drop, [this] { PlayState(butterAnimator, butterBackAnim); });
    });
    SayAfter(ButterLength(), PName::PinchOfSalt);
}

void CookiesDoughController::TakeSalt() {
    StopAndKillSpeech(0.0f);
    PlayState(saltAnimator, saltTakeAnim);
    SayAfter(Len(saltAnimator.get(), saltTakeAnim), PName::SomeFlour);
}

void CookiesDoughController::TakeFlour() {
    StopAndKillSpeech(0.0f);
    PlayState(flourAnimator, flourTakeAnim);
    PlayState(flourBowlAnimator, flourDropAnim);
    float pour = Len(flourAnimator.get(), flourTakeAnim);
    After(pour, [this] {
        PlayState(flourAnimator, flourTakeAnim);
        PlayState(flourBowlAnimator, flourDropSecAnim, 0.15f);
    });
    // If one pour takes 1.5 seconds, the second starts at 1.5 and the bowl animator is switched
    // off at 3, the moment the soda phrase is due.
    After(2.0f * pour, [this] { Enable(flourBowlAnimator, false); });
    SayAfter(2.0f * pour, PName::SpoonOfSoda);
}

void CookiesDoughController::TakeSoda() {
    StopAndKillSpeech(0.0f);
    PlayState(sodaAnimator, sodaTakeAnim);
    SayAfter(Len(sodaAnimator.get(), sodaTakeAnim), PName::AddLemon);
}

void CookiesDoughController::TakeLemon() {
    StopAndKillSpeech(0.0f);
    PlayState(lemonAnimator, lemonTakeAnim);
    // The lemon juice meets the soda.
    After(1.5f, [this] {
        if (auto* ps = sodaPS.get()) ps->Play();
    });
    SayAfter(Len(lemonAnimator.get(), lemonTakeAnim), PName::LetsMixTheDoughWithASpecial);
}

void CookiesDoughController::BlendItAgain() {
    StopAndKillSpeech(0.0f);
    PlayState(blenderAnimator, blenderUpgradeAnim);
    float upgrade = Len(blenderAnimator.get(), blenderUpgradeAnim);
    float mixing = Len(blenderAnimator.get(), blenderMixDoughAnim);
    After(upgrade, [this] {
        PlayState(blenderAnimator, blenderMixDoughAnim);
        // Counted from the start of the mixing clip: with an upgrade clip of 1 second, the bowl
        // clip begins 2.5 seconds into the step, and the flour layer shrinks away while it plays.
        After(1.5f, [this] {
            PlayState(doughBowlAnimator, kBowlMixingAnim);
            float lump = Len(doughBowlAnimator.get(), kBowlMixingAnim);
            if (auto* flour = flourBowlAnimator.get()) {
                flour->SetEnabled(false);
                engine::tweens::Scale(flour->transform(), 0.0f, lump);
            }
        });
    });
    // Two phrases, one after the other; the bowl tap drops what is left of them.
    WaitToSay(upgrade + mixing,
              [this] { SayAfter(Say(PName::LetsPutTheDoughInTheFridge), PName::FirstlyOpenTheFridgeDoor); });
}

// Stops no speech: the fridge phrases may go on while the door stands open.
void CookiesDoughController::OpenFridge() { PlayState(fridgeAnimator, fridgeOpenAnim); }

void CookiesDoughController::CloseFridge() { PlayState(fridgeAnimator, fridgeCloseAnim); }

void CookiesDoughController::PutDoughInTheFridge() {
    StopAndKillSpeech(0.0f);
    PlayState(doughBowlAnimator, kBowlInFridgeAnim);
    float in = Len(doughBowlAnimator.get(), kBowlInFridgeAnim);
    float close = Len(fridgeAnimator.get(), fridgeCloseAnim);
    // For a bowl clip of 2 seconds and a door clip of 1, the door starts closing at 2 and the
    // timer is activated at 3, when its phrase is due.
    After(in, [this, close] {
        CloseFridge();
        After(close, [this] { ActivateTimer(true); });
    });
    // The voice asks for 5 minutes; the timer's 5 reads 50:00.
    SayAfter(in + close, PName::SetTheTimerOn5Minutes);
}

void CookiesDoughController::OpenFridgeAgain() {
    StopAndKillSpeech(0.0f);
    OpenFridge();
}

void CookiesDoughController::TakeDoughOutFridge() {
    StopAndKillSpeech(0.0f);
    Enable(doughBowlAnimator, false);
    engine::Transform* bowl = nullptr;
    // The bowl is moved by the animator's transform, or by the collider's when there is no
    // animator; with neither, the move is skipped but the scene still changes.
    if (auto* a = doughBowlAnimator.get())
        bowl = a->transform();
    else if (auto* c = bowlCollider.get())
        bowl = c->transform();
    if (bowl) {
        engine::Vector3 to{0, 1, 0};
        if (auto* cam = engine::Camera::main()) {
            auto c = cam->transform()->position();
            // One unit above the camera's centre at z = 0: a camera at (3, -2) sends the bowl to
            // (3, -1, 0). Without a camera the target is the same as for one at the origin.
            to = {c.x, c.y + 1.0f, 0.0f};
        }
        engine::tweens::Move(bowl, to, 0.5f);
        auto s = bowl->localScale();
        engine::tweens::Scale(bowl, engine::Vector3{s.x * 2.0f, s.y * 2.0f, s.z * 2.0f}, 0.5f);
    }
    // In a replay the script itself calls SwitchScene2 one second after this step, so switching
    // here too would request it twice.
    if (Replaying()) return;
    After(1.0f, [this] {
        if (auto* body = timer.body()) body->gameObject()->SetActive(false);
        if (auto* parent = Parent()) parent->SwitchScene2();
    });
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CookiesDoughController);
