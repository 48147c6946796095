#pragma once
// Selectable: the base of interactive widgets. It is interactable when its own
// flag is set and every canvas group above allows interaction. It tints its
// target graphic by state (normal, highlighted under the pointer, pressed,
// selected, disabled) and selects itself when pressed.

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{245 / 255.f, 245 / 255.f, 245 / 255.f, 1};
    Color pressedColor{200 / 255.f, 200 / 255.f, 200 / 255.f, 1};
    Color selectedColor{245 / 255.f, 245 / 255.f, 245 / 255.f, 1};
    Color disabledColor{200 / 255.f, 200 / 255.f, 200 / 255.f, 128 / 255.f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
    void VisitFields(FieldVisitor& v);
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    enum class Transition : int { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState : int { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Own flag and the canvas groups above.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    void Select();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void VisitFields(FieldVisitor& v) override;

  protected:
    void UpdateVisualState(bool instant);
    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    bool hasSelection_ = false;

  private:
    bool interactable_ = true;
};

}  // namespace engine
