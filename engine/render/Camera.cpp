/*
 * Maps between world, viewport and screen space for an orthographic camera, keeps track of the
 * living cameras and runs post-process hooks over a camera's pixels. The conversions build on
 * pixelRect, the camera's share of the screen, and on the half height orthographicSize_ with a
 * half width derived from aspect. Each camera adds itself to a shared registry on construction and
 * leaves it on destruction; allCameras and main filter that registry when called.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderContext.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);

namespace {
std::vector<Camera*>& Registry() {
    static auto* r = new std::vector<Camera*>();  // never destroyed: templates die during exit
    return *r;
}
std::uint64_t& Counter() {
    static std::uint64_t n = 0;
    return n;
}
}  // namespace

// Disabled cameras are registered too and are filtered out by the queries. The counter only rises,
// so a lower creation_ means an older camera.
Camera::Camera() : creation_(++Counter()) { Registry().push_back(this); }

Camera::~Camera() {
    auto& r = Registry();
    // The registry holds plain pointers, so a camera left in it would dangle.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Rect r = rect_;
    // The edges are clamped, not the size: x -0.25 with width 1 runs from 0 to 0.75, which on a
    // screen 800 wide gives 600 pixels.
    float x0 = math::Clamp01(r.x), y0 = math::Clamp01(r.y);
    float x1 = math::Clamp01(r.x + r.width), y1 = math::Clamp01(r.y + r.height);
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width + 0.5f); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height + 0.5f); }

float Camera::aspect() const {
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    Rect p = pixelRect();
    // A rect without height has no ratio; 1 avoids the division by zero.
    return p.height > 0 ? p.width / p.height : 1.0f;
}

// A camera without a game object counts as standing at the origin. Size 5 and aspect 2 there give
// a rect from (-10, -5), 20 wide and 10 high.
Rect Camera::worldViewRect() const {
    Vector3 c = gameObject() ? transform()->position() : Vector3();
    float hh = orthographicSize_, hw = orthographicSize_ * aspect();
    return Rect(c.x - hw, c.y - hh, hw * 2, hh * 2);
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    Vector3 c = gameObject() ? transform()->position() : Vector3();
    float hh = orthographicSize_, hw = orthographicSize_ * aspect();
    // A view without extent would divide by zero, so each point lands in its centre.
    if (hh == 0 || hw == 0) return {0.5f, 0.5f, w.z - c.z};
    return {(w.x - c.x) / (2 * hw) + 0.5f, (w.y - c.y) / (2 * hh) + 0.5f, w.z - c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Vector3 c = gameObject() ? transform()->position() : Vector3();
    float hh = orthographicSize_, hw = orthographicSize_ * aspect();
    // Undoes WorldToViewportPoint: with a half width of 10, viewport x 0.75 lies 5 units right of
    // the camera. The z is a distance from the camera in both directions.
    return {c.x + (v.x - 0.5f) * 2 * hw, c.y + (v.y - 0.5f) * 2 * hh, c.z + v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect p = pixelRect();
    return {p.width > 0 ? (s.x - p.x) / p.width : 0.0f, p.height > 0 ? (s.y - p.y) / p.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

// Folds world to viewport to screen into one scale and offset per axis, so many points can be
// mapped without working out the rect for each.
WorldToScreenMap Camera::worldToScreenMap() const {
    Vector3 c = gameObject() ? transform()->position() : Vector3();
    Rect p = pixelRect();
    float hh = orthographicSize_, hw = orthographicSize_ * (aspectOverride_ > 0.0f ? aspectOverride_
                                                             : p.height > 0 ? p.width / p.height
                                                                            : 1.0f);
    WorldToScreenMap m;
    m.cz = c.z;
    if (hh == 0 || hw == 0) {
        // A degenerate view shows everything at its centre.
        m.sx = m.sy = 0;
        m.ox = p.x + 0.5f * p.width, m.oy = p.y + 0.5f * p.height;
        return m;
    }
    m.sx = p.width / (2 * hw), m.sy = p.height / (2 * hh);
    // Chosen so that x * sx + ox puts the camera's own position in the middle of the rect. With
    // 800 pixels across 20 units sx is 40, and a camera at x 3 gives ox 280, so world x 3 lands on
    // 400.
    m.ox = p.x + 0.5f * p.width - c.x * m.sx;
    m.oy = p.y + 0.5f * p.height - c.y * m.sy;
    return m;
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return worldToScreenMap().Apply3(w); }

int Camera::AddPostProcess(PostProcess fn) {
    // Ids are not reused, so an old id cannot remove a later hook; removing an unknown id does
    // nothing.
    int id = nextHookId_++;
    postProcess_.push_back({id, std::move(fn)});
    return id;
}

void Camera::RemovePostProcess(int id) {
    postProcess_.erase(
        std::remove_if(postProcess_.begin(), postProcess_.end(), [id](auto& h) { return h.id == id; }),
        postProcess_.end());
}

void Camera::RunPostProcess(RenderContext& ctx) {
    if (postProcess_.empty()) return;
    Rect p = pixelRect();
    PixelRect r{static_cast<int>(p.x + 0.5f), static_cast<int>(p.y + 0.5f), static_cast<int>(p.width + 0.5f),
                static_cast<int>(p.height + 0.5f)};
    // The rect comes from the Screen size, which may differ from the context's, so it is cut to
    // what the context has.
    r = r.Intersect({0, 0, ctx.width(), ctx.height()});
    if (r.empty()) return;
    CameraImage img;
    img.width = r.width;
    img.height = r.height;
    img.pixels = ctx.ReadPixels(r);
    if (img.pixels.size() != static_cast<std::size_t>(r.width) * r.height) return;
    // Hooks run from a copy, because one that adds or removes hooks would invalidate the
    // iteration. Such changes count from the next run.
    auto hooks = postProcess_;
    for (auto& h : hooks) {
        try {
            // Hooks share one image in the order they were added. After a throw, the next one gets
            // the pixels as the failed hook left them.
            h.fn(img);
        } catch (...) {
            Log::CurrentException("Camera post-process of " + name());
        }
    }
    if (img.pixels.size() != static_cast<std::size_t>(r.width) * r.height) {
        Log::Error("Camera post-process of " + name() + " changed the image size; frame left unchanged");
        return;
    }
    ctx.WritePixels(r, img.pixels);
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->gameObject() && c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        // Lower depth comes first, and among equals the older camera, so the order is the same on
        // each call.
        if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
        return a->creation_ < b->creation_;
    });
    return out;
}

int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Registry()) {
        if (!c->gameObject() || !c->isActiveAndEnabled() || !c->gameObject()->CompareTag("MainCamera"))
            continue;
        // The oldest enabled camera with the tag wins, whatever its depth; with none the result is
        // null.
        if (!best || c->creation_ < best->creation_) best = c;
    }
    return best;
}

void Camera::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("orthographicSize", orthographicSize_);
    v.Field("depth", depth_);
    v.Field("backgroundColor", backgroundColor_);
    v.Field("clearFlags", clearFlags_);
    v.Field("cullingMask", cullingMask_);
    // The rect goes through the visitor as one vector and is written back afterwards, so a visitor
    // that changes the field takes effect on rect_.
    Vector4 r{rect_.x, rect_.y, rect_.width, rect_.height};
    v.Field("rect", r);
    rect_ = Rect(r.x, r.y, r.z, r.w);
}

}  // namespace engine
