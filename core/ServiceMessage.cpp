/*
 * Shows one line of text through a single shared instance, then restyles or hides it. Show fetches
 * the instance, activates its object, sets the text and replaces any pending timed hide; Hide
 * cancels that timer too before it hides at once or later. An instance built without the template
 * is marked bare: its setters change nothing but still return it, so chained calls keep working.
 */
#include "core/ServiceMessage.h"

#include "core/DelayedCallHandler.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace KIV {

ServiceMessage* ServiceMessage::Show(std::string_view text, float duration) {
    if (!CheckUIAgent(kTemplatePath)) {
        CheckAgent();
        Instance()->bare_ = true;
    }
    ServiceMessage* m = Instance();
    if (!m || m->bare_) return m;
    m->gameObject()->SetActive(true);
    m->SetMessage(text);
    // A timer left from an earlier Show would hide the new text too soon. With a duration of 0 or
    // less the text stays until Hide.
    m->CancelTimedHide();
    if (duration > 0.0f) m->HideLater(duration);
    return m;
}

void ServiceMessage::Hide(float delay) {
    ServiceMessage* m = Instance();
    if (!m || m->bare_) return;
    m->CancelTimedHide();
    if (delay > 0.0f)
        m->HideLater(delay);
    else
        m->HideNow();
}

void ServiceMessage::CancelTimedHide() {
    DelayedCallHandler::StopDelayedCall(timedHide_);
    timedHide_ = {};
}

void ServiceMessage::HideLater(float delay) {
    // The delayed call can outlive this component, so it holds a Ref and does nothing once that
    // reads null.
    engine::Ref<ServiceMessage> self(this);
    timedHide_ = DelayedCallHandler::DelayedCallScaled(Action([self] {
                                                           if (self) self->HideNow();
                                                       }),
                                                       delay, true);
}

void ServiceMessage::HideNow() { gameObject()->SetActive(false); }

ServiceMessage* ServiceMessage::SetMessage(std::string_view text) {
    if (!bare_ && message) message->SetText(text);
    return this;
}

ServiceMessage* ServiceMessage::SetAlligment(engine::TextAnchor anchor) {
    if (!bare_ && message) message->alignment = anchor;
    return this;
}

ServiceMessage* ServiceMessage::SetPosition(int anchor) {
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    if (bare_ || !rect) return this;
    // Anchor 5 gives column 5 % 3 = 2 and row 5 / 3 = 1, so x = 1.0 and y = 0.5, the middle of the
    // right edge.
    engine::Vector2 at{static_cast<float>(anchor % 3) * 0.5f, 1.0f - static_cast<float>(anchor / 3) * 0.5f};
    rect->SetPivot(at);
    rect->SetAnchors(at, at);
    return this;
}

void ServiceMessage::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("message", message);
}

ENGINE_REGISTER_COMPONENT(ServiceMessage);
ENGINE_REGISTER_COMPONENT_AS(Linker::ServiceMessage, "Linker.ServiceMessage");

}  // namespace KIV
