/*
 * Takes the cookies through two passes of rolling, cutting and filling a tray, then two trays into
 * the oven and the timer. The tap handlers clear input and arm the following tap after a step's
 * clips, except that FillBakingTray chooses the next action itself. _formsLeftToTake selects the
 * cookies of the current pass and ends the loop, while _traysLeftToTake tells when to open the
 * timer. The timer's end callback then moves the parent to its third scene.
 */
#include "recipes/cookies/CookiesBakingController.h"

#include <algorithm>

#include "audio/Phrazes.h"
#include "engine/object/ComponentRegistry.h"
#include "gameplay/input/AInputMain.h"
#include "recipes/cookies/CookiesParentController.h"
#include "recipes/cookies/CookiesSteps.h"

namespace KIV::Recipes {

using namespace Cookies;

// The timer is tied to this object while it is still being constructed; its animator and end
// callback are set later, in SAwake.
CookiesBakingController::CookiesBakingController()
    : timer(KitchenTimerHost::Of(*this), KitchenTimerPreset::CookieOven()) {}

void CookiesBakingController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("doughBowlCollider", doughBowlCollider);
    v.Field("doughFromsCollider", doughFromsCollider);
    v.Field("rolledDoughCollider", rolledDoughCollider);
    v.Field("bakingTray1Collider", bakingTray1Collider);
    v.Field("bakingTray2Collider", bakingTray2Collider);
    v.Field("rolledDoughGO", rolledDoughGO);
    v.Field("bowlDoughAnimator", bowlDoughAnimator);
    v.Field("machineDoughAnimator", machineDoughAnimator);
    v.Field("cuttedDoughAnimator", cuttedDoughAnimator);
    v.Field("cookies1Animator", cookies1Animator);
    v.Field("cookies2Animator", cookies2Animator);
    v.Field("formsAnimator", formsAnimator);
    v.Field("bakingTray1Animator", bakingTray1Animator);
    v.Field("bakingTray2Animator", bakingTray2Animator);
    v.Field("ovenAnimator", ovenAnimator);
    v.Field("_formsLeftToTake", _formsLeftToTake);
    v.Field("_traysLeftToTake", _traysLeftToTake);
    // The timer adds its own fields to the same visitor, so its data is stored beside the
    // controller's.
    timer.VisitSceneFields(v);
}

void CookiesBakingController::SAwake() {
    RecipeSubScene::SAwake();
    // The animator and the callback are set before timer.Awake(), so the timer has both from its
    // first call on.
    timer.applianceAnimator = ovenAnimator;
    // Time is up: the sugar follows once the phrase has been said (live play only;
    // the video's script switches by itself).
    timer.onCountDownEnd = [this] {
        if (Replaying()) return;
        After(Phrazes::Length(PName::TimeIsUpTakeTheDoughOff), [] {
            if (auto* parent = Parent()) parent->SwitchScene3();
        });
    };
    timer.Awake();

    // The handlers read the next action at tap time, so _cutDough may be named here before it is
    // built.
    _takeDoughThrough = TapOn({doughBowlCollider.get()}, [this](engine::Collider2D*) {
        AInput::AInputMain::ClearActions();
        TakeDough();
        ArmAfter(SheeterLength(), _cutDough);
    });
    _cutDough = TapOn({doughFromsCollider.get()}, [this](engine::Collider2D*) {
        AInput::AInputMain::ClearActions();
        MakeCookies();
        // The phrase starts after the cutting clip, but the tap waits for the forms to go back as
        // well, by which time this pass's cookies are on the sheet.
        ArmAfter(Len(formsAnimator.get(), formsCutAnim) + Len(formsAnimator.get(), formsCutBackAnim),
                 _putDoughOnBakingTray);
    });
    _putDoughOnBakingTray = TapOn({rolledDoughCollider.get()}, [this](engine::Collider2D*) {
        AInput::AInputMain::ClearActions();
        FillBakingTray();
    });
    // Stays armed after the first tray: the same tray tapped again counts as the second.
    _putBakingTraysInOven = TapOn({bakingTray1Collider.get(), bakingTray2Collider.get()},
                                  [this](engine::Collider2D* tray) { PutBakingTrayInOven(tray); });
}

void CookiesBakingController::SStart() {
    RecipeSubScene::SStart();
    timer.Start();
    // The bowl is armed at once; its step does not cut this phrase.
    Say(PName::PutTheDoughIntoTheSheeter);
    Arm(_takeDoughThrough);
}

