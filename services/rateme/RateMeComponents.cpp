/*
 * Drives the objects of the rate-me dialogue and passes the player's presses on through static
 * events. A star press raises OnStarClicked, which lights the stars, unlocks the rate button and
 * gives RateMeModule the answer. The rate and close buttons raise events of their own, which the
 * module handles. Star subscriptions last from OnEnable to OnDisable, while button listeners last
 * from Awake to OnDestroy.
 */
#include "services/rateme/RateMeComponents.h"

#include "core/DoSmoothInstruction.h"
#include "core/OrderedViewsManager.h"
#include "core/SceneLoaderBase.h"
#include "engine/anim/Animator.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/rateme/RateMeModule.h"

namespace RateMePlugin {

namespace {
void SetAlpha(engine::Image* image, float alpha) {
    if (!image) return;
    engine::Color c = image->color();
    c.a = alpha;
    image->SetColor(c);
}
}  // namespace

// --- PanelScript

void PanelScript::Awake() { background = GetComponent<engine::Image>(); }

void PanelScript::OnEnable() {
    // Cleared at once, so a panel enabled again fades in from 0 and not from the alpha the last
    // fade left.
    SetAlpha(background, 0.0f);
    engine::Image* image = background;
    fade_ = StartRoutine(
        KIV::DoSmoothInstruction(0.0f, RateMeModule::kDimAlpha, 1.0f, [image](float a) { SetAlpha(image, a); })
            .Run());
    KIV::OrderedViewsManager::AddView(this, order);
    RateMeModule::PlaySound(true);
}

void PanelScript::OnDisable() {
    // The fade's callback holds a plain image pointer, so it must not run on after the panel is
    // disabled.
    fade_.Stop();
    RateMeModule::PlaySound(false);
    KIV::OrderedViewsManager::RemoveView(this);
}

// Hides by scaling to zero instead of deactivating, so OnDisable does not run: the voice goes on
// and the view stays registered.
void PanelScript::OnVisibilityChanged(bool visible) {
    const float s = visible ? 1.0f : 0.0f;
    transform()->SetLocalScale({s, s, s});
}

void PanelScript::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("order", order);
}

// --- StarScript

void StarScript::Awake() { starImage = GetComponent<engine::Image>(); }

void StarScript::OnEnable() {
    SetLit(false);
    OnStarClicked.Subscribe(KIV::Handler<void(bool, float)>(this, &StarScript::Highlight));
}

void StarScript::OnDisable() { OnStarClicked.Unsubscribe(KIV::Handler<void(bool, float)>(this, &StarScript::Highlight)); }

void StarScript::OnPointerDown(engine::PointerEventData&) {
    if (OnStarClicked) OnStarClicked.Invoke(positive, transform()->position().x);
}

// Each enabled star compares itself with the pressed one: with stars at x 1, 2 and 3, a press at 2
// lights the first two and dims the third.
void StarScript::Highlight(bool, float x) { SetLit(transform()->position().x <= x); }

void StarScript::SetLit(bool lit) { SetAlpha(starImage, lit ? 1.0f : RateMeModule::kDimAlpha); }

void StarScript::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("positive", positive);
}

// --- RateButtonScript

void RateButtonScript::Awake() {
    btn = GetComponent<engine::Button>();
    if (btn) clickId_ = btn->onClick.AddListener([this] { OnClick(); });
}

void RateButtonScript::OnDestroy() {
    if (btn) btn->onClick.RemoveListener(clickId_);
}

void RateButtonScript::OnEnable() {
    // With ignoreStars the button does not wait for a star. OnDisable tests the same flag, so it
    // must not change while the component is enabled, or the subscription would be left
    // unbalanced.
    if (ignoreStars) return;
    if (btn) btn->SetInteractable(false);
    StarScript::OnStarClicked.Subscribe(KIV::Handler<void(bool, float)>(this, &RateButtonScript::OnStar));
    if (auto* a = animator.get()) a->SetEnabled(false);
}

void RateButtonScript::OnDisable() {
    if (ignoreStars) return;
    StarScript::OnStarClicked.Unsubscribe(KIV::Handler<void(bool, float)>(this, &RateButtonScript::OnStar));
}

void RateButtonScript::OnStar(bool, float) {
    if (btn) btn->SetInteractable(true);
    if (auto* a = animator.get()) a->SetEnabled(true);
}

void RateButtonScript::OnClick() {
    // Set before the event is raised, because RateMeModule::OnRate reads the answer to choose
    // which count to raise.
    if (ignoreStars) RateMeModule::SetPositive(true);
    if (btn && btn->interactable() && OnRateClicked) OnRateClicked.Invoke();
}

void RateButtonScript::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("ignoreStars", ignoreStars);
    v.Field("animator", animator);
}

// --- CloseButton

void CloseButton::Awake() {
    if (auto* b = GetComponent<engine::Button>()) clickId_ = b->onClick.AddListener([this] { OnClick(); });
}

void CloseButton::OnDestroy() {
    if (auto* b = GetComponent<engine::Button>()) b->onClick.RemoveListener(clickId_);
}

void CloseButton::OnClick() {
    // RateMeModule subscribes to OnClose when it initializes; when the event tests false, the
    // press switches to the first scene instead.
    if (OnClose) {
        OnClose.Invoke();
        return;
    }
    KIV::SceneManagement::SceneLoaderBase::SwitchToScene(KIV::SceneManagement::SceneLoaderBase::first_scene());
}

// --- TextScript

void TextScript::OnEnable() {
    // Read on each enable, so an object shown again picks up a language changed in between.
    if (auto* text = GetComponent<engine::Text>()) text->SetText(RateMeModule::GetLocalisedText(localizationKey));
}

void TextScript::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("localizationKey", localizationKey);
}

}  // namespace RateMePlugin

ENGINE_REGISTER_COMPONENT(RateMePlugin::PanelScript);
ENGINE_REGISTER_COMPONENT(RateMePlugin::StarScript);
ENGINE_REGISTER_COMPONENT(RateMePlugin::RateButtonScript);
ENGINE_REGISTER_COMPONENT(RateMePlugin::CloseButton);
ENGINE_REGISTER_COMPONENT(RateMePlugin::TextScript);
