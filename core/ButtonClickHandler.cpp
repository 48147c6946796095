/*
 * Connects UI buttons and toggles to virtual handlers. On Awake a handler finds its widget on the
 * same object, subscribes to its event and passes through Prepare, which also yields the rect it
 * keeps. Later clicks or changes reach the subclass override, and the two pause classes forward
 * theirs to PauseManager.
 */
#include "core/ButtonClickHandler.h"

#include "core/PauseManager.h"
#include "engine/anim/Animator.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

namespace KIV {

namespace {
// Shared wake-up of both bases: buttons animate during the game pause and turn around their centre.
engine::RectTransform* Prepare(engine::Behaviour* self, bool centerPivot) {
    if (auto* animator = self->GetComponent<engine::Animator>())
        animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    auto* rect = dynamic_cast<engine::RectTransform*>(self->transform());
    if (centerPivot && rect) RectTransformUtils::CenterPivot(rect);
    return rect;
}
}  // namespace

void RectTransformUtils::CenterPivot(engine::RectTransform* rect) {
    if (!rect) return;
    // Pivot, scale and size are read before SetPivot, because the shift is measured from the old
    // pivot. Pivot (0, 0), size 200 x 100 and scale 1 give a shift of (100, 50).
    engine::Vector2 p = rect->pivot();
    engine::Vector3 scale = rect->localScale();
    engine::Vector2 size = rect->sizeDelta();
    rect->SetPivot({0.5f, 0.5f});
    engine::Vector2 shift{(0.5f - p.x) * size.x * scale.x, (0.5f - p.y) * size.y * scale.y};
    rect->SetAnchoredPosition(rect->anchoredPosition() + shift);
}

engine::Vector2 RectTransformUtils::MultiplyV2(const std::vector<engine::Vector2>* vectors) {
    engine::Vector2 out{1, 1};
    if (vectors)
        for (const auto& v : *vectors) out = out * v;
    return out;
}

// A subclass that overrides Awake must call this one, or OnButtonClick is never subscribed.
void ButtonClickHandler::Awake() {
    button = GetComponent<engine::Button>();
    if (button) button->onClick.AddListener([this] { OnButtonClick(); });
    rectTransform = Prepare(this, center_pivot);
}

void ButtonClickHandler::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("center_pivot", center_pivot);
}

void ToggleButton::Awake() {
    toggle = GetComponent<engine::Toggle>();
    if (toggle) toggle->onValueChanged.AddListener([this](bool on) { OnValueChanged(on); });
    rectTransform = Prepare(this, center_pivot);
}

// Does nothing while toggle is null, which includes calls made before Awake has found it.
void ToggleButton::SetToggle(bool param) {
    if (toggle) toggle->SetIsOn(param);
}

void ToggleButton::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("center_pivot", center_pivot);
}

void PauseButton::OnButtonClick() { PauseManager::SetPause(pause); }

// Calls the base version first so that center_pivot is visited along with pause.
void PauseButton::VisitFields(engine::FieldVisitor& v) {
    ButtonClickHandler::VisitFields(v);
    v.Field("pause", pause);
}

void PauseToggleButton::OnButtonClick() { PauseManager::TogglePause(); }

ENGINE_REGISTER_COMPONENT(PauseButton);
ENGINE_REGISTER_COMPONENT(PauseToggleButton);

}  // namespace KIV
