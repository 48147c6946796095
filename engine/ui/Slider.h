#pragma once
// Slider: a value between minValue and maxValue (rounded when wholeNumbers),
// shown by a fill rectangle and a handle along its direction. Pressing or
// dragging it moves the value to the pointer.

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);
    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    // Clamped to the range and rounded for whole numbers.
    float ClampValue(float v) const;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    float minValue_ = 0, maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace engine
