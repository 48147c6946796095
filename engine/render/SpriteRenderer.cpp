/*
 * Turns a sprite and its object's transform into four world corners and a tinted, textured quad.
 * WorldCorners is the shared step: bounds() boxes its result, Draw() and PrepareQuad() map it to
 * the screen, and AppendDrawState() records it. It caches the corners, so repeated calls within a
 * frame cost little while nothing has moved. Without a sprite texture nothing is drawn.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameState.h"
#include "engine/render/RenderContext.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SpriteRenderer);

// Pixels divided by pixels per unit: a 200x100 rect at 100 pixels per unit gives (2, 1). Flips
// play no part.
Vector2 SpriteRenderer::size() const {
    if (!sprite_) return {};
    return {sprite_->rect().width / sprite_->pixelsPerUnit(),
            sprite_->rect().height / sprite_->pixelsPerUnit()};
}

void SpriteRenderer::WorldCorners(Vector3 out[4]) const {
    Transform* t = gameObject()->transform();  // inline: this runs for every sprite, twice a frame
    CornerCache& k = corners_;
    // The change count belongs to the Transform class, not to one object, so a moved parent also
    // makes the cache stale. Colour is left out of the key because it does not affect the corners.
    if (k.transformChanges == Transform::changeCount() && k.transform == t && k.sprite == sprite_.get() &&
        k.flipX == flipX_ && k.flipY == flipY_) {
        for (int i = 0; i < 4; ++i) out[i] = k.corners[i];
        return;
    }
    Bounds b = sprite_ ? sprite_->bounds() : Bounds();
    float x0 = b.center.x - b.extents.x, x1 = b.center.x + b.extents.x;
    float y0 = b.center.y - b.extents.y, y1 = b.center.y + b.extents.y;
    // Mirrored about the pivot: the image's left edge goes to the right.
    if (flipX_) x0 = -x0, x1 = -x1;
    if (flipY_) y0 = -y0, y1 = -y1;
    // The order follows the image, not the world: with x0 = -0.25 and x1 = 0.75, flipX gives 0.25
    // and -0.75, and out[0] still takes the image's bottom-left texel. That is what mirrors the
    // picture.
    out[0] = t->TransformPoint({x0, y0, 0});
    out[1] = t->TransformPoint({x1, y0, 0});
    out[2] = t->TransformPoint({x1, y1, 0});
    out[3] = t->TransformPoint({x0, y1, 0});
    k = {Transform::changeCount(), t, sprite_.get(), flipX_, flipY_, {out[0], out[1], out[2], out[3]}};
}

Bounds SpriteRenderer::bounds() const {
    // WorldCorners dereferences the game object, so this test must come first. The result is then
    // a box of zero size.
    if (!sprite_ || !gameObject())
        return Bounds(gameObject() ? transform()->position() : Vector3(), Vector3());
    Vector3 c[4];
    WorldCorners(c);
    // A rotated sprite's corners can be extreme in any order, so all four are compared to get the
    // axis-aligned box.
    Vector3 mn = Vector3::Min(Vector3::Min(c[0], c[1]), Vector3::Min(c[2], c[3]));
    Vector3 mx = Vector3::Max(Vector3::Max(c[0], c[1]), Vector3::Max(c[2], c[3]));
    return Bounds((mn + mx) * 0.5f, mx - mn);
}

void SpriteRenderer::Draw(RenderContext& ctx, const Camera& camera) {
    if (!sprite_ || !sprite_->texture()) return;
    Vector3 c[4];
    WorldCorners(c);
    Vector2 s[4];
    const WorldToScreenMap& m = camera.drawMap();
    for (int i = 0; i < 4; ++i) s[i] = m.Apply(c[i]);
    ctx.DrawQuad(sprite_->texture().get(), sprite_->uvRect(), s, color_);
}

void SpriteRenderer::PrepareQuad(const WorldToScreenMap& m, int deviceHeight, PreparedQuad& out) const {
    if (!sprite_ || !sprite_->texture()) {
        // Clears whatever the caller's slot held before, so an old quad is not taken for this
        // sprite's.
        out = {};
        return;
    }
    Vector3 c[4];
    WorldCorners(c);
    Vector2 s[4];
    for (int i = 0; i < 4; ++i) s[i] = m.Apply(c[i]);
    RenderContext::PrepareQuad(deviceHeight, sprite_->texture().get(), sprite_->uvRect(), s, color_,
                               BlendMode::Alpha, out);
}

bool SpriteRenderer::AppendDrawState(FrameState& s) const {
    const Texture2D* tex = sprite_ ? sprite_->texture().get() : nullptr;
    // Added even when null, so that gaining or losing a texture changes the recorded state.
    s.Add(static_cast<const void*>(tex));
    if (!tex) return true;
    // The version reveals repainted pixels, which the unchanged texture pointer would not.
    s.Add(tex->version()), s.Add(sprite_->uvRect()), s.Add(color_);
    Vector3 c[4];
    WorldCorners(c);
    for (const Vector3& p : c) s.Add(p);
    return true;
}

void SpriteRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("sprite", sprite_);
    v.Field("color", color_);
    v.Field("flipX", flipX_);
    v.Field("flipY", flipY_);
}

}  // namespace engine
