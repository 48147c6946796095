/*
 * Turns pointer positions into a value from 0 to 1 and shows that value by anchoring the handle
 * inside its parent. Presses and drags reach MoveTo, which converts the screen point and calls
 * SetValue; Set then clamps, snaps to steps, moves the handle and tells listeners. MoveTo and
 * UpdateVisuals are inverses, so a change to the geometry of one must be matched in the other.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Scrollbar::value() const {
    float v = value_;
    // Rounds again on reading, since numberOfSteps is public and VisitFields can store an
    // unrounded value. With 5 steps, 0.3 gives round(1.2) / 4 = 0.25. Counts of 0 and 1 mean a
    // continuous bar and would break the division.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    return v;
}

void Scrollbar::SetSize(float s) {
    size_ = math::Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    float c = math::Clamp01(v);
    if (numberOfSteps > 1) c = std::round(c * (numberOfSteps - 1)) / (numberOfSteps - 1);
    // An unchanged value stops here, so a listener that sets the same value again does not start a
    // loop.
    if (c == value_) return;
    value_ = c;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(c);
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    int a = axis();
    // The handle travels over what its own length leaves free. Value 0.5 with size 0.2 gives
    // movement 0.4 and anchors 0.4 to 0.6; value 1 ends exactly at 1.
    float movement = value() * (1 - size_);
    Vector2 mn{0, 0}, mx{1, 1};
    if (reverse()) {
        mn[a] = 1 - movement - size_;
        mx[a] = 1 - movement;
    } else {
        mn[a] = movement;
        mx[a] = movement + size_;
    }
    h->SetAnchors(mn, mx);
}

void Scrollbar::MoveTo(Vector2 screen) {
    RectTransform* h = handleRect.get();
    RectTransform* area = h ? dynamic_cast<RectTransform*>(h->parent()) : nullptr;
    if (!area) return;
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(area, screen, local)) return;
    Rect r = area->rect();
    int a = axis();
    float handleLen = r.size()[a] * size_;
    float free = r.size()[a] - handleLen;
    // A handle as long as the bar has nowhere to go, and the division below would be by zero.
    if (free <= 0) return;
    // Finds where the handle's near edge should be. In a bar 200 long with size 0.2, the handle is
    // 40 and the free length 160; a pointer 100 from the edge gives 80 / 160 = 0.5.
    float pos = local[a] - grabOffset_[a] - r.position()[a] - handleLen * 0.5f;
    float v = pos / free;
    SetValue(reverse() ? 1 - v : v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    grabOffset_ = {};
    if (RectTransform* h = handleRect.get()) {
        if (RectTransform::RectangleContainsScreenPoint(h, e.position)) {
            Vector2 local;
            if (RectTransform::ScreenPointToLocalPointInRectangle(h, e.position, local))
                grabOffset_ = local - h->rect().center();
            return;
        }
    }
    MoveTo(e.position);
}

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    MoveTo(e.position);
}

void Scrollbar::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("direction", direction);
    v.Field("handleRect", handleRect);
    v.Field("numberOfSteps", numberOfSteps);
    v.Field("value", value_);
    v.Field("size", size_);
}

ENGINE_REGISTER_COMPONENT(Scrollbar);

}  // namespace engine
