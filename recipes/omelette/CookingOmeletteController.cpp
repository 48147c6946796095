/*
 * Cooks the omelette as a chain of timed callbacks, where the length of one animation decides when
 * the next part starts. SAwake prepares the replay script, looks up the animators and builds the
 * taps, and SStart opens the first tap. From there TakeOil, TakeEgg, TakeSalt and TakePan hand
 * over to one another through the state and the next armed tap. The replay calls the same four
 * methods, so their timings must agree with the script. The end menu is reached from the close-up
 * in TakePan or from the liquid's completion callback.
 */
#include "recipes/omelette/CookingOmeletteController.h"

#include "audio/FXName.h"
#include "audio/PName.h"
#include "core/GetScreen.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "recipes/RecipeScript.h"

namespace KIV::Recipes {

namespace {

// An unset collider gives null, which PlayFromStart skips, so the step goes on without that clip.
engine::Animator* AnimatorOn(const engine::Ref<engine::Collider2D>& collider) {
    return collider ? collider->gameObject()->GetComponent<engine::Animator>() : nullptr;
}

// Enables the animator before playing, so the clip also runs when the animator was disabled until
// its step.
void PlayFromStart(engine::Animator* animator, std::string_view state) {
    if (!animator) return;
    animator->SetEnabled(true);
    animator->Play(state, 0, 0.0f);
}

}  // namespace

void CookingOmeletteController::SAwake() {
    // Each step entry lasts the phrase said at the step's end plus the step's own time.
    using S = RecipeScript;
    S script;
    // The opening entry adds the length of PourSomeOil because SStart says that phrase right after
    // the intro.
    script.ClipOf(PName::SecretDishIsEggs, S::ClipLength(PName::PourSomeOil))
        .Step([this] { TakeOil(); }, S::ClipLength(PName::CrackTheEgg) + 5.0f)
        .Step([this] { TakeEgg(); }, S::ClipLength(PName::PinchOfSalt) + 5.0f)
        .Step([this] { TakeSalt(); }, S::ClipLength(PName::DoneTakeIt) + 6.0f)
        .Step([this] { TakePan(); }, S::ClipLength(PName::SomeKetchupAndReady) + 5.0f);
    // Four entries of 1 s each, so the drops take 4 s of the replay.
    for (int i = 0; i < 4; ++i) script.Step([this] { DropRandomKetchup(); }, 1.0f);
    simulatableActions(script.Build());

    _oilBottleAnimator = AnimatorOn(_oilCollider);
    _eggAnimator = AnimatorOn(_eggCollider);
    _saltAnimator = AnimatorOn(_saltCollider);
    _panAnimator = AnimatorOn(_panCollider);
    // The child is found by its exact name. If it is absent, _eggOnPanAnimator stays null and
    // TakeSalt skips the fade.
    if (_panCollider)
        if (engine::Transform* child = _panCollider->transform()->Find("прп"))
            _eggOnPanAnimator = child->gameObject()->GetComponent<engine::Animator>();

    liquid.SetColor({1, 0, 0, 1}, 10);
    _tapOnOil = TapOn(_oilCollider.get(), &CookingOmeletteController::TakeOil);
    _tapOnEgg = TapOn(_eggCollider.get(), &CookingOmeletteController::TakeEgg);
    _tapOnSalt = TapOn(_saltCollider.get(), &CookingOmeletteController::TakeSalt);
    _tapOnPan = TapOn(_panCollider.get(), &CookingOmeletteController::TakePan);
    // Its tap is never armed: only the replay puts the ketchup on.
    liquid.Init([this] { OnKetchupComplete(); });
}

// Binds one collider to one step method. The callback ignores the collider it is given, since the
// action has just this one, and it keeps a plain pointer to the controller, which must outlive the
// action.
std::shared_ptr<AInput::TapAction> CookingOmeletteController::TapOn(engine::Collider2D* collider,
                                                                   void (CookingOmeletteController::*step)()) {
    return std::make_shared<AInput::TapAction>(std::make_shared<AInput::CollidersInfo>(collider, nullptr), nullptr,
                                               [this, step](engine::Collider2D*) { (this->*step)(); });
}

void CookingOmeletteController::SStart() {
    // Say returns the phrase's length, which becomes the delay of the second phrase.
    SayAfter(Say(PName::SecretDishIsEggs), PName::PourSomeOil);
    State(CookingOmeletteState::TakeOil);
    // Armed during the intro: a tap then cuts it and drops the oil phrase.
    Arm(_tapOnOil);
}

// Runs three clips in a row: the bottle tips, the oil drips, the bottle goes back. With clips of 1
// s, 2 s and 1 s the egg tap is armed 4 s after the start.
void CookingOmeletteController::TakeOil() {
    StopAndKillSpeech(0.0f);
    // Without this a second tap during the clips would start the step again and double its timers.
    AInput::AInputMain::ClearActions();
    PlayFromStart(_oilBottleAnimator.get(), "masloksckovorode");
    After(Len(_oilBottleAnimator.get(), "masloksckovorode"), [this] {
        FX(FXName::pour_oil);
        PlayFromStart(_oilItselfAnimator.get(), "oilkapliscovoroda");
        After(Len(_oilItselfAnimator.get(), "oilkapliscovoroda"), [this] {
            if (auto* oil = _oilItselfAnimator.get()) oil->Play("idle", 0, 0.0f);
            if (auto* bottle = _oilBottleAnimator.get()) bottle->Play("oilscovorodanazad", 0, 0.0f);
            After(Len(_oilBottleAnimator.get(), "oilscovorodanazad"), [this] {
                State(CookingOmeletteState::TakeEgg);
                Say(PName::CrackTheEgg);
                Arm(_tapOnEgg);
            });
        });
    });
}

// The three timers all count from the start of the step, not from one another, so 1.3 s and 2.1 s
// are positions within the egg clip and have to be adjusted if that clip changes.
void CookingOmeletteController::TakeEgg() {
    StopAndKillSpeech(0.0f);
    AInput::AInputMain::ClearActions();
    PlayFromStart(_eggAnimator.get(), "egsscovoroda");
    After(1.3f, [this] { FX(FXName::cracking_egg_1); });
    After(2.1f, [this] {
        FX(FXName::pour_yolk);
        PlayFromStart(_eggOnPanAnimator.get(), "egsscovorodavnutri");
        // The frying sound belongs to more than this step: TakePan is where it is stopped.
        FX(FXName::frying, 1.0f, true);
    });
    After(Len(_eggAnimator.get(), "egsscovoroda"), [this] {
        State(CookingOmeletteState::TakeSalt);
        Say(PName::PinchOfSalt);
        Arm(_tapOnSalt);
    });
}

void CookingOmeletteController::TakeSalt() {
    StopAndKillSpeech(0.0f);
    AInput::AInputMain::ClearActions();
    PlayFromStart(_saltAnimator.get(), "solscovoroda");
    // The sound is placed relative to the middle of the clip: a 3 s clip gives 1.5 - 0.9 = 0.6 s.
    float length = Len(_saltAnimator.get(), "solscovoroda");
    // A clip shorter than 1.8 s gives a negative time: the sound comes at the next frame.
    After(length * 0.5f - 0.9f, [this] { FX(FXName::pin_of_salt); });
    After(length, [this] {
        auto* egg = _eggOnPanAnimator ? _eggOnPanAnimator->gameObject()->GetComponent<engine::SpriteRenderer>()
                                      : nullptr;
        auto next = [this] {
            State(CookingOmeletteState::TakePan);
            Say(PName::DoneTakeIt);
            Arm(_tapOnPan);
        };
        // With no sprite there is no fade to wait for, so the pan is armed at once; otherwise the
        // recipe would stop here.
        if (!egg) {
            next();
            return;
        }
        // The pan tap waits for the 1 s fade to finish, so it is armed one second after the salt
        // clip ends.
        Keep(engine::tweens::Fade(egg, 1.0f, 1.0f).OnComplete(next));
    });
}

void CookingOmeletteController::TakePan() {
    AInput::AInputMain::ClearActions();
    Stop(FXName::frying, 1.0f);
    PlayFromStart(_panAnimator.get(), "egstotarelka");
    // The egg in the pan is swapped for the one on the plate 2 s into the clip, so this time has
    // to match the moment the pan is emptied.
    After(2.0f, [this] {
        FX(FXName::pour_yolk);
        if (auto* egg = _eggOnPan.get()) egg->SetActive(false);
        if (auto* omelette = _eggOnPlate.get()) omelette->SetActive(true);
    });
    After(Len(_panAnimator.get(), "egstotarelka"), [this] {
        State(CookingOmeletteState::DrawSauce);
        engine::Camera* camera = GetScreen::FindCamera();
        if (camera) Keep(engine::tweens::OrthoSize(camera, 0.7f, 1.0f));
        if (auto* dad = _wumpiDadAnimator.get()) {
            engine::Vector3 at = dad->transform()->position();
            Keep(engine::tweens::Move(dad->transform(), {at.x + 4.0f, at.y, at.z}, 1.0f));
        }
        float d = Say(PName::SomeKetchupAndReady);
        // The end timer starts when the camera arrives, not when the phrase starts: a 3 s phrase
        // brings the menu about 4 s after the clip. The camera keeps its own z and moves just in x
        // and y. Without a camera or plate the phrase's length alone is waited.
        if (camera && _eggOnPlate) {
            engine::Vector3 plate = _eggOnPlate->transform()->position();
            engine::Vector3 from = camera->transform()->position();
            Keep(engine::tweens::Move(camera->transform(), {plate.x, plate.y, from.z}, 1.0f).OnComplete([this, d] {
                StartRoutine(EndAfter(d));
            }));
        } else {
            StartRoutine(EndAfter(d));
        }
        if (auto* omelette = _eggOnPlate.get()) Keep(engine::tweens::Scale(omelette->transform(), 1.0f, 0.5f));
    });
}

engine::Routine CookingOmeletteController::EndAfter(float seconds) {
    co_await engine::WaitSeconds(seconds);
    ActivateEndMenu();
}

// Called by the liquid through the callback given to Init. It is a second way to the end menu,
// besides EndAfter.
void CookingOmeletteController::OnKetchupComplete() {
    if (auto* canvas = _endOmeletteCanvas.get()) canvas->SetActive(false);
    After(1.0f, [this] { ActivateEndMenu(); });
}

// The animators found in SAwake are left out because they are derived from these colliders.
void CookingOmeletteController::VisitFields(engine::FieldVisitor& v) {
    Base::VisitFields(v);
    v.Field("_oilCollider", _oilCollider);
    v.Field("_eggCollider", _eggCollider);
    v.Field("_saltCollider", _saltCollider);
    v.Field("_panCollider", _panCollider);
    v.Field("_oilItselfAnimator", _oilItselfAnimator);
    v.Field("_eggOnPan", _eggOnPan);
    v.Field("_eggOnPlate", _eggOnPlate);
    v.Field("_wumpiDadAnimator", _wumpiDadAnimator);
    v.Field("_endOmeletteCanvas", _endOmeletteCanvas);
    v.Field("liquid", liquid);
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CookingOmeletteController);
