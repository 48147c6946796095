/*
 * Declares a scrollbar whose value setters share one private Set, which differs only in whether
 * listeners are told. Direction is reduced to an axis index and a reverse flag, so the geometry
 * code needs no case for each direction.
 */
#pragma once
// Scrollbar: a handle of `size` (0..1 of the bar) at `value` (0..1) along the
// direction; dragging the handle or pressing the bar moves the value.

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Scrollbar : public Selectable,
                  public IDragHandler,
                  public IBeginDragHandler,
                  public IInitializePotentialDragHandler {
  public:
    enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> handleRect;
    int numberOfSteps = 0;
    UIEvent<float> onValueChanged;

    float value() const;
    void SetValue(float v) { Set(v, true); }
    // Still moves the handle; use it when the bar follows a position changed elsewhere and must
    // not report it back.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void SetSize(float s);

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    // Opts out of the drag threshold, so small pointer movements can already move the handle.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    int axis() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    }
    bool reverse() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    void Set(float v, bool notify);
    void UpdateVisuals();
    void MoveTo(Vector2 screen);
    float value_ = 0, size_ = 0.2f;
    // Pointer distance from the handle's centre, set on press and subtracted during the drag.
    Vector2 grabOffset_;
};

}  // namespace engine
