/*
 * Draws a sprite, or an untextured rectangle when there is none, into the rectangle of its canvas
 * item. DrawContent fits that rectangle to the sprite's aspect if asked, then emits one quad for a
 * whole or straight fill and a triangle fan for a radial one. Points are built in the item's local
 * space and go through its matrix last; texture coordinates are cut in step, so a partial fill
 * reveals the picture without squeezing it. AppendDrawState must list whatever DrawContent reads,
 * or a cached canvas would keep showing an old picture.
 */
#include "engine/ui/Image.h"

#include "engine/anim/Animator.h"

#include <cmath>
#include <vector>

#include "engine/object/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float v) { fillAmount_ = math::Clamp01(v); }

// At 100 pixels per unit one sprite pixel is one canvas unit; a sprite 64 pixels wide at 50 per
// unit prefers 128.
float Image::preferredWidth() const {
    if (!sprite_) return 0;
    return sprite_->rect().width * 100.0f / sprite_->pixelsPerUnit();
}
float Image::preferredHeight() const {
    if (!sprite_) return 0;
    return sprite_->rect().height * 100.0f / sprite_->pixelsPerUnit();
}

bool Image::AppendDrawState(FrameState& s) const {
    AppendBaseDrawState(s);
    const Texture2D* tex = sprite_ ? sprite_->texture().get() : nullptr;
    s.Add(static_cast<const void*>(sprite_.get())), s.Add(static_cast<const void*>(tex));
    // The pointer alone would miss a texture that changed in place.
    if (tex) s.Add(tex->version());
    s.Add(static_cast<int>(type)), s.Add(static_cast<int>(fillMethod)), s.Add(fillOrigin);
    s.Add(fillClockwise), s.Add(preserveAspect), s.Add(fillAmount_);
    if (auto* rt = rectTransform()) s.Add(rt->pivot());
    return true;
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    if (auto* rt = rectTransform()) {
        // With both anchors on one point the size delta is the size itself; with stretched anchors
        // it would be added to the span between them.
        rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
        rt->SetSizeDelta({preferredWidth(), preferredHeight()});
    }
}

