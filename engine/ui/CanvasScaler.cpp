/*
 * Turns a screen size or DPI into one scale factor for a canvas, choosing the formula by
 * uiScaleMode and falling back to fixed values for unusable input.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/object/ComponentRegistry.h"

namespace engine {

float CanvasScaler::ScaleForScreen(Vector2 screen, Vector2 ref, ScreenMatchMode mode, float match) {
    // Guards the divisions below and keeps log2 away from zero or negative ratios; 1 leaves the
    // canvas unscaled.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float rx = screen.x / ref.x, ry = screen.y / ref.y;
    switch (mode) {
        case ScreenMatchMode::Expand:
            return std::min(rx, ry);
        case ScreenMatchMode::Shrink:
            return std::max(rx, ry);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending in log space lets doubling and halving cancel out: ratios 2 and 0.5 at
            // match 0.5 give logs 1 and -1, so the factor is 2^0 = 1, where a plain average would
            // give 1.25.
            float lw = std::log2(rx), lh = std::log2(ry);
            return std::pow(2.0f, lw + (lh - lw) * math::Clamp01(match));
        }
    }
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen, float dpi) const {
    switch (uiScaleMode) {
        case ScaleMode::ScaleWithScreenSize:
            return ScaleForScreen(screen, referenceResolution, screenMatchMode, matchWidthOrHeight);
        case ScaleMode::ConstantPhysicalSize: {
            // A DPI of zero or less counts as unknown; 192 over a default of 96 gives a factor of
            // 2.
            float d = dpi > 0 ? dpi : fallbackScreenDPI;
            return d / (defaultSpriteDPI > 0 ? defaultSpriteDPI : 96.0f);
        }
        case ScaleMode::ConstantPixelSize:
        default:
            return scaleFactor > 0 ? scaleFactor : 1.0f;
    }
}

void CanvasScaler::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("uiScaleMode", uiScaleMode);
    v.Field("scaleFactor", scaleFactor);
    v.Field("referenceResolution", referenceResolution);
    v.Field("screenMatchMode", screenMatchMode);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("referencePixelsPerUnit", referencePixelsPerUnit);
}

ENGINE_REGISTER_COMPONENT(CanvasScaler);

}  // namespace engine
