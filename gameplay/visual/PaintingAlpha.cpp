/*
 * Gives the sprite its own copy of the texture and raises the alpha of the pixels the brush passes
 * over. Start makes the copy and measures the sprite's world edges; Update feeds pointer positions
 * to the handlers, which map them to pixels and let ChangeTexture draw from the previous brush
 * point to the current one. Brush strokes end in Reveal, which keeps the count that Finished
 * compares with the wanted share. The edges are measured again at each press but not during a
 * drag, so mapping relies on the object keeping still while it is rubbed.
 */
#include "gameplay/visual/PaintingAlpha.h"

#include <cmath>
#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"

namespace KIV {

void PaintingAlpha::Start() {
    _renderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    _collider = gameObject()->GetComponent<engine::Collider2D>();
    if (!_collider) throw std::runtime_error("PaintingAlpha needs a 2D collider on its object");
    CreateNewTexture();
    SpriteSize();
}

void PaintingAlpha::CreateNewTexture() {
    if (!_renderer || !_renderer->sprite() || !_renderer->sprite()->texture())
        throw std::runtime_error("PaintingAlpha needs a sprite with a readable texture");
    const engine::Sprite& old = *_renderer->sprite();
    const engine::Texture2D& source = *old.texture();
    const int w = source.width(), h = source.height();
    // A separate texture keeps the source image, which other sprites may share, unchanged.
    _texture = std::make_shared<engine::Texture2D>(w, h);
    std::vector<engine::Color32> pixels = source.GetPixels32();
    // Clamping keeps the result within a byte; a start alpha of 0.5 gives 127.5, which rounds to
    // 128.
    const auto alpha = static_cast<std::uint8_t>(std::lround(engine::math::Clamp01(_startImageAlpha) * 255.0f));
    _countPixels = 0;
    for (engine::Color32& c : pixels) {
        c.a = alpha;
        ++_countPixels;
    }
    _texture->SetPixels32(pixels);
    // Sprite::Create is given the pivot as a fraction while the old sprite holds it in pixels: 50
    // on a width of 200 becomes 0.25.
    engine::Vector2 pivot{old.pivot().x / static_cast<float>(w), old.pivot().y / static_cast<float>(h)};
    _renderer->SetSprite(engine::Sprite::Create(_texture, engine::Rect{0, 0, float(w), float(h)}, pivot, 100.0f));
    _texture->Apply();
}

// Works out the world edges from the pivot, leaving rotation aside because
// GetMousePositionOnTexture undoes it on the point. A sprite 200 pixels wide with its pivot at
// 100, 100 pixels to the unit, scale 2 and x = 1 reaches from -1 to 3.
void PaintingAlpha::SpriteSize() {
    if (!_renderer || !_renderer->sprite()) return;
    const engine::Sprite& s = *_renderer->sprite();
    const float ppu = s.pixelsPerUnit();
    const engine::Vector2 pivot = s.pivot();
    const float width = s.rect().width, height = s.rect().height;
    const engine::Vector3 p = transform()->position(), scale = transform()->lossyScale();
    _left = p.x - pivot.x / ppu * scale.x;
    _right = p.x + (width - pivot.x) / ppu * scale.x;
    _top = p.y + (height - pivot.y) / ppu * scale.y;
    _bottom = p.y - pivot.y / ppu * scale.y;
}

// Turns q about c, counterclockwise for positive degrees: 90 degrees takes (1, 0) about the origin
// to roughly (0, 1).
engine::Vector2 PaintingAlpha::RotatePoint(engine::Vector2 c, engine::Vector2 q, float degrees) {
    const float a = degrees * 3.14f / 180.0f;  // the painting's own rounding of pi
    const float dx = q.x - c.x, dy = q.y - c.y;
    return {c.x + (std::cos(a) * dx - std::sin(a) * dy), c.y + (std::sin(a) * dx + std::cos(a) * dy)};
}

// Without a world point it takes the pointer through the main camera. When no mapping is possible
// it returns (0, 0), which FillCompoundPoints treats as no previous point.
engine::Vector2 PaintingAlpha::GetMousePositionOnTexture(std::optional<engine::Vector2> world) const {
    if (!world) {
        engine::Camera* cam = engine::Camera::main();
        if (!cam || !_texture) return {};
        engine::Vector2 s = engine::Input::pointerPosition();
        engine::Vector3 w = cam->ScreenToWorldPoint({s.x, s.y, 0});
        world = engine::Vector2{w.x, w.y};
    }
    if (!_texture || Degenerate()) return {};
    const engine::Vector3 centre = transform()->position();
    // Turning the point back by the object's own angle lets it be compared with the unrotated
    // edges.
    const engine::Vector2 q = RotatePoint({centre.x, centre.y}, *world, -transform()->eulerAngles().z);
    // nearbyint rounds halves to the even integer.
    const float x = std::nearbyint((q.x - _left) * _texture->width() / (_right - _left)) - 1;
    // With edges at -1 and 1 and a height of 200, a point at 0 gives 100 - 1 = 99, and the bottom
    // edge itself gives -1. Results can therefore lie outside the texture, and the drawing methods
    // clip them.
    const float y = std::nearbyint((q.y - _bottom) * _texture->height() / (_top - _bottom)) - 1;
    return {x, y};
}

void PaintingAlpha::OnMouseDownHandler(engine::Vector2 world) {
    SpriteSize();
    if (Degenerate()) return;  // a sprite at scale 0 has no pixel under any point
    // Both ends are the same on a press, so just one disc is drawn.
    _prevBrush = _currBrush = GetMousePositionOnTexture(world);
    ChangeTexture();
}

void PaintingAlpha::OnMouseDragHandler(engine::Vector2 previousWorld, engine::Vector2 world) {
    if (Degenerate()) return;
    _prevBrush = GetMousePositionOnTexture(previousWorld);
    _currBrush = GetMousePositionOnTexture(world);
    ChangeTexture();
}

void PaintingAlpha::ChangeTexture() {
    if (!_texture) return;
    const float r = static_cast<float>(_paintingRadius);
    const engine::Vector2 c = _currBrush;
    // Skips a brush whose centre is more than a radius outside: with radius 30 and width 200, x
    // may run from -30 to 230. Only the current end is tested; a previous end outside is left to
    // the clipping.
    if (c.x < -r || c.y < -r || c.x > _texture->width() + r || c.y > _texture->height() + r) return;
    FillCompoundPoints(_prevBrush, _currBrush);
}

bool PaintingAlpha::Finished() {
    // The comparison is strict: 10000 pixels at 0.4 need 4001 revealed ones.
    if (!(_alphaPercentForFinish * static_cast<float>(_countPixels) < static_cast<float>(_currentCountPixels)))
        return false;
    // Update does nothing while its collider is disabled, so this ends the painting when the box
    // is that collider. With another kind of collider, later strokes come back here and raise the
    // event again.
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    if (OnPaintingFinishedEvent) OnPaintingFinishedEvent.Invoke();
    _texture->Apply();
    return true;
}

void PaintingAlpha::FillCompoundPoints(engine::Vector2 from, engine::Vector2 to) {
    if (!_texture || from.sqrMagnitude() < 1e-10f) return;  // (0, 0): no previous point
    const int r = _paintingRadius;
    // A full disc covers the start; after that, outlines moved a pixel at a time are enough to
    // sweep the brush area along the line.
    DrawPoint(from, r);
    // A press or a drag without movement ends here, so the finish check runs only in the walk
    // below.
    if ((to - from).sqrMagnitude() < 1e-10f) return;
    const float dx = std::trunc(std::fabs(to.x - from.x)), dy = std::trunc(std::fabs(to.y - from.y));
    const float sx = from.x < to.x ? 1.0f : -1.0f, sy = from.y < to.y ? 1.0f : -1.0f;
    // Error term of a Bresenham-style walk that moves along one axis per step. From (10, 10) to
    // (13, 11) it starts at 3 - 1 = 2, x goes to 11, 12 and 13, and then y goes to 11.
    float err = dx - dy;
    float x = from.x, y = from.y;
    auto passed = [](float v, float target, float step) { return step > 0 ? v > target : v <= target; };
    // The walk ends within dx + dy steps for pixel points; the bound only guards odd input.
    for (long steps = static_cast<long>(dx + dy) + 4; steps > 0; --steps) {
        if (passed(x, to.x, sx) && passed(y, to.y, sy)) break;
        // Checked before each outline so the stroke stops once the share is reached; Finished has
        // applied the texture by then.
        if (Finished()) return;
        DrawPointOutline({x, y}, r);
        const float e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        } else if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    // DrawPointOutline does not apply its pixels, so the whole walk is applied once here.
    _texture->Apply();
}

// Makes one pixel opaque and counts it, skipping opaque ones so that overlapping strokes never
// count a pixel twice. Pixels are stored row by row: at width 200, (5, 2) is element 405. There is
// no range check here, so callers must pass coordinates inside the texture.
void PaintingAlpha::Reveal(int x, int y) {
    std::vector<engine::Color32>& px = _texture->pixels32();
    engine::Color32& c = px[static_cast<std::size_t>(y) * _texture->width() + x];
    if (c.a == 255) return;
    c.a = 255;
    ++_currentCountPixels;
}

// Fills a disc by testing each pixel of the square around the centre. For radius 2 an offset of
// (-1, -1) gives 0.25 + 0.25 and is in, while (-2, -1) gives 1.25 and is out. Radius 0 or less
// returns first, which also avoids dividing by zero.
void PaintingAlpha::DrawPoint(engine::Vector2 c, int radius) {
    if (!_texture || radius <= 0) return;
    const int w = _texture->width(), h = _texture->height();
    const float r2 = static_cast<float>(radius) * static_cast<float>(radius);
    for (int i = static_cast<int>(std::trunc(c.x)) - radius; i < c.x + radius; ++i) {
        if (i < 0 || i > w - 1) continue;
        for (int j = static_cast<int>(std::trunc(c.y)) - radius; j < c.y + radius; ++j) {
            if (j < 0 || j > h - 1) continue;
            if ((i - c.x) * (i - c.x) / r2 + (j - c.y) * (j - c.y) / r2 <= 1.0f) Reveal(i, j);
        }
    }
    _texture->Apply();
}

// Walks a quarter of the circle from (0, radius) until y falls below zero and mirrors each point
// into the other three quarters. The sign and size of delta choose a step right, down or diagonal;
// radius 2 starts with delta -3 and visits (0, 2), (1, 2) and (2, 1) first.
void PaintingAlpha::DrawPointOutline(engine::Vector2 c, int radius) {
    if (!_texture || radius < 0) return;
    const int w = _texture->width(), h = _texture->height();
    const int cx = static_cast<int>(std::trunc(c.x)), cy = static_cast<int>(std::trunc(c.y));
    auto reveal = [&](int px, int py) {
        if (px >= 0 && px < w && py >= 0 && py < h) Reveal(px, py);
    };
    int x = 0, y = radius, delta = 1 - 2 * radius;
    while (y >= 0) {
        reveal(cx + x, cy + y);
        reveal(cx + x, cy - y);
        reveal(cx - x, cy + y);
        reveal(cx - x, cy - y);
        if (delta < 0 && 2 * (delta + y) - 1 <= 0) {
            ++x;
            delta += 2 * x + 1;
        } else if (delta > 0 && 2 * (delta - x) - 1 > 0) {
            --y;
            delta += 1 - 2 * y;
        } else {
            ++x;
            delta += 2 * (x - y);
            --y;
        }
    }
}

// Writes the alpha directly instead of through Reveal, so the revealed count stays as it was and
// no finish event is raised.
void PaintingAlpha::FillAllTexture() {
    if (!_texture) return;
    for (engine::Color32& c : _texture->pixels32()) c.a = 255;
    _texture->Apply();
}

void PaintingAlpha::Update() {
    if (!_collider || !_collider->enabled()) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vector2 s = engine::Input::pointerPosition();
    engine::Vector3 w3 = cam->ScreenToWorldPoint({s.x, s.y, 0});
    engine::Vector2 world{w3.x, w3.y};
    // The button also counts as held in the frame it goes down, so the press must be tested before
    // the drag.
    if (engine::Input::GetMouseButtonDown(0)) {
        _prevWorld = world;
        OnMouseDownHandler(world);
    } else if (engine::Input::GetMouseButton(0)) {
        OnMouseDragHandler(_prevWorld, world);
        // Updated after the drag, since the old value is where this stretch of the stroke begins.
        _prevWorld = world;
    } else if (engine::Input::GetMouseButtonUp(0)) {
        OnMouseUpHandler();
    }
}

void PaintingAlpha::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("_paintingRadius", _paintingRadius);
    v.Field("_alphaPercentForFinish", _alphaPercentForFinish);
    v.Field("_startImageAlpha", _startImageAlpha);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::PaintingAlpha);
