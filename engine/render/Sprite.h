#pragma once
// A rectangle of a texture with a pivot and a scale (pixels per world unit).
// Resources: "<path>.png" / ".jpg" (whole image, centre pivot, 100 px per unit)
// and "<path>.shape.json" (a shape rasterised once at load, see ShapeSprite.h).

#include <memory>
#include <string>

#include "engine/object/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite {
  public:
    std::string name;

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    Rect rect() const { return rect_; }       // in texture pixels, origin bottom-left
    Vector2 pivot() const { return pivot_; }  // in pixels, from the rect's bottom-left
    float pixelsPerUnit() const { return ppu_; }
    // Local-space bounds (world units, before the object's transform).
    Bounds bounds() const;
    // Texture coordinates (0..1, v up) of the rect.
    Rect uvRect() const;

    // pivot is normalised (0..1 of the rect). Null when texture is null or rect
    // leaves it (with an error line).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

  private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float ppu_ = 100.0f;
};

}  // namespace engine
