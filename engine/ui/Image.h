#pragma once
// Image: draws a sprite (or a solid colour without one) over its rectangle.
// Filled images show a part of the sprite: horizontal and vertical fills cut
// the rectangle; radial fills sweep a fan around the centre (or a corner).

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  public:
    enum class Type : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Origins: horizontal Left 0 / Right 1; vertical Bottom 0 / Top 1; Radial360
    // Bottom 0, Right 1, Top 2, Left 3; Radial90 corners BottomLeft 0 .. clockwise.

    std::shared_ptr<Sprite> sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);

    // Sets the size delta to the sprite's size in canvas units.
    void SetNativeSize();

    void DrawContent(RenderContext& ctx, const CanvasItem& item, Vector2 offset, Color color,
                     bool effectPass) override;
    bool AppendDrawState(FrameState& state) const override;
    float preferredWidth() const override;
    float preferredHeight() const override;
    void VisitFields(FieldVisitor& v) override;

  private:
    Rect DrawRect(Rect r) const;
    std::shared_ptr<Sprite> sprite_;
    float fillAmount_ = 1.0f;
};

}  // namespace engine
