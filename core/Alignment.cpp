/*
 * Computes a position from the camera's view rectangle and writes it to the transform once, from
 * Awake or Start. Apply picks the camera and the alignments, CalculatePosition reads the view's
 * corners and centre, and Place does the arithmetic on plain vectors. OffsetsFor is the inverse of
 * Place, reached for a camera through CalculateOffsetForPosition. Nothing follows the camera
 * afterwards; a later change of view needs another Apply.
 */
#include "core/Alignment.h"

#include <cmath>

#include "core/GetScreen.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"

namespace KIV {

void Alignment::Awake() {
    if (awakeApply) Apply();
}

// Tests the opposite of Awake's condition, so a flag that stays unchanged in between gives one
// Apply, not two.
void Alignment::Start() {
    if (!awakeApply) Apply();
}

void Alignment::Apply() {
    engine::Camera* camera = GetScreen::RequireCamera("Alignment on " + name());
    // Without a camera the object keeps its position.
    if (!camera) return;
    // The relative flag overrides both stored alignments, even none, and makes both offsets count
    // as fractions of the half view.
    hAlignment h = relative ? hAlignment::centerRelative : hAlign;
    vAlignment v = relative ? vAlignment::centerRelative : vAlign;
    transform()->SetPosition(CalculatePosition(transform()->position(), camera, h, v, xOffset, yOffset));
}

engine::Vector3 Alignment::CalculatePosition(engine::Vector3 p, const engine::Camera* camera,
                                             hAlignment horizontal, vAlignment vertical, float xOffset,
                                             float yOffset) {
    return Place(p, GetScreen::MinWorld(camera), GetScreen::MaxWorld(camera), camera->transform()->position(),
                 horizontal, vertical, xOffset, yOffset);
}

engine::Vector2 Alignment::CalculateOffsetForPosition(engine::Vector3 p, const engine::Camera* camera,
                                                      hAlignment horizontal, vAlignment vertical) {
    return OffsetsFor(p, GetScreen::MinWorld(camera), GetScreen::MaxWorld(camera),
                      camera->transform()->position(), horizontal, vertical);
}

// Each axis is handled on its own, and z passes through unchanged. Offsets are added along the
// world axes, so a positive xOffset moves right from any edge: with a view from -8 to 8, left with
// 1 gives -7, and right needs -1 to land inside at 7.
engine::Vector3 Alignment::Place(engine::Vector3 p, engine::Vector3 min, engine::Vector3 max,
                                 engine::Vector3 c, hAlignment horizontal, vAlignment vertical, float xOffset,
                                 float yOffset) {
    switch (horizontal) {
        case hAlignment::left:
            p.x = min.x + xOffset;
            break;
        case hAlignment::center:
            p.x = c.x + xOffset;
            break;
        case hAlignment::right:
            p.x = max.x + xOffset;
            break;
        case hAlignment::centerRelative:
            // The offset scales the distance from centre to edge: centre 0, edge 8 and offset 0.5
            // give 4, and 1 lands on the edge whatever the view's size.
            p.x = c.x + std::fabs(max.x - c.x) * xOffset;
            break;
        // With none the coordinate stays as it came in and the offset is ignored.
        case hAlignment::none:
            break;
    }
    switch (vertical) {
        case vAlignment::top:
            p.y = max.y + yOffset;
            break;
        case vAlignment::center:
            p.y = c.y + yOffset;
            break;
        case vAlignment::bottom:
            p.y = min.y + yOffset;
            break;
        case vAlignment::centerRelative:
            p.y = c.y + std::fabs(max.y - c.y) * yOffset;
            break;
        case vAlignment::none:
            break;
    }
    return p;
}

engine::Vector2 Alignment::OffsetsFor(engine::Vector3 p, engine::Vector3 min, engine::Vector3 max,
                                      engine::Vector3 c, hAlignment horizontal, vAlignment vertical) {
    // A view without extent gives 0 instead of a division by zero; Place would then put the object
    // at the centre whatever the fraction.
    auto fraction = [](float d, float half) { return half == 0.0f ? 0.0f : d / half; };
    engine::Vector2 o;
    // Mirrors the cases of Place and must change together with them. In a view from -8 to 8, x =
    // -7 gives 1 for left, and x = 4 gives 0.5 for centerRelative.
    switch (horizontal) {
        case hAlignment::left:
            o.x = p.x - min.x;
            break;
        case hAlignment::center:
            o.x = p.x - c.x;
            break;
        case hAlignment::right:
            o.x = p.x - max.x;
            break;
        case hAlignment::centerRelative:
            o.x = fraction(p.x - c.x, std::fabs(max.x - c.x));
            break;
        case hAlignment::none:
            break;
    }
    switch (vertical) {
        case vAlignment::top:
            o.y = p.y - max.y;
            break;
        case vAlignment::center:
            o.y = p.y - c.y;
            break;
        case vAlignment::bottom:
            o.y = p.y - min.y;
            break;
        case vAlignment::centerRelative:
            o.y = fraction(p.y - c.y, std::fabs(max.y - c.y));
            break;
        case vAlignment::none:
            break;
    }
    return o;
}

void Alignment::GetRelativePosition() {
    engine::Camera* camera = GetScreen::RequireCamera("Alignment on " + name());
    // Returns before any write, so offsets and alignments stay as they were.
    if (!camera) return;
    engine::Vector2 o = CalculateOffsetForPosition(transform()->position(), camera, hAlign, vAlign);
    xOffset = o.x;
    yOffset = o.y;
    hAlign = hAlignment::centerRelative;
    vAlign = vAlignment::centerRelative;
}

// The visitor gets each name as text, so renaming a member leaves its key unchanged as long as the
// string stays.
void Alignment::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("awakeApply", awakeApply);
    v.Field("relative", relative);
    v.Field("vAlign", vAlign);
    v.Field("hAlign", hAlign);
    v.Field("xOffset", xOffset);
    v.Field("yOffset", yOffset);
}

ENGINE_REGISTER_COMPONENT(Alignment);
// Shares its class name with KIV::Alignment, so it is registered under a dotted name of its own.
// It inherits VisitFields, which does not hand over lm.
ENGINE_REGISTER_COMPONENT_AS(Linker::Alignment, "Linker.Alignment");

}  // namespace KIV
