#pragma once
// Draws a Sprite at its object's transform, tinted by color, optionally flipped.
// Scene fields: "sprite" (resource path), "color" ([r, g, b, a] 0..1),
// "flipX", "flipY", "sortingLayer" (name), "sortingOrder".

#include <cstdint>
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
  public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) {
        if (sprite != sprite_) NoteStateChange();
        sprite_ = std::move(sprite);
    }
    Color color() const { return color_; }
    void SetColor(Color c) {
        // Exact: the approximate == would hide a change that still moves a rounded byte.
        if (c.r != color_.r || c.g != color_.g || c.b != color_.b || c.a != color_.a) NoteStateChange();
        color_ = c;
    }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void SetFlipX(bool f) {
        if (f != flipX_) NoteStateChange();
        flipX_ = f;
    }
    void SetFlipY(bool f) {
        if (f != flipY_) NoteStateChange();
        flipY_ = f;
    }

    // The sprite's size in world units before the transform's scale.
    Vector2 size() const;

    Bounds bounds() const override;
    void Draw(RenderContext& ctx, const Camera& camera) override;
    bool HasContent() const override { return sprite_ != nullptr; }
    bool AppendDrawState(FrameState& state) const override;
    bool preparesQuad() const override { return true; }
    void PrepareQuad(const WorldToScreenMap& map, int deviceHeight, PreparedQuad& out) const override;
    void VisitFields(FieldVisitor& v) override;

    // The four corners of the sprite in world space (bottom-left, bottom-right,
    // top-right, top-left of the image, after flips). Kept until a transform,
    // the sprite or a flip changes: culling and drawing share them.
    void WorldCorners(Vector3 out[4]) const;

  private:
    struct CornerCache {
        std::uint64_t transformChanges = ~0ull;
        const Transform* transform = nullptr;
        const Sprite* sprite = nullptr;
        bool flipX = false, flipY = false;
        Vector3 corners[4];
    };
    mutable CornerCache corners_;
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
