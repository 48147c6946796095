/*
 * Plays the frying part of the recipe as a chain of timed callbacks: a tap starts the bowl clips,
 * the last of them leads to the pan's frying clip, and that opens the toss window. FlipPancake
 * ends the window, whether a tap, the full bar or the replay script calls it, and picks the
 * outcome from the slider's value. A good or early toss hands over to the parent; a burnt one goes
 * through Restart, which puts back the positions saved in SAwake and runs SStart again.
 */
#include "recipes/pancakes/PancakesFryingController.h"

#include <string_view>

#include "engine/object/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "recipes/pancakes/PancakesParentController.h"

namespace KIV::Recipes {

using AInput::AInputMain;

void PancakesFryingController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("doughCollider", doughCollider);
    v.Field("stopFryingCollider", stopFryingCollider);
    v.Field("timeBar", timeBar);
    v.Field("pancakePan", pancakePan);
    v.Field("panAnimator", panAnimator);
    v.Field("doughAnimator", doughAnimator);
}

void PancakesFryingController::SAwake() {
    if (auto* cam = engine::Camera::main()) _camStartPos = cam->transform()->position();
    if (auto* bar = timeBar.get()) _startValue = bar->value();
    if (auto* pan = panAnimator.get()) _panStartPos = pan->transform()->position();
}

void PancakesFryingController::SStart() {
    // Needed on a second run: a burnt pancake leaves both colliders disabled.
    for (auto* c : {doughCollider.get(), stopFryingCollider.get()})
        if (c) c->SetEnabled(true);
    auto tap = [](engine::Collider2D* c, std::function<void()> step) {
        return std::make_shared<AInput::TapAction>(std::make_shared<AInput::CollidersInfo>(c, nullptr), nullptr,
                                                   [step = std::move(step)](engine::Collider2D*) {
                                                       AInputMain::ClearActions();
                                                       step();
                                                   });
    };
    _doughTap = tap(doughCollider.get(), [this] { PourDough(); });
    _tossTap = tap(stopFryingCollider.get(), [this] { FlipPancake(); });
    SayThen(PName::PourSomeOnThePan, [this] { Arm(_doughTap); });
}

void PancakesFryingController::PourDough() { PourLink(0); }

// Each link plays its state and waits its clip's length before the next.
void PancakesFryingController::PourLink(std::size_t index) {
    auto* bowl = doughAnimator.get();
    auto* pan = panAnimator.get();
    auto states = BowlStates();
    // Indexes 0 to 4 play the bowl states; index 5 falls through to the frying clip and ends the
    // recursion.
    if (index < states.size()) {
        const char* state = states[index];
        if (bowl) {
            if (index == 0) bowl->SetEnabled(true);
            bowl->Play(state);
        }
        // The view compares the text, not the pointers. The pan's clip starts together with the
        // bowl's pouring state.
        if (std::string_view(state) == _bowlPourAnim && pan) {
            pan->SetEnabled(true);
            pan->Play(_panPouredAnim);
            pan->transform()->SetPosition(_panStartPos);
        }
        After(Len(bowl, state), [this, index] { PourLink(index + 1); });
        return;
    }
    if (pan) pan->Play(_panFryPancakeAnim);
    After(Len(pan, _panFryPancakeAnim), [this] { StartFlipPancake(); });
}

void PancakesFryingController::StartFlipPancake() {
    // Armed before the phrase, so a toss during the speech already counts, with the bar still at
    // its start value.
    Arm(_tossTap);
    float t = Say(PName::DontForgetToToss);
    Extensions::Extensions::KillIfPlaying(_waitToFlipTween);
    // One handle holds first this delay and then the bar's tween, so a single kill in FlipPancake
    // stops whichever is pending.
    _waitToFlipTween = After(t + 1.0f, [this] {
        if (!Replaying()) Say(PName::TossItFaster);
        if (!timeBar) return;
        _waitToFlipTween = engine::tweens::SliderValue(timeBar.get(), _maxMaxBorder, 3.0f)
                               .SetEase(engine::Ease::Linear)
                               .OnComplete([this] { FlipPancake(); });
        destroyableTweens.push(_waitToFlipTween);
    });
}

void PancakesFryingController::FlipPancake() {
    // Also needed when the bar runs out by itself, because the toss tap is still armed then.
    AInputMain::ClearActions();
    // The bar stops where it is.
    Extensions::Extensions::KillIfPlaying(_waitToFlipTween);
    float v = timeBar ? timeBar->value() : _startValue;
    auto* pan = panAnimator.get();
    // For a bar that starts at 0 and climbs 30 a second, a toss up to about 0.89 s is too weak, up
    // to about 2.53 s is good, and later burns.
    if (v <= _midMaxBorder) {
        bool under = v <= _lowMaxBorder;
        if (pan) pan->Play(under ? _panBadSpinAnim : _panGoodSpinAnim);
        TossCamera(under ? 0.5f : 1.0f);
        // The replay script has its own SwitchScene3 step, so switching here as well would do it
        // twice.
        if (!Replaying())
            if (auto* p = Parent()) p->SwitchScene3();
        return;
    }
    if (pan) pan->Play(_panFailSpinAnim);
    for (auto* c : {doughCollider.get(), stopFryingCollider.get()})
        if (c) c->SetEnabled(false);
    SetBar(_startValue);
    After(1.0f, [this] {
        float t = Say(PName::OopsTooMuch);
        After(t + 2.0f, [this] { Restart(); });
    });
}

void PancakesFryingController::TossCamera(float rise) {
    auto* cam = engine::Camera::main();
    if (!cam) return;
    engine::Transform* t = cam->transform();
    // The height is measured from the saved start, not the current position, so repeated tosses
    // cannot add up.
    engine::Vector3 up{_camStartPos.x, _camStartPos.y + rise, _camStartPos.z};
    destroyableTweens.push(engine::tweens::Move(t, up, 1.0f).OnComplete([this, t] {
        destroyableTweens.push(engine::tweens::Move(t, _camStartPos, 1.0f));
    }));
}

void PancakesFryingController::Restart() {
    AInputMain::ClearActions();
    auto* parent = Parent();
    if (!parent) return;
    // The reset waits for the fade, so the jump back to the start pose stays hidden. Without a
    // parent nothing is reset.
    parent->FadeIn([this] {
        if (auto* cam = engine::Camera::main()) cam->transform()->SetPosition(_camStartPos);
        SetBar(_startValue);
        if (auto* pan = panAnimator.get()) {
            pan->SetEnabled(true);
            pan->Play("idle");
            pan->transform()->SetPosition(_panStartPos);
        }
        if (auto* pancake = pancakePan.get()) pancake->SetActive(false);
        if (auto* bowl = doughAnimator.get()) bowl->Play("idle");
        if (auto* p = Parent()) p->FadeOut([this] { SStart(); });
    });
}

void PancakesFryingController::SetBar(float value) {
    if (auto* bar = timeBar.get()) bar->SetValue(value);
}

ENGINE_REGISTER_COMPONENT(PancakesFryingController);

}  // namespace KIV::Recipes
