/*
 * Hands Mask's one setting to field visitors and registers both mask types as components.
 */
#include "engine/ui/Mask.h"

#include "engine/object/ComponentRegistry.h"

namespace engine {

void Mask::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("showMaskGraphic", showMaskGraphic);
}

ENGINE_REGISTER_COMPONENT(Mask);
ENGINE_REGISTER_COMPONENT(RectMask2D);

}  // namespace engine
