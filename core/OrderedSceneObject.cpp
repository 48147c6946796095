/*
 * Enabling the object registers it as a view and disabling it takes it out, while the stack's
 * callback switches the object without changing its registration.
 */
#include "core/OrderedSceneObject.h"

#include "core/OrderedViewsManager.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"

namespace KIV {

void OrderedSceneObject::OnEnable() {
    if (ignoreNext_) return;
    OrderedViewsManager::AddView(this, order);
}

void OrderedSceneObject::OnDisable() {
    if (ignoreNext_) return;
    OrderedViewsManager::RemoveView(this);
}

// An object hidden by the stack is inactive but still registered, so its removal cannot be left to
// OnDisable.
void OrderedSceneObject::OnDestroy() { OrderedViewsManager::RemoveView(this); }

void OrderedSceneObject::OnVisibilityChanged(bool visible) {
    ignoreNext_ = true;
    gameObject()->SetActive(visible);
    ignoreNext_ = false;
    // The flag is already cleared here, so a listener that disables the object does reach the
    // stack.
    if (visible)
        OnShown.Invoke();
    else
        OnHide.Invoke();
}

void OrderedSceneObject::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("order", order);
}

ENGINE_REGISTER_COMPONENT(OrderedSceneObject);

}  // namespace KIV
