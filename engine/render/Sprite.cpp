/*
 * Ties a pixel rectangle of a texture to a pivot and a pixels-per-unit scale, from which
 * world-unit bounds and texture coordinates are worked out on request. Create checks the rectangle
 * first, and gives null after an error line when it cannot build the sprite.
 */
#include "engine/render/Sprite.h"

#include "engine/log/Log.h"

namespace engine {

Bounds Sprite::bounds() const {
    float w = rect_.width / ppu_, h = rect_.height / ppu_;
    // The pivot is the local origin: a 200x100 rect at 100 pixels per unit with pivot pixel (0, 0)
    // has size (2, 1) and centre (1, 0.5).
    float left = -pivot_.x / ppu_, bottom = -pivot_.y / ppu_;
    return Bounds(Vector3(left + w * 0.5f, bottom + h * 0.5f, 0.0f), Vector3(w, h, 0.0f));
}

Rect Sprite::uvRect() const {
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return Rect(0, 0, 1, 1);
    float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    return Rect(rect_.x / tw, rect_.y / th, rect_.width / tw, rect_.height / th);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        Log::Error("Sprite.Create: no texture");
        return nullptr;
    }
    // The small slack on the far edges absorbs float rounding in the sums.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.x + rect.width > texture->width() + 0.001f ||
        rect.y + rect.height > texture->height() + 0.001f) {
        Log::Error("Sprite.Create: rect (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
                   std::to_string(rect.width) + ", " + std::to_string(rect.height) + ") is outside the " +
                   std::to_string(texture->width()) + "x" + std::to_string(texture->height()) + " texture");
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    // Comes in as a fraction of the rect, is kept in pixels from its corner.
    s->pivot_ = Vector2(pivot.x * rect.width, pivot.y * rect.height);
    s->ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->name = s->texture_->name;
    return s;
}

}  // namespace engine
