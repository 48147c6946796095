/*
 * Multiplies a stored turn onto the object's local rotation at each update.
 */
#include "core/EndlessRotation.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"

namespace KIV {

void EndlessRotation::Update() {
    transform()->SetLocalRotation(transform()->localRotation() * rotate_per_frame);
}

void EndlessRotation::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    // rotate_per_frame is left out because Awake derives it from current_speed.
    v.Field("current_speed", current_speed);
}

ENGINE_REGISTER_COMPONENT(EndlessRotation);

}  // namespace KIV
