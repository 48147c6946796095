/*
 * Raises the shared canvas events from the component's enable, disable and click callbacks.
 */
#include "core/CanvasBlocker.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"

namespace KIV {

void CanvasBlocker::OnEnable() { canvasLocked(true); }
void CanvasBlocker::OnDisable() { canvasLocked(false); }
void CanvasBlocker::OnPointerClick(engine::PointerEventData&) { clicked(); }

// Both events are static and outlive the components, so the reset hook has to drop their
// listeners.
void CanvasBlocker::ResetState() {
    canvasLocked.Clear();
    clicked.Clear();
}

ENGINE_REGISTER_COMPONENT(CanvasBlocker);
ENGINE_REGISTER_COMPONENT_AS(Linker::CanvasBlocker, "Linker.CanvasBlocker");
ENGINE_RESET_HOOK(CanvasBlocker, &CanvasBlocker::ResetState);

}  // namespace KIV