float CookiesBakingController::SheeterLength() const {
    return Len(bowlDoughAnimator.get(), bowlDoughTakeAnim) +
           Len(machineDoughAnimator.get(), machineDoughRollAnim);
}

// With 2 passes left this gives the second set, with 1 left the first. PassCookiesAnim uses the
// same test, and the two must stay in step so that an animator gets its own clip.
const engine::Ref<engine::Animator>& CookiesBakingController::PassCookies() const {
    return _formsLeftToTake >= 2 ? cookies2Animator : cookies1Animator;
}

const std::string& CookiesBakingController::PassCookiesAnim() const {
    return _formsLeftToTake >= 2 ? cookies2Anim : cookies1Anim;
}

void CookiesBakingController::TakeDough() {
    PlayState(bowlDoughAnimator, bowlDoughTakeAnim);
    After(Len(bowlDoughAnimator.get(), bowlDoughTakeAnim), [this] {
        PlayState(machineDoughAnimator, machineDoughRollAnim);
        // The sheet shows just before the sheeter's clip ends.
        float roll = Len(machineDoughAnimator.get(), machineDoughRollAnim);
        // For a 2 second roll the sheet shows at 1.97, just before the cutting tap is armed. The
        // max keeps the delay from going negative when the clip is shorter than 0.03 or missing.
        After(std::max(0.0f, roll - 0.03f), [this] {
            if (auto* sheet = rolledDoughGO.get()) sheet->SetActive(true);
        });
    });
    SayAfter(SheeterLength(), PName::UseBakingCups);
}

void CookiesBakingController::MakeCookies() {
    PlayState(formsAnimator, formsCutAnim);
    float cut = Len(formsAnimator.get(), formsCutAnim);
    After(cut, [this] {
        PlayState(formsAnimator, formsCutBackAnim);
        // This pass's cookies appear on the sheet, frozen until they go onto the tray.
        if (auto* cookies = PassCookies().get()) {
            cookies->gameObject()->SetActive(true);
            cookies->Play(PassCookiesAnim(), 0, 0.0f);
            // FillBakingTray sets the speed back to 1, which lets the clip started here run.
            cookies->SetSpeed(0.0f);
        }
    });
    SayAfter(cut, PName::LetsPutTheCookiesOnTheBakingPan);
}

// Ends a pass. The count goes from 2 to 1 and the bowl is armed again for a second round; then
// from 1 to 0, and the oven opens and the trays are armed.
void CookiesBakingController::FillBakingTray() {
    if (auto* sheet = rolledDoughGO.get()) sheet->SetActive(false);
    PlayState(cuttedDoughAnimator, cuttedDoughThrowAnim);
    // Must stay above the decrement, because PassCookies picks by the count: afterwards it would
    // name the other pass's cookies.
    if (auto* cookies = PassCookies().get()) cookies->SetSpeed(1.0f);
    --_formsLeftToTake;
    if (_formsLeftToTake <= 0) {
        if (auto* oven = ovenAnimator.get()) oven->Play("openoven");
        Say(PName::PutTheBakingPanInTheOven);
        Arm(_putBakingTraysInOven);
        return;
    }
    Say(PName::LetsMakeSomeMoreCookies);
    Arm(_takeDoughThrough);
}

// Any collider but the first tray's, null included, moves the second tray. The null test keeps a
// null argument from matching an unset first collider.
void CookiesBakingController::PutBakingTrayInOven(engine::Collider2D* tray) {
    if (tray && tray == bakingTray1Collider.get())
        PlayState(bakingTray1Animator, bakingTray1OvenAnim);
    else
        PlayState(bakingTray2Animator, bakingTray2OvenAnim);
    // Tested before the decrement, so 1 means this is the last tray: the first call sees 2 and
    // only moves its tray, the second sees 1 and opens the timer. In a replay the timer still
    // opens and the phrase is said, but no input is armed.
    if (_traysLeftToTake <= 1) {
        // The buttons take presses at once; a press in the next second (which stops
        // speech) drops only the phrase, never the opening.
        if (!Replaying()) {
            AInput::AInputMain::ClearActions();
            Arm(timer.tapToSetTime());
        }
        After(1.0f, [this] { ActivateTimer(true); });
        SayAfter(1.0f, PName::SetTimerOn40Min);
    }
    --_traysLeftToTake;
}

// Hides the timer's body for the sugar scene; without a body nothing happens.
void CookiesBakingController::TransitToScene3() {
    if (auto* body = timer.body()) body->gameObject()->SetActive(false);
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CookiesBakingController);
