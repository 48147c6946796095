#include "engine/render/ShapeSprite.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/render/Font.h"
#include "engine/resources/JsonNumber.h"
#include "engine/resources/Resources.h"

namespace engine {

using nlohmann::json;

namespace {

// Numbers are checked before conversion: a double beyond float's range is undefined behaviour.
Vector2 ReadVec2(const json& j, const char* what) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw std::runtime_error(std::string("\"") + what + "\" must be [x, y]");
    auto x = json_number::Float(j[0]), y = json_number::Float(j[1]);
    if (!x || !y) throw std::runtime_error(std::string("\"") + what + "\" is out of range: " + j.dump());
    return {*x, *y};
}

// An optional number member within [min, max].
double ReadNumber(const json& obj, const char* key, double def, double min, double max) {
    auto it = obj.find(key);
    if (it == obj.end()) return def;
    auto v = json_number::Number(*it, min, max);
    if (!v)
        throw std::runtime_error(std::string("\"") + key + "\" must be a number from " + json(min).dump() +
                                 " to " + json(max).dump());
    return *v;
}

// Signed-distance-free inside tests in pixel space (origin bottom-left).
using Inside = std::function<bool(float, float)>;

Inside RoundedRect(float x0, float y0, float x1, float y1, float r) {
    r = std::max(0.0f, std::min(r, std::min(x1 - x0, y1 - y0) * 0.5f));
    return [=](float x, float y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        float dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= r * r;
    };
}

Inside Ellipse(float cx, float cy, float a, float b) {
    return [=](float x, float y) {
        if (a <= 0 || b <= 0) return false;
        float dx = (x - cx) / a, dy = (y - cy) / b;
        return dx * dx + dy * dy <= 1.0f;
    };
}

bool InPolygon(const std::vector<Vector2>& p, float x, float y) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

// No edge of the polygon reaches the rectangle grown by `margin` on every side: then every point of
// the rectangle lies on one side of the outline, farther than `margin` from it. Conservative: an edge
// that might touch answers false.
bool EdgesClear(const std::vector<Vector2>& p, float x0, float y0, float x1, float y1, float margin) {
    x0 -= margin, y0 -= margin, x1 += margin, y1 += margin;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        Vector2 a = p[j], b = p[i];
        if ((a.x < x0 && b.x < x0) || (a.x > x1 && b.x > x1) || (a.y < y0 && b.y < y0) || (a.y > y1 && b.y > y1))
            continue;
        // The corners strictly on one side of the edge's line: it misses the rectangle.
        auto side = [&](float x, float y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
        float s0 = side(x0, y0), s1 = side(x1, y0), s2 = side(x0, y1), s3 = side(x1, y1);
        if ((s0 > 0 && s1 > 0 && s2 > 0 && s3 > 0) || (s0 < 0 && s1 < 0 && s2 < 0 && s3 < 0)) continue;
        return false;
    }
    return true;
}

// The edges whose box, grown by the outline's width and a pixel to spare for rounding, meets the
// block: every other edge lies farther than the width from each point of the block.
void NearEdges(const std::vector<Vector2>& p, float x0, float y0, float x1, float y1, float width,
               std::vector<std::size_t>& out) {
    out.clear();
    const float m = width + 1.0f;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        Vector2 a = p[j], b = p[i];
        if (std::max(a.x, b.x) + m < x0 || std::min(a.x, b.x) - m > x1 || std::max(a.y, b.y) + m < y0 ||
            std::min(a.y, b.y) - m > y1)
            continue;
        out.push_back(i);
    }
}

// Crossings of the sample rows met so far, by row slot.
struct PolygonRows {
    std::vector<int> slot;
    std::vector<std::vector<float>> crossings;
};

float SegDist2(Vector2 a, Vector2 b, Vector2 q) {
    Vector2 ab = b - a;
    float l2 = ab.sqrMagnitude();
    float t = l2 > 0 ? std::clamp(Vector2::Dot(q - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    return (a + ab * t - q).sqrMagnitude();
}

// Fraction (0..1) of the pixel (px, py) inside, by 4x4 supersampling where the
// pixel's corners disagree.
float Coverage(const Inside& in, int px, int py) {
    bool c0 = in(px + 0.01f, py + 0.01f), c1 = in(px + 0.99f, py + 0.01f);
    bool c2 = in(px + 0.01f, py + 0.99f), c3 = in(px + 0.99f, py + 0.99f), cm = in(px + 0.5f, py + 0.5f);
    if (c0 == c1 && c1 == c2 && c2 == c3 && c3 == cm) return c0 ? 1.0f : 0.0f;
    int n = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) n += in(px + (sx + 0.5f) / 4.0f, py + (sy + 0.5f) / 4.0f) ? 1 : 0;
    return n / 16.0f;
}

void Over(Color32& dst, Color src, float coverage) {
    float sa = src.a * coverage;
    if (sa <= 0.0f) return;
    Color d(dst);
    float oa = sa + d.a * (1.0f - sa);
    Color o;
    if (oa > 0) {
        o.r = (src.r * sa + d.r * d.a * (1.0f - sa)) / oa;
        o.g = (src.g * sa + d.g * d.a * (1.0f - sa)) / oa;
        o.b = (src.b * sa + d.b * d.a * (1.0f - sa)) / oa;
    }
    o.a = oa;
    dst = Color32(o);
}

}  // namespace

