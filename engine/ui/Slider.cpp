/*
 * Maps pointer positions to a value in a range and shows it through the anchors of a fill and a
 * handle. UpdateDrag turns the pointer into a fraction of the area, SetNormalizedValue scales that
 * to the range, and Set clamps, stores, redraws and notifies. Changing a limit or the rounding
 * sends the current value through Set again.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::ClampValue(float v) const {
    // Ordered first, so a range with its minimum above its maximum still clamps properly.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    float c = math::Clamp(v, lo, hi);
    if (wholeNumbers_) c = std::round(c);
    return c;
}

float Slider::value() const { return wholeNumbers_ ? std::round(value_) : value_; }

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    // Needed even though Set redraws, because Set returns early when the value is unchanged. With
    // value 5, raising the maximum from 10 to 20 keeps the 5 but moves the handle from 0.5 to
    // 0.25; SetMaxValue and SetWholeNumbers follow the same pattern.
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it counts as the start.
    if (minValue_ == maxValue_) return 0;
    // Also holds for an inverted range: from 10 to 0, value 7.5 gives -2.5 / -10 = 0.25.
    return math::Clamp01((value() - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue_ + (maxValue_ - minValue_) * math::Clamp01(n)); }

void Slider::Set(float v, bool notify) {
    float c = ClampValue(v);
    if (value_ == c) return;
    value_ = c;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(c);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings a value loaded by VisitFields into range without notifying listeners.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float n = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        if (reverse)
            mn[axis] = 1 - n;
        else
            mx[axis] = n;
        f->SetAnchors(mn, mx);
    }
    if (RectTransform* h = handleRect.get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        // Both anchors meet at one point along the axis, so the value moves the handle without
        // stretching it. Reversed, 0.3 puts it at 0.7.
        mn[axis] = mx[axis] = reverse ? 1 - n : n;
        h->SetAnchors(mn, mx);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The area the handle or the fill moves in: its parent.
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.get()) area = dynamic_cast<RectTransform*>(h->parent());
    if (!area) {
        if (RectTransform* f = fillRect.get()) area = dynamic_cast<RectTransform*>(f->parent());
    }
    // Last resort when neither the handle nor the fill has a usable parent: the slider's own
    // rectangle.
    if (!area) area = dynamic_cast<RectTransform*>(transform());
    if (!area) return;
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(area, e.position, local)) return;
    Rect r = area->rect();
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    float size = r.size()[axis];
    if (size <= 0) return;
    // Measured from the rectangle's low edge, as local coordinates need not start at 0. With an
    // edge at -50 and size 200, local 0 gives 0.25, or 0.75 once reversed.
    float n = math::Clamp01((local[axis] - r.position()[axis]) / size);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // Tested before the base call, so a press on a disabled slider leaves no pressed flag behind.
    if (!IsInteractable()) return;
    Selectable::OnPointerDown(e);
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("direction", direction);
    v.Field("fillRect", fillRect);
    v.Field("handleRect", handleRect);
    v.Field("minValue", minValue_);
    v.Field("maxValue", maxValue_);
    v.Field("wholeNumbers", wholeNumbers_);
    v.Field("value", value_);
}

ENGINE_REGISTER_COMPONENT(Slider);

}  // namespace engine
