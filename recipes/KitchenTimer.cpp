/*
 * Runs a kitchen timer from the first key tap to the end callback, with the preset choosing
 * between variants at each stage. Taps reach OnTap, which steps currentTime through ChangeTime or,
 * at exactly the needed time, starts the count-down. The count-down lowers the same currentTime
 * through ChangeTime, then closes the body with ActivateTimer(false) and calls Finish. Opening is
 * left to the owner, and Awake has to run before taps can arrive. Delayed steps go through the
 * host's wait and capture this, so the timer must stay at its address while they are pending.
 */
#include "recipes/KitchenTimer.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "core/Utils.h"

namespace KIV::Recipes {

using Preset = KitchenTimerPreset;

KitchenTimer::KitchenTimer(KitchenTimerHost host, KitchenTimerPreset p) : preset(std::move(p)), host_(std::move(host)) {}

// The plain transform wins when both are set; null when neither is.
engine::Transform* KitchenTimer::body() const {
    if (auto* t = timerTramsform.get()) return t;
    if (auto* a = timerAnimator.get()) return a->transform();
    return nullptr;
}

// The result has seven entries even when references are missing: absent ones are null, so callers
// must check. ActivateTimer relies on the body's renderer being first.
std::vector<engine::Renderer*> KitchenTimer::Renderers() const {
    std::vector<engine::Renderer*> out;
    auto spriteOf = [](engine::Component* c) -> engine::Renderer* {
        return c ? c->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    };
    out.push_back(spriteOf(body()));
    out.push_back(spriteOf(startCollider.get()));
    for (auto* t : {textSeperator.get(), textLeftL.get(), textLeftR.get(), textRightL.get(), textRightR.get()})
        out.push_back(t);
    return out;
}

std::vector<engine::Renderer*> KitchenTimer::Parts() const {
    std::vector<engine::Renderer*> out;
    auto* b = body();
    if (!b) return out;
    // Leaves out what Renderers already returns; otherwise ShiftRenderers would move those orders
    // twice.
    auto seven = Renderers();
    for (auto* r : b->gameObject()->GetComponentsInChildren<engine::Renderer>(true))
        if (std::find(seven.begin(), seven.end(), r) == seven.end()) out.push_back(r);
    return out;
}

// applianceAnimator is not visited, so the owner has to set it separately.
void KitchenTimer::VisitSceneFields(engine::FieldVisitor& v) {
    v.Field("textLeftL", textLeftL);
    v.Field("textLeftR", textLeftR);
    v.Field("textSeperator", textSeperator);
    v.Field("textRightL", textRightL);
    v.Field("textRightR", textRightR);
    v.Field("plusCollider", plusCollider);
    v.Field("minusCollider", minusCollider);
    v.Field("startCollider", startCollider);
    v.Field("timerAnimator", timerAnimator);
    v.Field("timerTramsform", timerTramsform);
    v.Field("neededTime", preset.neededTime);
    v.Field("maxTime", preset.maxTime);
    v.Field("minTime", preset.minTime);
    v.Field("step", preset.step);
}

void KitchenTimer::Awake() {
    if (preset.awakeWrite != Preset::AwakeWrite::Nothing) UpdateTimerVisuals();
    if (preset.awakeWrite == Preset::AwakeWrite::DisplayAndTextOrder)
        for (auto* t : {textLeftL.get(), textLeftR.get(), textSeperator.get(), textRightL.get(), textRightR.get()})
            if (t) t->SetSortingOrder(preset.awakeTextOrder);
    auto info = std::make_shared<AInput::CollidersInfo>(
        std::vector<engine::Collider2D*>{plusCollider.get(), minusCollider.get(), startCollider.get()},
        std::vector<engine::Collider2D*>{});
    _tapToSetTime = std::make_shared<AInput::TapAction>(info, nullptr, [this](engine::Collider2D* c) { OnTap(c); });
    if (preset.startPosition == Preset::StartPosition::OnAwake) TakeStartPos();
}

void KitchenTimer::Start() {
    if (preset.startPosition == Preset::StartPosition::OnStart) TakeStartPos();
}

void KitchenTimer::TakeStartPos() {
    // With no body the start position stays at zero.
    if (auto* b = body()) _timerStartPos = b->position();
}

void KitchenTimer::UpdateTimerVisuals() {
    std::string left = std::to_string(currentTime);
    std::string l = left, r = "0";
    // With twoDigitLeft, 5 becomes "05" and shows 05:00, and 25 shows 25:00. Without it the whole
    // number goes in the first text, so 3 shows 30:00.
    if (preset.twoDigitLeft) {
        if (left.size() < 2) left = "0" + left;
        l = left.substr(0, 1);
        r = left.substr(1, 1);
    }
    auto set = [](engine::TextMesh* t, std::string s) {
        if (t) t->SetText(std::move(s));
    };
    set(textLeftL.get(), l);
    set(textLeftR.get(), r);
    set(textSeperator.get(), ":");
    set(textRightL.get(), "0");
    set(textRightR.get(), "0");
    // Only the exact needed time counts as good; going past it turns the digits back and lowers
    // the start button again.
    bool good = currentTime == preset.neededTime;
    for (auto* t : {textLeftL.get(), textLeftR.get(), textSeperator.get(), textRightL.get(), textRightR.get()})
        if (t) t->SetColor(good ? preset.goodTimeColor : preset.badTimeColor);
    if (auto* start = startCollider.get())
        if (auto* sprite = start->gameObject()->GetComponent<engine::SpriteRenderer>())
            sprite->SetSortingOrder(good ? preset.startOrderGood : preset.startOrderBad);
}

void KitchenTimer::ChangeTime(bool addStep) {
    // Speech is stopped before the bounds check, so a refused step silences it too.
    if (preset.change != Preset::ChangeStyle::SpeedOnly && host_.stopAndKillSpeech) host_.stopAndKillSpeech();
    int value = currentTime + (addStep ? preset.step : -preset.step);
    // Both bounds can be reached. With maxTime 30 and step 5, a plus at 25 gives 30, and the next
    // one, 35, is refused and leaves the display as it was.
    if (addStep ? value > preset.maxTime : value < preset.minTime) return;
    currentTime = value;
    if (auto* a = timerAnimator.get(); a && preset.change != Preset::ChangeStyle::StopSpeechOnly) {
        if (preset.change == Preset::ChangeStyle::StopSpeechAndPlayHelp) a->Play(preset.timerHelpAnim, 0, 0.0f);
        // The animator runs only at the needed time and is held at speed 0 otherwise, so the help
        // clip started above moves only when the time is right.
        a->SetSpeed(currentTime == preset.neededTime ? 1.0f : 0.0f);
    }
    UpdateTimerVisuals();
}

void KitchenTimer::OnTap(engine::Collider2D* tapped) {
    if (!tapped) return;
    if (tapped == plusCollider.get() || tapped == minusCollider.get()) {
        ChangeTime(tapped == plusCollider.get());
        if (!host_.sayNoDuplicates) return;
        // Also when the step was refused at a bound.
        if (currentTime < preset.neededTime) host_.sayNoDuplicates(PName::MoreCupcakes);
        else if (currentTime > preset.neededTime) host_.sayNoDuplicates(PName::TooMany);
        return;
    }
    if (tapped != startCollider.get() || currentTime != preset.neededTime) return;
    // Input is cleared before the count-down because that lowers currentTime itself; a plus or
    // minus tap in between would leave it off zero at the close.
    AInput::AInputMain::ClearActions();
    StartCountTimer();
    float delay = -1.0f;
    // Counted from the tap, not from the end of the phrase. A needed time of 3 gives (3 + 1) * 0.5
    // = 2 s; CurrentHalves at 4 also gives 2 s. The negative start value means no follow-up.
    if (preset.startFollowUp == Preset::StartFollowUp::NeededPlusOneHalves) delay = (preset.neededTime + 1) * kCountStep;
    if (preset.startFollowUp == Preset::StartFollowUp::CurrentHalves) delay = currentTime * kCountStep;
    if (delay >= 0.0f && host_.wait)
        host_.wait(delay, [this] {
            if (onStartTapFollowUp) onStartTapFollowUp();
        });
}

void KitchenTimer::StartCountTimer() {
    if (preset.stopSpeechBeforeLetsWait && host_.stopAndKillSpeech) host_.stopAndKillSpeech();
    // The value returned by say is used as the wait before the first step; without a voice a short
    // 0.1 s stands in. Without a wait function there is no count-down and no end callback.
    float length = host_.say ? host_.say(PName::LetsWait) : 0.1f;
    if (!host_.wait) return;
    // A plain wait: a phrase said meanwhile must not cancel the count-down.
    host_.wait(length, [this] {
        if (preset.countDown == Preset::CountDown::Stepped) {
            Count(currentTime);
            return;
        }
        // Queues the steps at once. From 3 they fall at 0.5, 1.0 and 1.5 s and the close at 2.0 s,
        // one half-second after the last. The count is read once, since the steps change
        // currentTime.
        int t = currentTime;
        for (int k = t; k >= 1; --k) host_.wait(k * kCountStep, [this] { ChangeTime(false); });
        host_.wait((t + 1) * kCountStep, [this] {
            ActivateTimer(false);
            Finish();
        });
    });
}

// One half-second step after another while the counter is above 0.
void KitchenTimer::Count(int counter) {
    if (counter <= 0) {
        ActivateTimer(false);
        Finish();
        return;
    }
    host_.wait(kCountStep, [this, counter] {
        ChangeTime(false);
        Count(counter - preset.step);
    });
}

// Called right after the close begins, so without an endDelay the end callback runs while the body
// may still be moving.
void KitchenTimer::Finish() {
    if (preset.sayTimeIsUp && host_.say) host_.say(PName::TimeIsUpTakeTheDoughOff);
    if (preset.endDelay > 0.0f && host_.wait) {
        host_.wait(preset.endDelay, [this] {
            if (onCountDownEnd) onCountDownEnd();
        });
        return;
    }
    if (onCountDownEnd) onCountDownEnd();
}

void KitchenTimer::ShiftRenderers(int orderShift, const char* layer) {
    auto all = Renderers();
    for (auto* p : Parts()) all.push_back(p);
    for (auto* r : all) {
        if (!r) continue;
        // The shift is relative, so each opening needs one matching close or the orders drift by
        // 100. A null layer leaves the layers alone.
        r->SetSortingOrder(r->sortingOrder() + orderShift);
        if (layer) r->SetSortingLayerName(layer);
    }
}

void KitchenTimer::SetLayer(const char* layer) {
    for (auto* r : Renderers())
        if (r) r->SetSortingLayerName(layer);
    for (auto* r : Parts()) r->SetSortingLayerName(layer);
}

void KitchenTimer::ActivateTimer(bool isActivated) {
    using Open = Preset::OpenStyle;
    engine::Transform* b = body();
    engine::Renderer* bodyRenderer = Renderers().front();
    auto* animator = timerAnimator.get();
    auto* appliance = applianceAnimator.get();
    auto layerLater = [this](float after) {
        if (host_.wait) host_.wait(after, [this] { SetLayer("Default"); });
        else SetLayer("Default");
    };
    if (isActivated) {
        if (preset.open == Open::Fridge && appliance) appliance->SetEnabled(false);
        if (preset.open == Open::Oven && appliance) appliance->Play("closeoven", 0, 0.0f);
        if ((preset.open == Open::MoveAndScale || preset.open == Open::PlayClip) && animator) animator->SetSpeed(1.0f);
        ShiftRenderers(kOpenOrderShift, "UI");
        // For a body at order 10 with openBodyOrder -1000, opening gives 110, then -890; the
        // fridge and oven close goes to -990 and back to 10.
        if (bodyRenderer) bodyRenderer->SetSortingOrder(bodyRenderer->sortingOrder() + preset.openBodyOrder);
        if (preset.open == Open::PlayClip) {
            if (animator) animator->Play(preset.timerOpenAnim, 0, 0.0f);
            return;
        }
        if (!b) return;
        if (preset.open == Open::Fridge) {
            _bodyParent = b->parent();
            b->SetParent(nullptr, true);
        }
        engine::Vector3 to{};
        // Takes the camera's x and y but keeps z at 0; with no main camera the target is the
        // origin.
        if (auto* cam = engine::Camera::main()) to = {cam->transform()->position().x, cam->transform()->position().y, 0};
        engine::tweens::Move(b, to, kMoveTime);
        engine::tweens::Scale(b, preset.openScale, kMoveTime);
        return;
    }
    if (preset.open == Open::Oven && appliance) appliance->Play("openoven", 0, 0.0f);
    // The count-down's last step left the speed at 0 if it moved off the needed time; the close
    // clip would stand still without this.
    if ((preset.open == Open::MoveAndScale || preset.open == Open::PlayClip) && animator) animator->SetSpeed(1.0f);
    // Orders go back now, but the layer stays "UI" until layerLater fires, so the body keeps its
    // layer while it closes.
    ShiftRenderers(-kOpenOrderShift, nullptr);
    if (preset.open == Open::PlayClip) {
        if (animator) animator->Play(preset.timerClosenAnim, 0, 0.0f);
        layerLater(Utils::GetClipLength(animator, preset.timerClosenAnim));
        return;
    }
    if (preset.open == Open::MoveAndScale) {
        if (b) {
            engine::tweens::Move(b, _timerStartPos, kMoveTime);
            engine::tweens::Scale(b, preset.closeScale, kMoveTime);
        }
        // The clip is not played; its length only times the layer change.
        layerLater(Utils::GetClipLength(animator, preset.timerClosenAnim));
        return;
    }
    if (b) {
        if (preset.open == Open::Oven) {
            b->SetParent(nullptr, true);
            b->gameObject()->SetActive(false);
        }
        auto move = engine::tweens::Move(b, _timerStartPos, kMoveTime);
        // The parent was stored when the timer opened, so this close depends on an earlier open.
        // The fridge's animator stays off until the body is back under it.
        if (preset.open == Open::Fridge)
            move.OnComplete([this, b] {
                b->SetParent(_bodyParent.get(), true);
                if (auto* f = applianceAnimator.get()) f->SetEnabled(true);
            });
        if (bodyRenderer) bodyRenderer->SetSortingOrder(bodyRenderer->sortingOrder() - preset.openBodyOrder);
        engine::tweens::Scale(b, preset.closeScale, kMoveTime);
    }
    layerLater(kMoveTime);
}

}  // namespace KIV::Recipes