Color ShapeSprite::ParseColor(const json& v) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.empty() || s[0] != '#') throw std::runtime_error("colour \"" + s + "\" must start with #");
        std::string h = s.substr(1);
        if (h.size() == 3) h = {h[0], h[0], h[1], h[1], h[2], h[2]};
        if (h.size() != 6 && h.size() != 8)
            throw std::runtime_error("colour \"" + s + "\" must be #RGB, #RRGGBB or #RRGGBBAA");
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < h.size() / 2; ++i) {
            int hi = math::HexDigit(h[2 * i]), lo = math::HexDigit(h[2 * i + 1]);
            if (hi < 0 || lo < 0) throw std::runtime_error("colour \"" + s + "\" has a non-hex digit");
            c[i] = (hi * 16 + lo) / 255.0f;
        }
        return {c[0], c[1], c[2], c[3]};
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        bool bytes = false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) throw std::runtime_error("colour channels must be numbers");
            auto f = json_number::Float(v[i]);
            if (!f) throw std::runtime_error("colour channel out of range: " + v[i].dump());
            c[i] = *f;
            bytes |= c[i] > 1.0f;
        }
        if (bytes) {
            for (std::size_t i = 0; i < v.size(); ++i) c[i] /= 255.0f;
        }
        return {c[0], c[1], c[2], c[3]};
    }
    throw std::runtime_error("a colour must be \"#RRGGBB[AA]\" or [r, g, b, a]");
}

