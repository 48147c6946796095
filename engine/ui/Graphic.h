#pragma once
// Graphic: the base of everything a canvas draws (Image, Text). It has a
// colour, may be a raycast target, and carries the transition tint that
// selectables cross-fade (the tint multiplies the colour and never changes it).

#include <cstdint>

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"
#include "engine/render/FrameState.h"
#include "engine/render/RenderContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour, public ILayoutElement {
  public:
    Color color() const { return color_; }
    virtual void SetColor(Color c) { color_ = c; }
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;

    // Cross-fades the tint (colour transitions of selectables). useAlpha false keeps the tint's alpha.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color currentTint() const;

    // Screen-point test used by the raycaster (inside the rectangle by default).
    virtual bool IsRaycastLocationValid(Vector2 localPoint) const;

    // Draws with the effects (shadow, outline) of the object first.
    void Draw(RenderContext& ctx, const CanvasItem& item);
    // Draws the content moved by offset (canvas units) in colour (already final:
    // tint and group alpha applied). An effect pass paints everything in that colour.
    virtual void DrawContent(RenderContext& ctx, const CanvasItem& item, Vector2 offset, Color color,
                             bool effectPass) = 0;

    // Appends what its drawing reads besides its canvas item (see FrameState):
    // the canvas cache compares these frame to frame. False (the default, for
    // graphics that do not say) keeps the canvas from being cached.
    virtual bool AppendDrawState(FrameState& /*state*/) const { return false; }

    // Layout (the default graphic has no preferred size).
    float minWidth() const override { return 0; }
    float preferredWidth() const override { return 0; }
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override { return 0; }
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    void Awake() override;
    void VisitFields(FieldVisitor& v) override;

    // Colour the content is drawn in: colour x tint x canvas-group alpha.
    Color FinalColor(const CanvasItem& item) const;

    ~Graphic() override;
    // Graphics destroyed so far: a canvas whose items were built at another count may point at one.
    static std::uint64_t destroyedCount();

  protected:
    Graphic() = default;
    // The state every graphic's drawing reads: colour, tint, shadow effects.
    void AppendBaseDrawState(FrameState& state) const;

    Color color_{1, 1, 1, 1};

  private:
    Color tintFrom_{1, 1, 1, 1};
    Color tintTo_{1, 1, 1, 1};
    float tintStart_ = 0;
    float tintDuration_ = 0;
    bool tintUnscaled_ = true;
};

}  // namespace engine
