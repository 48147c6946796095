#pragma once
// Bases for components that answer a button click or a toggle change, and the two pause buttons.

#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"

namespace engine {
class Button;
class RectTransform;
class Toggle;
}  // namespace engine

namespace KIV {

class RectTransformUtils {
  public:
    // Moves the pivot to the centre without moving the rectangle.
    static void CenterPivot(engine::RectTransform* rect);
    // The per-axis product of the vectors, from (1, 1).
    static engine::Vector2 MultiplyV2(const std::vector<engine::Vector2>* vectors);
    static engine::Vector2 MultiplyV2(const std::vector<engine::Vector2>& vectors) {
        return MultiplyV2(&vectors);
    }
};

class ButtonClickHandler : public engine::Behaviour {
  public:
    bool center_pivot = true;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::RectTransform> rectTransform;

    void Awake() override;
    virtual void OnButtonClick() = 0;
    void VisitFields(engine::FieldVisitor& v) override;
};

class ToggleButton : public engine::Behaviour {
  public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::RectTransform> rectTransform;
    bool center_pivot = true;

    void Awake() override;
    virtual void OnValueChanged(bool val) = 0;
    // The toggle then reports the change as usual.
    void SetToggle(bool param);
    void VisitFields(engine::FieldVisitor& v) override;
};

class PauseButton : public ButtonClickHandler {
  public:
    bool pause = false;
    void OnButtonClick() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

class PauseToggleButton : public ButtonClickHandler {
  public:
    void OnButtonClick() override;
};

}  // namespace KIV
