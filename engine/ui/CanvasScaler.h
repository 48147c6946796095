#pragma once
// CanvasScaler: the scale factor of a root canvas. Constant pixel size uses
// `scaleFactor`; scale with screen size compares the screen to the reference
// resolution: match width or height blends the two ratios logarithmically by
// `matchWidthOrHeight` (0 width, 1 height), expand takes the smaller ratio (the
// whole reference fits), shrink the larger.

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"

namespace engine {

class CanvasScaler : public Behaviour {
  public:
    enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    float referencePixelsPerUnit = 100.0f;
    float fallbackScreenDPI = 96.0f;
    float defaultSpriteDPI = 96.0f;

    // The factor for a screen of this size.
    float ComputeScaleFactor(Vector2 screen, float dpi) const;
    static float ScaleForScreen(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match);

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
