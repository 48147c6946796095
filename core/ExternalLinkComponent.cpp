/*
 * Keeps the component in the ordered view stack while it is enabled and turns visibility changes
 * into the show or hide event.
 */
#include "core/ExternalLinkComponent.h"

#include "core/OrderedViewsManager.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"

namespace KIV {

// The order is worked out here, at enabling, so a later change of is_static waits for the next
// enable.
void ExternalLinkComponent::CreateLink() { OrderedViewsManager::AddView(this, is_static ? kStaticOrder : 0); }

void ExternalLinkComponent::DestroyLink() { OrderedViewsManager::RemoveView(this); }

void ExternalLinkComponent::Show(bool visible) {
    if (visible)
        OnExternalLinkShow.Invoke();
    else
        OnExternalLinkHide.Invoke();
}

void ExternalLinkComponent::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("is_static", is_static);
}

ENGINE_REGISTER_COMPONENT(ExternalLinkComponent);

}  // namespace KIV
