// The smoothie fridge's own timer (half-minutes, plus, minus, start at 02:00,
// the count-down and its blinking) and the recipe's replay script.

#include <string>

#include "audio/FXName.h"
#include "core/TweenExtensions.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "gameplay/input/AInputMain.h"
#include "recipes/smoothies/SmoothiesController.h"

namespace KIV::Recipes {

namespace {

using S = SmoothiesState;

// The opening move, the closing move and the lead before the count-down share this length, so a
// change here shifts them together.
constexpr float kTimerMove = 1.2f;
constexpr float kPress = 0.5f;
const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kRed{1, 0, 0, 1};

}  // namespace

// Remembers where the timer sits in the fridge, then enlarges it to the centred marker. Parent,
// position and scale are saved before anything moves because BackTimer restores exactly these. A
// second call while the timer is still centred would save the centred place instead and lose the
// way back.
void SmoothiesController::ScaleTimer() {
    auto* timer = _timerTransform.get();
    auto* centre = _timerCentredPosTransform.get();
    if (!timer || !centre) return;
    _originalTimerParent = timer->parent();
    _originalTimerLocalPosition = timer->localPosition();
    _originalTimerLocalScale = timer->localScale();
    _timerRemembered = true;
    // The fridge's animator stays off while tweens move the timer; BackTimer switches it on again
    // once the timer is back.
    if (auto* f = _fridgeAnimator.get()) f->SetEnabled(false);
    // The marker's local position and scale are valid targets only under the marker's own parent,
    // so the timer joins that parent before the tweens start.
    timer->SetParent(centre->parent(), true);
    engine::tweens::Scale(timer, centre->localScale(), kTimerMove);
    engine::tweens::LocalMove(timer, centre->localPosition(), kTimerMove);
    if (auto* plus = _plusTimeCollider.get())
        if (auto* sprite = plus->gameObject()->GetComponent<engine::SpriteRenderer>())
            for (auto* text : {_textMeshLeft.get(), _textMeshRight.get()})
                if (text) text->SetSortingOrder(sprite->sortingOrder());
    UpdateTimer(true);
}

// Shows the half-minutes as minutes and seconds: 3 gives 3 / 2 = 1 and an odd remainder, so "01"
// and "30". The count-down passes false, which leaves the colour and the start button as they
// were; otherwise the first tick, from 4 to 3, would turn the text red.
void SmoothiesController::UpdateTimer(bool notOnlyText) {
    if (auto* left = _textMeshLeft.get()) left->SetText("0" + std::to_string(_halfMinutes / 2));
    if (auto* right = _textMeshRight.get()) right->SetText(_halfMinutes % 2 != 0 ? "30" : "00");
    if (!notOnlyText) return;
    bool ready = _halfMinutes == _halfMinutesNeeded;
    for (auto* text : {_textMeshLeft.get(), _textMeshSeperator.get(), _textMeshRight.get()})
        if (text) text->SetColor(ready ? kGreen : kRed);
    if (auto* start = _startCollider.get()) start->gameObject()->SetActive(ready);
}

void SmoothiesController::AddTime() {
    // At the limit a press does nothing, not even a sound. The default limit of 10 reads 05:00;
    // the fixed leading "0" in UpdateTimer needs the minutes to stay a single digit.
    if (_halfMinutes >= _maxHalfMinutes) return;
    FX(FXName::timer_change_time);
    ++_halfMinutes;
    UpdateTimer(true);
}

// Returns false, changing nothing, once the minimum is reached. Tick relies on that result to know
// that the count-down is over.
bool SmoothiesController::DeleteTime(bool notOnlyText) {
    if (_halfMinutes <= _minHalfMinutes) return false;
    FX(FXName::timer_change_time);
    --_halfMinutes;
    UpdateTimer(notOnlyText);
    return true;
}

void SmoothiesController::OnTimerButton(engine::Collider2D* tapped) {
    if (tapped == _plusTimeCollider.get()) {
        AddTime();
    } else if (tapped == _minusCollider.get()) {
        DeleteTime(true);
    } else if (tapped == _startCollider.get()) {
        // The buttons answer before the timer has opened; a start then would close a
        // timer whose place is not known yet, so it waits until the timer is open.
        if (!_timerRemembered) return;
        AInput::AInputMain::ClearActions();
        BackTimer();
        // With the defaults this is 1.0 * (4 + 1) + 1.2 = 6.2 seconds, the moment of the last
        // tick. It matches WaitForTimer because UpdateTimer shows the start button only at the
        // needed setting and the minimum is 0; a change to either formula needs the same change in
        // the other.
        After(_halfMinuteDelay * static_cast<float>(_halfMinutesNeeded + 1) + kTimerMove, [this] {
            ChangeCameraState(S::OpenFridgeToGetFrom, 0.2f);
            Arm(_openFridgeToGetFrom);
        });
    }
}

void SmoothiesController::BackTimer() {
    auto* timer = _timerTransform.get();
    if (!timer) return;
    if (!_timerRemembered) {
        engine::Log::Warning(
            "SmoothiesController: the timer was never opened, so it has no place to go back to.");
        return;
    }
    timer->SetParent(_originalTimerParent.get(), true);
    engine::tweens::Scale(timer, _originalTimerLocalScale, kTimerMove);
    // Turning the animator on only at the end keeps it from running during the move home.
    engine::tweens::LocalMove(timer, _originalTimerLocalPosition, kTimerMove).OnComplete([this] {
        if (auto* f = _fridgeAnimator.get()) f->SetEnabled(true);
    });
    // Timed from the press, like the fridge's arming, and made first: the time is
    // up before the fridge can be tapped, so that tap always stops the blinking.
    WaitForTimer(kTimerMove);
    After(kTimerMove, [this] { State(S::WaitForIcecream); });
}

// All ticks are scheduled at once from the current setting, so it must not change by other means
// until they have run. From 4 there are five: four bring the display down to 00:00 and the fifth
// finds nothing left to take and ends the wait.
void SmoothiesController::WaitForTimer(float lead) {
    int ticks = _halfMinutes - _minHalfMinutes + 1;
    for (int k = 1; k <= ticks; ++k)
        After(lead + _halfMinuteDelay * static_cast<float>(k), [this] { Tick(); });
}

void SmoothiesController::Tick() {
    if (!DeleteTime(false)) TimeIsUp();
}

void SmoothiesController::TimeIsUp() {
    // These fades loop without end, so old ones are killed before new ones start on the same
    // texts. The handles are kept so that the new ones can be stopped too.
    for (auto& blink : _blinkTweens) blink.Kill();
    _blinkTweens.clear();
    for (auto* text : {_textMeshLeft.get(), _textMeshSeperator.get(), _textMeshRight.get()})
        if (text)
            _blinkTweens.push_back(AInput::Extensions::TweenExtensions::DOFade(text, 0.0f, 1.0f)
                                       .SetLoops(-1, engine::LoopType::Yoyo));
    FX(FXName::microwave_beep_long);
    State(S::OpenFridgeToGetFrom);
    SayAfter(Say(PName::TimeIsUp), PName::OpenFridge);
}

// Lists the whole recipe as steps, each followed by a wait made up mostly of its animation clip
// and the phrase spoken. The waits are worked out here, once, so later changes to the timer's
// delays don't reach a script already built. The steps capture this object, which must outlive the
// script.
RecipeScript SmoothiesController::BuildScript() {
    auto len = [](PName p) { return RecipeScript::ClipLength(p); };
    auto* kiwi = _kiwiPlateAnimator.get();
    auto* strawberry = _strawberryPlateAnimator.get();
    auto* banana = _bananaPlateAnimator.get();
    auto* sugar = _sugarAnimator.get();
    auto* blender = _blenderAnimator.get();
    auto* fridge = _fridgeAnimator.get();
    float sugarClip = Len(sugar, "sugarinBlender");
    RecipeScript s;
    s.Pause(len(PName::LetsMakeIcecream) + len(PName::PutKiwi))
        .Step([this] { TakeKiwi(); }, Len(kiwi, "Qiwi") + len(PName::AddSomeSugar1))
        .Step([this] { TakeSugarKiwi(); }, sugarClip + len(PName::BlendFruits))
        .Step([this] { BlendKiwi(); }, Len(blender, "mixingQiwi") + len(PName::ReadyPourIT))
        .Step([this] { PourKiwi(); }, Len(blender, "QiwiPour") + len(PName::PutStrawberry))
        .Step([this] { TakeStrawberry(); }, Len(strawberry, "strawberry") + len(PName::AddSomeSugar1))
        .Step([this] { TakeSugarStrawberry(); }, sugarClip + len(PName::BlendFruits))
        .Step([this] { BlendStrawberry(); }, Len(blender, "mixingStrawberry") + len(PName::ReadyPourIT))
        .Step([this] { PourStrawberry(); }, Len(blender, "strawberryPour") + len(PName::PutBanana))
        .Step([this] { TakeBanana(); }, Len(banana, "banana") + len(PName::AddSomeSugar1))
        .Step([this] { TakeSugarBanana(); }, sugarClip + len(PName::BlendFruits))
        .Step([this] { BlendBanana(); }, Len(blender, "mixingBanana") + len(PName::ReadyPourIT))
        .Step([this] { PourBanana(); }, Len(blender, "bananaPour") + len(PName::AlmostReady))
        .Step([this] { TakeTubes(); }, len(PName::StirringRods) + 1.4f)
        .Step([this] { TakeSticks(); }, len(PName::GreatSmoothieReady) + 1.4f + len(PName::OpenFridge))
        .Step([this] { OpenFridgeToPutIn(); }, Len(fridge, "icedooropen") + len(PName::WeNeedGlasses))
        .Step([this] { PutCupsInFridge(); }, Len(fridge, "icedoorclose") + 2.2f + len(PName::SetTimer));
    // From 00:00, the setting every scene starts with, four presses reach 02:00.
    for (int i = 0; i < 4; ++i) s.Step([this] { AddTime(); }, kPress);
    // Calls the step directly instead of going through OnTimerButton, so no tap is armed. The
    // timer must have been opened by now, or BackTimer returns early and no count-down runs during
    // this wait.
    s.Step([this] { BackTimer(); }, _halfMinuteDelay * static_cast<float>(_halfMinutesNeeded + 1) +
                                        kTimerMove + len(PName::OpenFridge) + len(PName::TimeIsUp))
        .Step([this] { OpenFridgeToTakeIcecream(); }, Len(fridge, "icedooropen") + len(PName::WeveDoneYummy))
        .Step([this] { TakeIcecream(); }, 4.2f);
    return s;
}

}  // namespace KIV::Recipes