// Shrinks one side to the sprite's ratio and shares out the slack by the pivot. A 2:1 sprite in a
// 100 by 100 rectangle gets height 50, and a pivot y of 0.5 moves y by 25.
Rect Image::DrawRect(Rect r) const {
    auto* rt = rectTransform();
    if (preserveAspect && rt && sprite_ && sprite_->rect().height > 0 && r.height > 0) {
        float spriteRatio = sprite_->rect().width / sprite_->rect().height;
        float rectRatio = r.width / r.height;
        Vector2 pivot = rt->pivot();
        if (spriteRatio > rectRatio) {
            float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    return r;
}

namespace {

// A point on the rectangle's boundary in the direction of `angle` (radians)
// from `center`.
Vector2 BoundaryPoint(const Rect& r, Vector2 c, float angle) {
    Vector2 d{std::cos(angle), std::sin(angle)};
    // Distances along the ray to the vertical and horizontal edges it faces; the nearer one is
    // where it leaves the rectangle. A ray almost parallel to an axis keeps the huge value, so the
    // other edge decides and nothing is divided by zero.
    float tx = 1e9f, ty = 1e9f;
    if (std::fabs(d.x) > 1e-6f) tx = ((d.x > 0 ? r.xMax() : r.xMin()) - c.x) / d.x;
    if (std::fabs(d.y) > 1e-6f) ty = ((d.y > 0 ? r.yMax() : r.yMin()) - c.y) / d.y;
    float t = std::min(tx, ty);
    // On the edge exactly: the texture coordinates derive from it.
    Vector2 p = c + d * t;
    return {math::Clamp(p.x, r.xMin(), r.xMax()), math::Clamp(p.y, r.yMin(), r.yMax())};
}

}  // namespace

void Image::DrawContent(RenderContext& ctx, const CanvasItem& item, Vector2 offset, Color color, bool) {
    Rect r = DrawRect(item.rect);
    // The texture mapping of radial fills divides by width and height and relies on this test.
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    r.x += offset.x;
    r.y += offset.y;
    const Texture2D* tex = sprite_ ? sprite_->texture().get() : nullptr;
    Rect uv = sprite_ ? sprite_->uvRect() : Rect(0, 0, 1, 1);
    const Affine2D& m = item.matrix;
    auto quad = [&](Rect q, Rect quv) {
        Vector2 c[4] = {m.Apply({q.xMin(), q.yMin()}), m.Apply({q.xMax(), q.yMin()}),
                        m.Apply({q.xMax(), q.yMax()}), m.Apply({q.xMin(), q.yMax()})};
        ctx.DrawQuad(tex, quv, c, color);
    };
    if (type != Type::Filled || fillAmount_ >= 1.0f) {
        quad(r, uv);
        return;
    }
    if (fillAmount_ <= 0) return;
    float f = fillAmount_;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Rect q = r, quv = uv;
        float* pos = axis == 0 ? &q.x : &q.y;
        float* size = axis == 0 ? &q.width : &q.height;
        float* upos = axis == 0 ? &quv.x : &quv.y;
        float* usize = axis == 0 ? &quv.width : &quv.height;
        // Origin 1 fills from the far end. At 0.25 a rectangle 200 wide moves by 150 and is cut to
        // 50, and the texture range moves in the same proportion.
        if (fillOrigin == 1) {
            *pos += *size * (1 - f);
            *upos += *usize * (1 - f);
        }
        *size *= f;
        *usize *= f;
        quad(q, quv);
        return;
    }
    // Radial fills: a fan from the pivot point of the sweep.
    Vector2 center = r.center();
    float start = 0, sweep = 0;
    constexpr float kPi = 3.14159265f;
    if (fillMethod == FillMethod::Radial360) {
        const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
        // The double modulo also wraps negative origins, since % keeps the sign in C++: -1 becomes
        // 3.
        start = starts[((fillOrigin % 4) + 4) % 4];
        sweep = 2 * kPi * f;
    } else if (fillMethod == FillMethod::Radial180) {
        const Vector2 centers[4] = {{r.center().x, r.yMin()},
                                    {r.xMin(), r.center().y},
                                    {r.center().x, r.yMax()},
                                    {r.xMax(), r.center().y}};
        const float starts[4] = {kPi, kPi / 2, 0, -kPi / 2};
        int o = ((fillOrigin % 4) + 4) % 4;
        center = centers[o];
        start = starts[o];
        sweep = kPi * f;
    } else {
        const Vector2 corners[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        const float starts[4] = {kPi / 2, 0, -kPi / 2, kPi};
        int o = ((fillOrigin % 4) + 4) % 4;
        center = corners[o];
        start = starts[o];
        sweep = kPi / 2 * f;
    }
    float dir = fillClockwise ? -1.0f : 1.0f;
    // A full turn gets 48 segments, so a quarter turn takes 12; tiny sweeps still get 2.
    int segments = std::max(2, static_cast<int>(std::ceil(48 * sweep / (2 * kPi))));
    std::vector<RenderContext::Vertex> verts;
    std::vector<int> idx;
    auto vert = [&](Vector2 p) {
        float u = uv.x + (p.x - r.x) / r.width * uv.width;
        float v = uv.y + (p.y - r.y) / r.height * uv.height;
        verts.push_back({m.Apply(p), color, {u, v}});
    };
    vert(center);
    for (int i = 0; i <= segments; ++i) vert(BoundaryPoint(r, center, start + dir * sweep * i / segments));
    // Vertex 0 is the centre, so the boundary points start at index 1.
    for (int i = 1; i <= segments; ++i) idx.insert(idx.end(), {0, i, i + 1});
    ctx.DrawTriangles(tex, verts, idx);
}

void Image::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Field("sprite", sprite_);
    v.Field("imageType", type);
    v.Field("fillMethod", fillMethod);
    // Visited directly, past SetFillAmount's clamp, so DrawContent can't assume a value within 0
    // to 1.
    v.Field("fillAmount", fillAmount_);
    v.Field("fillOrigin", fillOrigin);
    v.Field("fillClockwise", fillClockwise);
    v.Field("preserveAspect", preserveAspect);
}

ENGINE_REGISTER_COMPONENT(Image);

}  // namespace engine

namespace {
// Sprite tracks of animation clips reach UI images too.
const bool imageSpriteBinder = [] {
    // The second and third functions cast without a check: they rely on being handed the component
    // that the first one found.
    engine::Animator::RegisterSpriteBinder(
        {[](engine::GameObject* go) -> engine::Component* { return go->GetComponent<engine::Image>(); },
         [](engine::Component* c) { return static_cast<engine::Image*>(c)->sprite(); },
         [](engine::Component* c, std::shared_ptr<engine::Sprite> s) {
             static_cast<engine::Image*>(c)->SetSprite(std::move(s));
         }});
    // The value itself is unused; initialising the constant is what runs the registration.
    return true;
}();
}  // namespace
