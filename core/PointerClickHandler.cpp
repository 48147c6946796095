/*
 * Finds the Selectable on the same object once, in Awake, and asks it at each click whether to
 * pass the event on to Click.
 */
#include "core/PointerClickHandler.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Selectable.h"

namespace KIV {

void PointerClickBase::Awake() { selectable = gameObject()->GetComponent<engine::Selectable>(); }

void PointerClickBase::OnPointerClick(engine::PointerEventData& eventData) {
    engine::Selectable* control = selectable.get();
    if (!control || control->IsInteractable()) Click(eventData);
}

ENGINE_REGISTER_COMPONENT(PointerClickHandler);
ENGINE_REGISTER_COMPONENT_AS(Linker::PointerClickHandler, "Linker.PointerClickHandler");

}  // namespace KIV
