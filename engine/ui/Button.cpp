/*
 * Turns a left click into onClick, provided the button is active, enabled and interactable then.
 */
#include "engine/ui/Button.h"

#include "engine/object/ComponentRegistry.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

ENGINE_REGISTER_COMPONENT(Button);

}  // namespace engine
