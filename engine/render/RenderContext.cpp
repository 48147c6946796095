/*
 * Draws quads, triangles, lines and pixel blocks through an SDL renderer, turning bottom-left
 * coordinates into SDL's top-left ones on the way. Rectangles, outlines and lines all end in
 * DrawQuad, where PrepareQuad picks the cheapest SDL call and DrawPrepared issues it;
 * DrawTriangles goes to SDL directly. Texture pixels reach the device through DeviceTexture, whose
 * copies carry a device id and a version so that a stale one is noticed. The clip stack and the
 * remembered texture mode mirror state held inside SDL and must change together with it.
 */
#include "engine/render/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/render/DeviceTextures.h"

namespace engine {

// --- Device registry --------------------------------------------------------

namespace {
// Never destroyed: textures held by other statics are released during exit.
std::unordered_map<std::uint64_t, SDL_Renderer*>& Devices() {
    static auto* d = new std::unordered_map<std::uint64_t, SDL_Renderer*>();
    return *d;
}

SDL_BlendMode ToSdl(BlendMode b) {
    switch (b) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Opaque:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Multiply:
            return SDL_BLENDMODE_MOD;
        case BlendMode::Alpha:
        // Unknown values fall back to ordinary alpha blending.
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

// Adding 0.5 before the cast rounds to nearest instead of down: 0.5 gives 127.5 + 0.5 = 128, and
// 1.0 gives 255.5, cut to 255. The clamp keeps the cast in range for colours outside 0..1.
Uint8 Byte(float v) { return static_cast<Uint8>(math::Clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// SDL refuses a whole geometry batch when one texture coordinate leaves 0..1
// (it cannot wrap), and float noise from fills and transforms lands a hair
// outside at some sizes. Clamping keeps the edge texel, which is what was meant.
float Uv(float v) { return math::Clamp(v, 0.0f, 1.0f); }

// The flag is shared by all contexts and both triangle paths, so after the first message later
// failures are silent, even when their cause differs.
void CheckGeometry(int sdlResult) {
    if (sdlResult == 0) return;
    // Once per run: the same fault would repeat every frame.
    static bool logged = false;
    if (!logged) {
        logged = true;
        Log::Error(std::string("Render: cannot draw triangles: ") + SDL_GetError());
    }
}
}  // namespace

// An id counts as alive from here until DeviceDestroyed. Cached textures are checked by id, so ids
// must not be reused for a later device, or handles of the old one would look valid.
void DeviceTextures::DeviceCreated(std::uint64_t id, SDL_Renderer* renderer) { Devices()[id] = renderer; }
void DeviceTextures::DeviceDestroyed(std::uint64_t id) { Devices().erase(id); }
bool DeviceTextures::alive(std::uint64_t id) { return Devices().count(id) != 0; }
// SDL frees a renderer's textures together with the renderer, so a handle whose device is gone
// must not be destroyed again. The cache is emptied in both cases, which makes a second call
// harmless.
void DeviceTextures::Release(Texture2D::DeviceCache& cache) {
    if (cache.handle && alive(cache.device)) SDL_DestroyTexture(static_cast<SDL_Texture*>(cache.handle));
    cache = {};
}

// --- PixelRect --------------------------------------------------------------

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    // Rectangles that do not meet give a zero size instead of a negative one: {0, 0, 10, 10} with
    // {20, 5, 10, 10} gives x0 = 20 and x1 = 10, so the result is {20, 5, 0, 5}, which empty()
    // reports as empty.
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// --- RenderContext ----------------------------------------------------------

RenderContext::RenderContext(SDL_Renderer* renderer, int width, int height, std::uint64_t deviceId)
    : renderer_(renderer), width_(width), height_(height), deviceId_(deviceId) {
    // The clip belongs to the SDL renderer and outlives a context, so it is reset to match the
    // empty clip stack.
    if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
}

RenderContext::~RenderContext() {
    // The scratch texture belongs to the renderer, so the context has to go before its renderer
    // does.
    if (scratch_) SDL_DestroyTexture(scratch_);
    if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
}

// Returns the cached handle when device and version both match; otherwise it uploads the pixels
// again, reusing the old texture if its size still fits. Null means that there is nothing to draw:
// an empty texture, no renderer, or a failed creation.
SDL_Texture* RenderContext::DeviceTexture(const Texture2D& texture) {
    auto& c = texture.deviceCache();
    if (c.handle && c.device == deviceId_ && c.version == texture.version())
        return static_cast<SDL_Texture*>(c.handle);
    int w = texture.width(), h = texture.height();
    if (w <= 0 || h <= 0 || !renderer_) return nullptr;
    // A handle from another device cannot be refreshed here; it is released below and a new
    // texture is made.
    SDL_Texture* t = static_cast<SDL_Texture*>(c.device == deviceId_ ? c.handle : nullptr);
    if (t) {
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        if (tw != w || th != h) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
    } else if (c.handle) {
        DeviceTextures::Release(c);
    }
    if (!t) {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) {
            Log::Error(std::string("Render: cannot create a texture: ") + SDL_GetError());
            // The old handle may have been destroyed just above, so the cache must not keep it.
            c = {};
            return nullptr;
        }
        SDL_SetTextureScaleMode(
            t, texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    // Rows bottom-first in memory, top-first on the device; ARGB8888 on the device.
    std::vector<std::uint32_t> buf(static_cast<std::size_t>(w) * h);
    const auto& px = texture.GetPixels32();
    for (int y = 0; y < h; ++y) {
        // Device row 0 is read from the last row in memory: with h = 4, y = 0 takes row 3 and y =
        // 3 takes row 0.
        const Color32* src = px.data() + static_cast<std::size_t>(h - 1 - y) * w;
        std::uint32_t* dst = buf.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const Color32 p = src[x];
            dst[x] =
                (std::uint32_t(p.a) << 24) | (std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b;
        }
    }
    SDL_UpdateTexture(t, nullptr, buf.data(), w * 4);
    // A new texture can get the address of a destroyed one, and would then match the remembered
    // mode without ever having had it set.
    lastMode_ = {};
    c.handle = t;
    c.device = deviceId_;
    c.version = texture.version();
    return t;
}

// Skips the SDL calls when texture, blend and tint equal the last ones set here. This holds only
// while these textures have their modes changed through this method, or lastMode_ is reset
// afterwards.
void RenderContext::SetTextureMode(SDL_Texture* t, int blend, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a) {
    // Runs of sprites share a texture and tint: three SDL calls each saved.
    TextureMode m{t, blend, r, g, b, a};
    if (m == lastMode_) return;
    SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(blend));
    SDL_SetTextureColorMod(t, r, g, b);
    SDL_SetTextureAlphaMod(t, a);
    lastMode_ = m;
}

// Copies the top of the clip stack to SDL. It must run after every change of the stack, as SDL
// keeps the old clip until told otherwise.
void RenderContext::ApplyClip() {
    if (!renderer_) return;
    if (clipStack_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const PixelRect& r = clipStack_.back();
    if (r == PixelRect{0, 0, width_, height_}) {
        SDL_RenderSetClipRect(renderer_, nullptr);  // the whole target: no clipping work per blit
        return;
    }
    // The top edge in our coordinates becomes the device's y: in a target 100 high, y = 10 with
    // height 20 gives 100 - 30 = 70.
    SDL_Rect d{r.x, height_ - (r.y + r.height), std::max(0, r.width), std::max(0, r.height)};
    if (d.w == 0 || d.h == 0) {
        // SDL treats an empty rect as "no clip"; clip to a pixel outside instead.
        d = {-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(renderer_, &d);
}

void RenderContext::PushClipRect(const PixelRect& rect) {
    // Since each entry is cut to the one below it, the top alone describes the whole nesting. An
    // empty result is pushed too, so that the matching pop still finds its entry.
    PixelRect r =
        clipStack_.empty() ? rect.Intersect({0, 0, width_, height_}) : rect.Intersect(clipStack_.back());
    clipStack_.push_back(r);
    ApplyClip();
}

void RenderContext::PopClipRect() {
    if (clipStack_.empty()) {
        Log::Error("RenderContext.PopClipRect without a matching push");
        return;
    }
    clipStack_.pop_back();
    ApplyClip();
}

PixelRect RenderContext::currentClipRect() const {
    return clipStack_.empty() ? PixelRect{0, 0, width_, height_} : clipStack_.back();
}

void RenderContext::Clear(Color color) {
    if (!renderer_) return;
    PixelRect r = currentClipRect();
    if (r.empty()) return;
    // No blending, so the target takes the colour as given, alpha included.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    // SDL_RenderClear ignores the clip rectangle, so it is used just when the clip is the whole
    // target; a smaller area is filled as a rectangle.
    if (r == PixelRect{0, 0, width_, height_}) {
        SDL_RenderClear(renderer_);
    } else {
        SDL_Rect d{r.x, height_ - (r.y + r.height), r.width, r.height};
        SDL_RenderFillRect(renderer_, &d);
    }
    ++drawCalls_;
}

// The version is read by PrepareQuad immediately before drawing, so the "texture changed" answer
// of DrawPrepared need not be looked at.
void RenderContext::DrawQuad(const Texture2D* texture, const Rect& uv, const Vector2 corners[4], Color tint,
                             BlendMode blend) {
    if (!renderer_) return;
    PreparedQuad q;
    PrepareQuad(height_, texture, uv, corners, tint, blend, q);
    DrawPrepared(q);
}

// Works out everything that does not need the device, which is why it can be static and its result
// kept. Rectangles become a blit or a fill, other shapes two triangles. For corners (10, 10), (42,
// 10), (42, 26), (10, 26) at height 100, the edges are (32, 0) and (0, -16), the angle is 0 and
// the destination is x 10, y 74, 32 by 16.
void RenderContext::PrepareQuad(int deviceHeight, const Texture2D* texture, const Rect& uv,
                                const Vector2 corners[4], Color tint, BlendMode blend, PreparedQuad& q) {
    // The kind is None from here on, so each early return below leaves a quad that draws nothing.
    q = {};
    q.texture = texture;
    q.version = texture ? texture->version() : 0;
    // Opaque still has to run at zero alpha, because it overwrites the target instead of blending.
    if (tint.a <= 0.0f && blend != BlendMode::Opaque) return;
    // Device coordinates (y down).
    SDL_FPoint p[4];
    for (int i = 0; i < 4; ++i) p[i] = {corners[i].x, static_cast<float>(deviceHeight) - corners[i].y};
    float e1x = p[1].x - p[0].x, e1y = p[1].y - p[0].y;  // along u
    float e2x = p[3].x - p[0].x, e2y = p[3].y - p[0].y;  // along v (up in the image)
    // Axis-aligned edges (the usual sprite) need no square root: it would give the same.
    float w = e1y == 0 ? std::fabs(e1x) : std::sqrt(e1x * e1x + e1y * e1y);
    float h = e2x == 0 ? std::fabs(e2y) : std::sqrt(e2x * e2x + e2y * e2y);
    // Also keeps the division by w * h below away from zero.
    if (w < 1e-4f || h < 1e-4f) return;
    // Float noise from the transforms must not turn a 1:1 blit into a stretch.
    auto snap = [](float v) {
        float r = std::round(v);
        return std::fabs(v - r) < 1e-3f ? r : v;
    };
    w = snap(w);
    h = snap(h);
    // The cosine of the angle between the edges, so the tolerance below does not depend on the
    // quad's size.
    float dot = (e1x * e2x + e1y * e2y) / (w * h);
    // The side from corner 1 to 2 must equal the one from 0 to 3; otherwise the shape is no
    // parallelogram and no single blit can draw it.
    bool parallelogram =
        std::fabs((p[2].x - p[1].x) - e2x) < 0.01f && std::fabs((p[2].y - p[1].y) - e2y) < 0.01f;

    q.blend = static_cast<std::uint8_t>(ToSdl(blend));
    q.rgba[0] = Byte(tint.r), q.rgba[1] = Byte(tint.g), q.rgba[2] = Byte(tint.b), q.rgba[3] = Byte(tint.a);
    if (parallelogram && std::fabs(dot) < 1e-3f) {
        // A rectangle: one (rotated) blit, the fastest path on every SDL renderer.
        float cross = e1x * e2y - e1y * e2x;  // negative for an unmirrored image (y down)
        // One flip covers both mirrorings. A horizontally mirrored quad has e1 = (-w, 0) and e2 =
        // (0, -h), so cross is positive and the angle is 180: a vertical flip turned by half a
        // circle is a horizontal mirror.
        SDL_RendererFlip flip = cross > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        double angle = e1y == 0 && e1x > 0 ? 0.0 : std::atan2(e1y, e1x) * 180.0 / M_PI;
        float cx = (p[0].x + p[2].x) * 0.5f, cy = (p[0].y + p[2].y) * 0.5f;
        PreparedQuad::Blit& b = q.g.blit;
        // SDL turns a blit about the centre of its destination, so the unrotated rectangle is
        // placed around the quad's centre.
        b.x = cx - w * 0.5f, b.y = cy - h * 0.5f, b.w = w, b.h = h;
        if (texture) {
            int tw = texture->width(), th = texture->height();
            // Source rows count from the top while v counts upward. For uv {0.5, 0, 0.5, 0.25} on
            // a 64 by 64 texture, sx = 32, sy = (1 - 0 - 0.25) * 64 = 48, sw = 32 and sh = 16.
            b.sx = static_cast<int>(std::lround(uv.x * tw));
            b.sy = static_cast<int>(std::lround((1.0f - uv.y - uv.height) * th));
            b.sw = static_cast<int>(std::lround(uv.width * tw));
            b.sh = static_cast<int>(std::lround(uv.height * th));
            b.angle = angle;
            q.flip = static_cast<std::uint8_t>(flip);
            bool axis = std::fabs(angle) < 1e-3 && flip == SDL_FLIP_NONE;
            // The whole texture goes as no source rect: SDL then skips its source clipping.
            q.wholeTexture = b.sx == 0 && b.sy == 0 && b.sw == tw && b.sh == th;
            q.kind = axis ? PreparedQuad::Kind::Copy : PreparedQuad::Kind::CopyEx;
            return;
        }
        // A plain fill cannot be rotated, so it serves just for quarter turns, where the bounding
        // box is the quad itself. Solid rectangles at other angles go on to the triangles.
        if (std::fabs(std::fmod(angle, 90.0)) < 1e-3) {
            float minx = std::min({p[0].x, p[1].x, p[2].x, p[3].x}),
                  maxx = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
            float miny = std::min({p[0].y, p[1].y, p[2].y, p[3].y}),
                  maxy = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
            b = {minx, miny, maxx - minx, maxy - miny, 0, 0, 0, 0, 0.0};
            q.kind = PreparedQuad::Kind::Fill;
            return;
        }
    }
    // General quad: two triangles.
    PreparedQuad::Quad& g = q.g.quad;
    for (int i = 0; i < 4; ++i) g.xy[2 * i] = p[i].x, g.xy[2 * i + 1] = p[i].y;
    // v0 belongs to the bottom corners and v1 to the top ones, both turned to count downward: uv.y
    // = 0 with height 1 gives v0 = 1 and v1 = 0.
    g.u0 = Uv(uv.x), g.u1 = Uv(uv.x + uv.width), g.v0 = Uv(1.0f - uv.y), g.v1 = Uv(1.0f - (uv.y + uv.height));
    q.kind = PreparedQuad::Kind::Triangles;
}

// False is kept for a texture whose version has moved on, where preparing again helps. Other cases
// in which nothing can be drawn answer true.
bool RenderContext::DrawPrepared(const PreparedQuad& q) {
    if (!renderer_ || q.kind == PreparedQuad::Kind::None) return true;
    const Texture2D* texture = q.texture;
    SDL_Texture* t = nullptr;
    if (texture) {
        if (texture->version() != q.version) return false;
        // The device copy is usually current: skip the call.
        const Texture2D::DeviceCache& c = texture->deviceCache();
        t = c.handle && c.device == deviceId_ && c.version == q.version ? static_cast<SDL_Texture*>(c.handle)
                                                                        : DeviceTexture(*texture);
        // Without a device texture, preparing the quad again would change nothing, so this counts
        // as handled.
        if (!t) return true;
    }
    const PreparedQuad::Blit& b = q.g.blit;
    switch (q.kind) {
        case PreparedQuad::Kind::Copy:
        case PreparedQuad::Kind::CopyEx: {
            SetTextureMode(t, q.blend, q.rgba[0], q.rgba[1], q.rgba[2], q.rgba[3]);
            SDL_FRect dst{b.x, b.y, b.w, b.h};
            SDL_Rect src{b.sx, b.sy, b.sw, b.sh};
            const SDL_Rect* from = q.wholeTexture ? nullptr : &src;
            if (q.kind == PreparedQuad::Kind::Copy)
                SDL_RenderCopyF(renderer_, t, from, &dst);
            else
                SDL_RenderCopyExF(renderer_, t, from, &dst, b.angle, nullptr,
                                  static_cast<SDL_RendererFlip>(q.flip));
            break;
        }
        case PreparedQuad::Kind::Fill: {
            SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(q.blend));
            SDL_SetRenderDrawColor(renderer_, q.rgba[0], q.rgba[1], q.rgba[2], q.rgba[3]);
            SDL_FRect r{b.x, b.y, b.w, b.h};
            SDL_RenderFillRectF(renderer_, &r);
            break;
        }
        case PreparedQuad::Kind::Triangles: {
            const PreparedQuad::Quad& g = q.g.quad;
            SDL_Color col{q.rgba[0], q.rgba[1], q.rgba[2], q.rgba[3]};
            SDL_Vertex v[4] = {{{g.xy[0], g.xy[1]}, col, {g.u0, g.v0}},
                               {{g.xy[2], g.xy[3]}, col, {g.u1, g.v0}},
                               {{g.xy[4], g.xy[5]}, col, {g.u1, g.v1}},
                               {{g.xy[6], g.xy[7]}, col, {g.u0, g.v1}}};
            // Both triangles share the diagonal from corner 0 to corner 2.
            int idx[6] = {0, 1, 2, 0, 2, 3};
            if (t)
                SetTextureMode(t, q.blend, 255, 255, 255, 255);
            else
                SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(q.blend));
            CheckGeometry(SDL_RenderGeometry(renderer_, t, v, 4, idx, 6));
            break;
        }
        case PreparedQuad::Kind::None:
            return true;
    }
    ++drawCalls_;
    return true;
}

void RenderContext::DrawTexture(const Texture2D* texture, const Rect& uv, const Rect& r, Color tint,
                                float rotationDegrees, Vector2 pivot, BlendMode blend) {
    // The corners must keep the order that DrawQuad expects, starting at the bottom-left, or the
    // image would be turned or mirrored.
    Vector2 c[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    if (rotationDegrees != 0.0f) {
        Vector2 o{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
        float a = rotationDegrees * math::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
        for (auto& q : c) {
            Vector2 d = q - o;
            // Counter-clockwise because y still points up here: at 90 degrees an offset of (1, 0)
            // becomes (0, 1). The flip to device rows comes later, in PrepareQuad.
            q = {o.x + d.x * cs - d.y * sn, o.y + d.x * sn + d.y * cs};
        }
    }
    DrawQuad(texture, uv, c, tint, blend);
}

void RenderContext::DrawRect(const Rect& r, Color color, BlendMode blend) {
    DrawTexture(nullptr, Rect(0, 0, 1, 1), r, color, 0.0f, {0.5f, 0.5f}, blend);
}

void RenderContext::DrawRectOutline(const Rect& r, Color color, float t) {
    DrawRect(Rect(r.x, r.y, r.width, t), color);
    DrawRect(Rect(r.x, r.y + r.height - t, r.width, t), color);
    // The side strips leave out the corners, which the two strips above already cover; a
    // translucent colour would otherwise be blended there twice. A 10 by 8 rect with t = 1 gets
    // two strips of 10 by 1 and two of 1 by 6.
    DrawRect(Rect(r.x, r.y + t, t, r.height - 2 * t), color);
    DrawRect(Rect(r.x + r.width - t, r.y + t, t, r.height - 2 * t), color);
}

void RenderContext::DrawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                                  const std::vector<int>& indices, BlendMode blend) {
    if (!renderer_ || vertices.empty()) return;
    SDL_Texture* t = texture ? DeviceTexture(*texture) : nullptr;
    if (texture && !t) return;
    // These buffers are members, so their memory is reused from one call to the next.
    xy_.resize(vertices.size() * 2);
    col_.resize(vertices.size());
    uvBuf_.resize(vertices.size() * 2);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        xy_[2 * i] = v.position.x;
        xy_[2 * i + 1] = static_cast<float>(height_) - v.position.y;
        SDL_Color c{Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)};
        // The colour's four bytes are stored in an int as they are, and read back as SDL_Color in
        // the call below.
        std::memcpy(&col_[i], &c, 4);
        uvBuf_[2 * i] = Uv(v.uv.x);
        uvBuf_[2 * i + 1] = Uv(1.0f - v.uv.y);
    }
    if (t) {
        SetTextureMode(t, ToSdl(blend), 255, 255, 255, 255);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
    }
    // The strides are in bytes: two floats for positions and coordinates, one packed colour. The
    // last 4 is the size of an index. With no indices, the vertices are taken three at a time in
    // order.
    CheckGeometry(SDL_RenderGeometryRaw(
        renderer_, t, xy_.data(), 8, reinterpret_cast<const SDL_Color*>(col_.data()), 4, uvBuf_.data(), 8,
        static_cast<int>(vertices.size()), indices.empty() ? nullptr : indices.data(),
        static_cast<int>(indices.size()), 4));
    ++drawCalls_;
}

void RenderContext::DrawLine(Vector2 a, Vector2 b, Color color, float width) {
    Vector2 d = b - a;
    float len = d.magnitude();
    // A line this short has no usable direction, and dividing by its length would blow up.
    if (len < 1e-5f) return;
    // Half the width, at right angles to the line. From (0, 0) to (10, 0) with width 2, n is (0,
    // 1) and the corners are (0, -1), (10, -1), (10, 1) and (0, 1).
    Vector2 n = Vector2(-d.y, d.x) / len * (width * 0.5f);
    Vector2 c[4] = {a - n, b - n, b + n, a + n};
    DrawQuad(nullptr, Rect(0, 0, 1, 1), c, color);
}

std::vector<Color32> RenderContext::ReadPixels(const PixelRect& rect) const {
    std::vector<Color32> out;
    // The result covers just the part inside the target, so it can hold fewer pixels than rect
    // asks for. It is empty when nothing overlaps or the read fails.
    PixelRect r = rect.Intersect({0, 0, width_, height_});
    if (!renderer_ || r.empty()) return out;
    std::vector<Color32> top(static_cast<std::size_t>(r.width) * r.height);
    SDL_Rect d{r.x, height_ - (r.y + r.height), r.width, r.height};
    if (SDL_RenderReadPixels(renderer_, &d, SDL_PIXELFORMAT_RGBA32, top.data(), r.width * 4) != 0) {
        Log::Error(std::string("Render: cannot read pixels: ") + SDL_GetError());
        return out;
    }
    out.resize(top.size());
    // SDL delivers the top row first; the rows are copied in reverse to put the bottom one first.
    for (int y = 0; y < r.height; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * r.width,
                    top.data() + static_cast<std::size_t>(r.height - 1 - y) * r.width,
                    static_cast<std::size_t>(r.width) * 4);
    return out;
}

void RenderContext::WritePixels(const PixelRect& rect, const std::vector<Color32>& pixels) {
    // The pixel count must match the rect exactly, since the row copies below rely on it.
    if (!renderer_ || rect.empty() || pixels.size() != static_cast<std::size_t>(rect.width) * rect.height)
        return;
    // The scratch texture is kept between calls and made anew only when the size changes.
    if (!scratch_ || scratchW_ != rect.width || scratchH_ != rect.height) {
        if (scratch_) SDL_DestroyTexture(scratch_);
        scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     rect.width, rect.height);
        scratchW_ = rect.width;
        scratchH_ = rect.height;
        if (!scratch_) return;
    }
    std::vector<Color32> top(pixels.size());
    for (int y = 0; y < rect.height; ++y)
        std::memcpy(top.data() + static_cast<std::size_t>(y) * rect.width,
                    pixels.data() + static_cast<std::size_t>(rect.height - 1 - y) * rect.width,
                    static_cast<std::size_t>(rect.width) * 4);
    SDL_UpdateTexture(scratch_, nullptr, top.data(), rect.width * 4);
    // The pixels replace what is there; their alpha is not blended.
    SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_NONE);
    SDL_Rect d{rect.x, height_ - (rect.y + rect.height), rect.width, rect.height};
    SDL_RenderCopy(renderer_, scratch_, nullptr, &d);
    ++drawCalls_;
}

}  // namespace engine
