/*
 * Tracks pointer and selection flags for a widget and turns them into a tint on its target
 * graphic. The event handlers set a flag and call UpdateVisualState, which asks
 * currentSelectionState for the state that wins and fades to its colour. Selecting goes through
 * the EventSystem, and hasSelection_ changes when OnSelect or OnDeselect comes back.
 */
#include "engine/ui/Selectable.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void ColorBlock::VisitFields(FieldVisitor& v) {
    v.Field("normalColor", normalColor);
    v.Field("highlightedColor", highlightedColor);
    v.Field("pressedColor", pressedColor);
    v.Field("selectedColor", selectedColor);
    v.Field("disabledColor", disabledColor);
    v.Field("colorMultiplier", colorMultiplier);
    v.Field("fadeDuration", fadeDuration);
}

void Selectable::Awake() {
    // An assigned graphic is kept; the one on the same object is a fallback.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    if (!v) {
        // A widget that is switched off gives up the selection, but only if it holds it, so
        // another widget's selection is untouched.
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    UpdateVisualState(false);
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order sets the priority. A widget that is pressed, selected and hovered shows Pressed;
    // after release it shows Selected, even with the pointer still inside.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateVisualState(bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
        default:
            break;
    }
    g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::OnEnable() { UpdateVisualState(true); }
// Clears the flags so that a widget disabled in mid-press does not come back pressed, then sets
// the tint to white at once.
void Selectable::OnDisable() {
    isPointerDown_ = isPointerInside_ = hasSelection_ = false;
    if (Graphic* g = targetGraphic.get()) g->CrossFadeColor(Color{1, 1, 1, 1}, 0, true, true);
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // Selecting from within a selection change is ignored rather than nested.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) Select();
    // Set even when interaction is off. The tint still shows Disabled, which is tested first, and
    // turns to Pressed if interaction returns while the pointer is down.
    isPointerDown_ = true;
    UpdateVisualState(false);
}
void Selectable::OnPointerUp(PointerEventData&) {
    isPointerDown_ = false;
    UpdateVisualState(false);
}
void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    UpdateVisualState(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    UpdateVisualState(false);
}
void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    UpdateVisualState(false);
}
void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    UpdateVisualState(false);
}

void Selectable::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    // Written straight to the member, without the deselection and tint update of SetInteractable.
    v.Field("interactable", interactable_);
    v.Field("transition", transition);
    v.Field("colors", colors);
    v.Field("targetGraphic", targetGraphic);
}

}  // namespace engine
