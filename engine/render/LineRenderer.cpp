/*
 * Turns a list of points into a ribbon of quads, one per segment, and hands them to the render
 * context as a single triangle batch. bounds() and Draw both read the points through WorldPoint,
 * so the box and the picture agree on the space the points are in. Positions are mapped to the
 * screen first and widths are applied there in pixels.
 */
#include "engine/render/LineRenderer.h"

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LineRenderer);

// A negative count empties the line; cast directly, it would become a huge size.
void LineRenderer::SetPositionCount(int n) { positions_.resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " is out of bounds (" +
                   std::to_string(positionCount()) + " points)");
        return;
    }
    positions_[index] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions_[index];
}

Vector3 LineRenderer::WorldPoint(int index) const {
    Vector3 p = GetPosition(index);
    // Without a game object there is no transform to apply, so the point comes back as stored.
    return useWorldSpace || !gameObject() ? p : transform()->TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
    if (positions_.empty()) return Bounds(gameObject() ? transform()->position() : Vector3(), Vector3());
    Vector3 mn = WorldPoint(0), mx = mn;
    for (int i = 1; i < positionCount(); ++i) {
        Vector3 p = WorldPoint(i);
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    // The ribbon reaches half its width to each side of the points, so pad by the wider end:
    // widths 0.2 and 0.6 pad by 0.3.
    float w = std::max(startWidth, endWidth) * 0.5f;
    mn -= Vector3(w, w, 0);
    mx += Vector3(w, w, 0);
    return Bounds((mn + mx) * 0.5f, mx - mn);
}

void LineRenderer::Draw(RenderContext& ctx, const Camera& camera) {
    int n = positionCount();
    if (n < 2) return;
    // A loop adds a segment from the last point back to the first: with 4 points, i = 3 gives j =
    // 0 below.
    int segments = loop ? n : n - 1;
    float unitToPx = camera.pixelRect().height / (2.0f * camera.orthographicSize());
    auto colourAt = [&](float t) {
        return colorGradient ? colorGradient->Evaluate(t) : Color::LerpUnclamped(startColor, endColor, t);
    };
    std::vector<RenderContext::Vertex> verts;
    std::vector<int> idx;
    verts.reserve(segments * 4);
    for (int i = 0; i < segments; ++i) {
        int j = (i + 1) % n;
        // t follows the segment index, not the length: 3 open points give t = 0, 0.5, 1 however
        // far apart they are.
        float t0 = static_cast<float>(i) / segments, t1 = static_cast<float>(i + 1) / segments;
        Vector2 a(camera.drawMap().Apply3(WorldPoint(i))), b(camera.drawMap().Apply3(WorldPoint(j)));
        Vector2 d = b - a;
        float len = d.magnitude();
        // Coinciding points have no direction and would divide by zero. Indices start from
        // verts.size(), so a skipped segment leaves no gap.
        if (len < 1e-4f) continue;
        Vector2 nrm = Vector2(-d.y, d.x) / len;
        float w0 = (startWidth + (endWidth - startWidth) * t0) * 0.5f * unitToPx;
        float w1 = (startWidth + (endWidth - startWidth) * t1) * 0.5f * unitToPx;
        Color c0 = colourAt(t0), c1 = colourAt(t1);
        int base = static_cast<int>(verts.size());
        verts.push_back({a - nrm * w0, c0, {0, 0}});
        verts.push_back({b - nrm * w1, c1, {1, 0}});
        verts.push_back({b + nrm * w1, c1, {1, 1}});
        verts.push_back({a + nrm * w0, c0, {0, 1}});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!verts.empty()) ctx.DrawTriangles(nullptr, verts, idx);
}

void LineRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("positions", positions_);
    v.Field("useWorldSpace", useWorldSpace);
    v.Field("loop", loop);
    v.Field("startWidth", startWidth);
    v.Field("endWidth", endWidth);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
}

}  // namespace engine
