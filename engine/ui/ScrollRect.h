/*
 * Declares a scroll view component that receives drag and wheel events through its handler
 * interfaces and does further work in LateUpdate. The inline position getters and setters go
 * through two private functions that handle one axis at a time, 0 for horizontal and 1 for
 * vertical. The two scrollbars are private and are changed through setters, while the content, the
 * view and the movement settings are plain public fields.
 */
#pragma once
// ScrollRect: moves `content` inside `viewport` (its own rectangle when unset)
// by dragging, along the enabled axes. Clamped keeps the content covering the
// view; Elastic lets it overshoot and springs back; inertia keeps it moving
// after a release. Normalized positions run 0..1 (0: left / bottom edge
// shown). Scrollbars show and set the position.

#include "engine/object/Behaviour.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    enum class ScrollbarVisibility : int { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

    // Public fields: assigning one runs no code of this class, so code that has to react to a
    // change must read the field again.
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    UIEvent<Vector2> onValueChanged;

    // Hands out the raw pointer held by the Ref, which may be null, so test it before use.
    Scrollbar* horizontalScrollbar() const { return hbar_.get(); }
    Scrollbar* verticalScrollbar() const { return vbar_.get(); }
    void SetHorizontalScrollbar(Scrollbar* s);
    void SetVerticalScrollbar(Scrollbar* s);

    Vector2 velocity() const { return velocity_; }
    // Stores the velocity as given; the content is not moved by this call.
    void SetVelocity(Vector2 v) { velocity_ = v; }
    // Zeroes the velocity alone. The content stays where it is, and a drag in progress is not
    // ended.
    void StopMovement() { velocity_ = {}; }

    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    // Names one axis, so a caller can scroll sideways without having to read and pass back the
    // vertical position.
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    RectTransform* viewRect() const;
    // Content and view bounds in the view's local space.
    void Bounds(Rect& view, Rect& contentBounds) const;
    float NormalizedPosition(int axis) const;
    // Overload of the public Vector2 version, chosen by its arguments: (0.5f, 1) means halfway on
    // the vertical axis, not a point.
    void SetNormalizedPosition(float v, int axis);
    // Const and returning a vector: the offset goes back to the caller, who decides how to apply
    // it.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    void UpdateScrollbars();
    void BindScrollbar(Scrollbar* s, int axis);

    Ref<Scrollbar> hbar_, vbar_;
    int hbarListener_ = 0, vbarListener_ = 0;
    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Vector2 velocity_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
    bool updatingBars_ = false;
};

}  // namespace engine
