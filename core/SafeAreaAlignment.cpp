/*
 * Moves an object to an edge or the centre of a rectangle in world space, shifted by offsets.
 * Apply finds the camera, CalculatePosition takes the rectangle from the safe area or the camera's
 * view, and Alignment::Place works out the final point. Apply runs from Awake or Start and not per
 * frame, so a later change of the screen needs another call to it.
 */
#include "core/SafeAreaAlignment.h"

#include "core/Alignment.h"
#include "core/GetScreen.h"
#include "core/SafeAreaContainer.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"

namespace KIV::Utility {

namespace {
// The first four values of both enumerations mean the same.
Alignment::hAlignment H(SafeAreaAlignment::hAlignment h) { return static_cast<Alignment::hAlignment>(h); }
// The cast goes by number, so renumbering one enumeration alone would silently pick another edge:
// bottom travels as 3.
Alignment::vAlignment V(SafeAreaAlignment::vAlignment v) { return static_cast<Alignment::vAlignment>(v); }
}  // namespace

void SafeAreaAlignment::Awake() {
    if (awakeApply) Apply();
}

void SafeAreaAlignment::Start() {
    // Takes the case that Awake skipped, so clearing awakeApply delays the placement instead of
    // cancelling it.
    if (!awakeApply) Apply();
}

void SafeAreaAlignment::Apply() {
    engine::Camera* camera = GetScreen::RequireCamera("SafeAreaAlignment on " + name());
    // Without a camera the object stays where it is.
    if (!camera) return;
    transform()->SetPosition(CalculatePosition(transform()->position(), camera, relativeSafeArea, hAlign,
                                               vAlign, xOffset, yOffset));
}

engine::Vector3 SafeAreaAlignment::CalculatePosition(engine::Vector3 p, const engine::Camera* camera,
                                                     bool relativeSafeArea, hAlignment horizontal,
                                                     vAlignment vertical, float xOffset, float yOffset) {
    engine::Vector3 min, max, c;
    // Both corners and the centre must come from the same source. The safe area's centre can
    // differ from the view's: on a screen 1000 pixels wide, an area with x 100 and width 900 has
    // its centre at 550, not 500.
    if (relativeSafeArea) {
        min = SafeAreaContainer::MinSafeAreaWorld(camera);
        max = SafeAreaContainer::MaxSafeAreaWorld(camera);
        c = SafeAreaContainer::CenterSafeAreaWorld(camera);
    } else {
        min = GetScreen::MinWorld(camera);
        max = GetScreen::MaxWorld(camera);
        c = camera->transform()->position();
    }
    return Alignment::Place(p, min, max, c, H(horizontal), V(vertical), xOffset, yOffset);
}

engine::Vector2 SafeAreaAlignment::CalculateOffsetForPosition(engine::Vector3 p, const engine::Camera* camera,
                                                              hAlignment horizontal, vAlignment vertical) {
    return Alignment::CalculateOffsetForPosition(p, camera, H(horizontal), V(vertical));
}

void SafeAreaAlignment::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("awakeApply", awakeApply);
    v.Field("relativeSafeArea", relativeSafeArea);
    v.Field("vAlign", vAlign);
    v.Field("hAlign", hAlign);
    v.Field("xOffset", xOffset);
    v.Field("yOffset", yOffset);
}

ENGINE_REGISTER_COMPONENT(SafeAreaAlignment);

}  // namespace KIV::Utility