std::shared_ptr<Sprite> ShapeSprite::FromJsonText(const std::string& text, const std::string& name) {
    json j = json::parse(text);  // parse errors name the line and column
    if (!j.is_object()) throw std::runtime_error("a shape sprite must be a JSON object");
    if (!j.contains("shape")) throw std::runtime_error("missing \"shape\"");
    std::string shape = j["shape"].get<std::string>();
    if (!j.contains("size")) throw std::runtime_error("missing \"size\"");
    Vector2 size = ReadVec2(j["size"], "size");
    // Checked as floats, before the conversion to int.
    if (!(size.x > 0 && size.y > 0 && size.x <= 8192 && size.y <= 8192))
        throw std::runtime_error("\"size\" must be 1..8192 pixels");
    int w = static_cast<int>(std::ceil(size.x)), h = static_cast<int>(std::ceil(size.y));

    std::optional<Color> fill;
    if (j.contains("fill") && !j["fill"].is_null()) {
        try {
            fill = ParseColor(j["fill"]);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("\"fill\": ") + e.what());
        }
    }
    std::optional<Color> outlineColor;
    float ow = 0.0f;
    if (j.contains("outline")) {
        const json& o = j["outline"];
        try {
            outlineColor = ParseColor(o.at("color"));
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("\"outline.color\": ") + e.what());
        }
        ow = static_cast<float>(ReadNumber(o, "width", 2.0, 0, 8192));
    }

    Inside outer, inner;
    std::vector<Vector2> polygon;  // kept for the block test of a polygon
    auto nearEdges = std::make_shared<std::vector<std::size_t>>();  // edge i runs from point i-1 to i
    float W = size.x, H = size.y;
    if (shape == "rect") {
        outer = RoundedRect(0, 0, W, H, 0);
        inner = RoundedRect(ow, ow, W - ow, H - ow, 0);
    } else if (shape == "roundedRect") {
        float r = static_cast<float>(ReadNumber(j, "radius", std::min(W, H) * 0.2f, 0, 8192));
        outer = RoundedRect(0, 0, W, H, r);
        inner = RoundedRect(ow, ow, W - ow, H - ow, r - ow);
    } else if (shape == "ellipse") {
        outer = Ellipse(W / 2, H / 2, W / 2, H / 2);
        inner = Ellipse(W / 2, H / 2, W / 2 - ow, H / 2 - ow);
    } else if (shape == "polygon") {
        if (!j.contains("points") || !j["points"].is_array() || j["points"].size() < 3)
            throw std::runtime_error("\"points\" must list at least three [x, y] points");
        std::vector<Vector2> pts;
        for (std::size_t i = 0; i < j["points"].size(); ++i) {
            try {
                pts.push_back(ReadVec2(j["points"][i], "points"));
            } catch (const std::exception&) {
                throw std::runtime_error("\"points[" + std::to_string(i) + "]\" must be [x, y]");
            }
        }
        polygon = pts;
        // The crossings of each sample row, worked out once with InPolygon's own expression: a point
        // is inside when an odd number of them lie right of it. The reference path tests every edge.
        // Sample rows sit at whole pixels plus a fraction that is a multiple of 0.005 (corners, centres,
        // the 4x4 grid), so y * 200 rounded names a row without hashing.
        auto rows = std::make_shared<PolygonRows>();
        rows->slot.assign(static_cast<std::size_t>(std::ceil(H) + 2) * 200, -1);
        auto in = [pts, rows](float x, float y) {
            if (!blockFill) return InPolygon(pts, x, y);
            const long key = std::lround(y * 200.0f);
            int* slot = key >= 0 && static_cast<std::size_t>(key) < rows->slot.size() ? &rows->slot[key] : nullptr;
            if (!slot || *slot < 0) {
                std::vector<float> xs;
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
                    if ((pts[i].y > y) != (pts[j].y > y))
                        xs.push_back((pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x);
                std::sort(xs.begin(), xs.end());
                if (!slot) return ((xs.end() - std::upper_bound(xs.begin(), xs.end(), x)) & 1) != 0;
                *slot = static_cast<int>(rows->crossings.size());
                rows->crossings.push_back(std::move(xs));
            }
            const auto& xs = rows->crossings[static_cast<std::size_t>(*slot)];
            return ((xs.end() - std::upper_bound(xs.begin(), xs.end(), x)) & 1) != 0;
        };
        outer = in;
        float ow2 = ow * ow;
        // The outline test needs only the edges near the block being shaded (nearEdges, set per block);
        // an edge farther than the outline's width cannot decide it.
        inner = [pts, ow2, in, near = nearEdges](float x, float y) {
            if (!in(x, y)) return false;
            if (blockFill) {
                for (std::size_t e : *near)
                    if (SegDist2(pts[e == 0 ? pts.size() - 1 : e - 1], pts[e], {x, y}) < ow2) return false;
                return true;
            }
            for (std::size_t i = 0, k = pts.size() - 1; i < pts.size(); k = i++)
                if (SegDist2(pts[k], pts[i], {x, y}) < ow2) return false;
            return true;
        };
    } else {
        throw std::runtime_error("unknown \"shape\" \"" + shape + "\" (rect, roundedRect, ellipse, polygon)");
    }

    auto tex = std::make_shared<Texture2D>(w, h);
    tex->name = name;
    auto& px = tex->pixels32();
    const bool outlined = outlineColor && ow > 0.0f;
    auto shade = [&](int x, int y, float co, float ci) {
        Color32& p = px[static_cast<std::size_t>(y) * w + x];
        if (outlined) {
            if (fill) Over(p, *fill, ci);
            Over(p, *outlineColor, co - ci);
        } else if (fill) {
            Over(p, *fill, co);
        }
    };
    // A convex shape holds every point of a block whose four corners it holds, so such a block is
    // covered whole without testing each pixel: the same pixels, far fewer inside tests.
    const bool convex = shape != "polygon";
    // What shading gives a still empty pixel wholly inside: the fill alone (the outline's share is 0).
    Color32 solid(0, 0, 0, 0);  // a new texture starts transparent
    if (fill) Over(solid, *fill, 1.0f);
    constexpr int kBlock = 8;
    for (int by = 0; by < h; by += kBlock) {
        for (int bx = 0; bx < w; bx += kBlock) {
            const int ex = std::min(bx + kBlock, w), ey = std::min(by + kBlock, h);
            auto holds = [&](const Inside& in) {
                return in(float(bx), float(by)) && in(float(ex), float(by)) && in(float(bx), float(ey)) &&
                       in(float(ex), float(ey));
            };
            bool whole = false;
            if (blockFill && convex) {
                whole = holds(outer) && (!outlined || holds(inner));
            } else if (blockFill) {
                // A polygon's block no edge reaches lies all on one side: filled whole when its corners
                // are inside (clear of the outline too), left empty when they are outside.
                const int inCorners = int(outer(float(bx), float(by))) + int(outer(float(ex), float(by))) +
                                      int(outer(float(bx), float(ey))) + int(outer(float(ex), float(ey)));
                const bool clear = (inCorners == 4 || inCorners == 0) &&
                                   EdgesClear(polygon, float(bx), float(by), float(ex), float(ey),
                                              inCorners == 4 && outlined ? ow : 0.0f);
                if (clear && inCorners == 0) continue;
                whole = clear;
            }
            if (whole) {
                for (int y = by; y < ey; ++y)
                    std::fill(px.begin() + static_cast<std::ptrdiff_t>(y) * w + bx,
                              px.begin() + static_cast<std::ptrdiff_t>(y) * w + ex, solid);
                continue;
            }
            if (outlined && !convex) NearEdges(polygon, float(bx), float(by), float(ex), float(ey), ow, *nearEdges);
            for (int y = by; y < ey; ++y)
                for (int x = bx; x < ex; ++x) {
                    float co = Coverage(outer, x, y);
                    if (co <= 0.0f) continue;
                    shade(x, y, co, outlined ? Coverage(inner, x, y) : 0.0f);
                }
        }
    }

    if (j.contains("label")) {
        const json& l = j["label"];
        std::string labelText = l.value("text", std::string());
        Color lc = Color::black();
        if (l.contains("color")) {
            try {
                lc = ParseColor(l["color"]);
            } catch (const std::exception& e) {
                throw std::runtime_error(std::string("\"label.color\": ") + e.what());
            }
        }
        int ls = static_cast<int>(ReadNumber(l, "size", std::max(8, h / 4), 1, 1024));
        bool bold = l.value("bold", false);
        auto font = Font::GetBuiltin("Arial.ttf");
        auto run = font && !labelText.empty()
                       ? font->RenderRun(labelText, ls, bold ? FontStyle::Bold : FontStyle::Normal)
                       : nullptr;
        if (run) {
            int ox = (w - run->width()) / 2, oy = (h - run->height()) / 2;
            for (int y = 0; y < run->height(); ++y)
                for (int x = 0; x < run->width(); ++x) {
                    int tx = ox + x, ty = oy + y;
                    if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                    float a = run->GetPixel32(x, y).a / 255.0f;
                    Over(px[static_cast<std::size_t>(ty) * w + tx], lc, a);
                }
        }
    }
    tex->Apply();

    Vector2 pivot{0.5f, 0.5f};
    if (j.contains("pivot")) pivot = ReadVec2(j["pivot"], "pivot");
    float ppu = static_cast<float>(ReadNumber(j, "pixelsPerUnit", 100.0, 1e-6, 1e6));
    if (ppu <= 0) throw std::runtime_error("\"pixelsPerUnit\" must be above 0");
    auto sprite = Sprite::Create(tex, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), pivot, ppu);
    if (sprite) sprite->name = name;
    return sprite;
}

namespace {
struct SpriteLoaders {
    SpriteLoaders() {
        Resources::RegisterLoader<Sprite>(
            {".png", ".jpg", ".jpeg"},
            [](const ResourceFile& f) -> std::shared_ptr<Sprite> {
                std::string error;
                auto tex = Texture2D::Decode(f.ReadBytes(), &error);
                if (!tex) throw std::runtime_error(error);
                tex->name = f.name;
                auto s = Sprite::Create(tex, Rect(0, 0, float(tex->width()), float(tex->height())));
                if (s) s->name = f.name;
                return s;
            },
            "Sprite");
        Resources::RegisterLoader<Sprite>(
            {".shape.json"},
            [](const ResourceFile& f) { return ShapeSprite::FromJsonText(f.ReadText(), f.name); }, "Sprite");
        Resources::RegisterLoader<Texture2D>(
            {".png", ".jpg", ".jpeg"},
            [](const ResourceFile& f) -> std::shared_ptr<Texture2D> {
                std::string error;
                auto tex = Texture2D::Decode(f.ReadBytes(), &error);
                if (!tex) throw std::runtime_error(error);
                tex->name = f.name;
                return tex;
            },
            "Texture2D");
        Resources::RegisterLoader<Texture2D>(
            {".shape.json"},
            [](const ResourceFile& f) -> std::shared_ptr<Texture2D> {
                auto s = ShapeSprite::FromJsonText(f.ReadText(), f.name);
                return s ? s->texture() : nullptr;
            },
            "Texture2D");
    }
} spriteLoaders;
}  // namespace

}  // namespace engine
