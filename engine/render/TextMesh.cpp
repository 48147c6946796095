/*
 * Lays out multi-line text and draws one textured quad for each line that has something to show.
 * blockSizePixels() and bounds() measure at the nominal font size, while Draw() measures again at
 * a raster size taken from the camera and scales the result back to world units. Both paths split
 * the text with Lines() and place the block with AnchorFraction(). When no font is set, the
 * built-in one stands in.
 */
#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextMesh);

namespace {
constexpr int kDefaultFontSize = 13;

// Holds at least one entry, even for empty text, so callers can subtract 1 from the count.
// "a\r\nb" gives "a" and "b"; a trailing '\n' adds an empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n')
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

// Fraction of the block (from the left / from the bottom) placed at the origin.
Vector2 AnchorFraction(TextAnchor a) {
    // The enum value is read as a cell in a 3x3 grid, top row first: 0 gives (0, 1), and 5 gives
    // column 2, row 1, so (1, 0.5). The division i / 3 must stay an integer one.
    int i = static_cast<int>(a);
    float fx = (i % 3) * 0.5f;
    float fy = 1.0f - (i / 3) * 0.5f;
    return {fx, fy};
}
}  // namespace

TextMesh::TextMesh() = default;

float TextMesh::unitsPerPixel() const { return characterSize_ * 0.1f; }

Vector2 TextMesh::blockSizePixels() const {
    auto f = font_ ? font_ : Font::GetBuiltin();
    if (!f) return {};
    int size = fontSize_ > 0 ? fontSize_ : kDefaultFontSize;
    auto lines = Lines(text_);
    int w = 0;
    for (auto& l : lines) w = std::max(w, f->MeasureWidth(l, size, fontStyle_));
    float lh = f->lineHeight(size, fontStyle_) * lineSpacing_;
    // Line spacing applies only between lines: three lines take two advances plus one full font
    // height.
    return {static_cast<float>(w), lh * (lines.size() - 1) + f->height(size, fontStyle_)};
}

Bounds TextMesh::bounds() const {
    if (!gameObject()) return {};
    Vector2 block = blockSizePixels() * unitsPerPixel();
    Vector2 a = AnchorFraction(anchor_);
    Vector3 s = transform()->lossyScale();
    // Finds the block's centre from the anchor: a top-left anchor (0, 1) puts it half a width to
    // the right and half a height below the origin.
    Vector3 c = transform()->TransformPoint({block.x * (0.5f - a.x), block.y * (0.5f - a.y), 0});
    return Bounds(c,
                  Vector3(std::fabs(block.x * s.x), std::fabs(block.y * s.y), 0) * 1.5f);  // rotation slack
}

void TextMesh::Draw(RenderContext& ctx, const Camera& camera) {
    if (text_.empty()) return;
    if (!font_) font_ = Font::GetBuiltin();
    if (!font_) return;
    int size = fontSize_ > 0 ? fontSize_ : kDefaultFontSize;
    Transform* t = transform();
    // Rasterise near the on-screen size so the text stays crisp at any zoom.
    Vector3 o = camera.drawMap().Apply3(t->TransformPoint({0, 0, 0}));
    // A point one em above the origin. Its distance from the origin on screen gives the em height
    // in device pixels, whatever the text's rotation.
    Vector3 up = camera.drawMap().Apply3(t->TransformPoint({0, unitsPerPixel() * size, 0}));
    float screenPx = (Vector2(up) - Vector2(o)).magnitude();
    // The clamp keeps tiny text measurable and limits the bitmap size for very close text; beyond
    // it the quad is simply scaled.
    int raster = math::Clamp(static_cast<int>(std::lround(screenPx)), 4, 400);
    // Undoes the raster size: with size 13, raster 52 and characterSize 1, k is 0.25 and upp
    // 0.025, so 52 raster pixels still span 1.3 world units.
    float k = static_cast<float>(size) / raster;  // font pixels per raster pixel
    float upp = unitsPerPixel() * k;              // world units per raster pixel

    auto lines = Lines(text_);
    int lh = font_->lineHeight(raster, fontStyle_);
    float advance = lh * lineSpacing_;
    int blockW = 0;
    std::vector<int> widths;
    for (auto& l : lines) {
        widths.push_back(font_->MeasureWidth(l, raster, fontStyle_));
        blockW = std::max(blockW, widths.back());
    }
    float blockH = advance * (lines.size() - 1) + font_->height(raster, fontStyle_);
    Vector2 a = AnchorFraction(anchor_);
    // For a 200x60 block anchored at (0.5, 0.5), left is -100 and top is 30, which centres it on
    // the origin.
    float left = -a.x * blockW,
          top = (1.0f - a.y) * blockH;  // in raster pixels, top measured down from origin
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Skipped without a quad, yet the line keeps its index, so a blank line still takes up one
        // advance.
        if (lines[i].empty()) continue;
        auto run = font_->RenderRun(lines[i], raster, fontStyle_);
        if (!run) continue;
        float x0 = left;
        if (alignment_ == TextAlignment::Center) x0 += (blockW - widths[i]) * 0.5f;
        if (alignment_ == TextAlignment::Right) x0 += blockW - widths[i];
        float yTop = top - advance * i;
        float x1 = x0 + run->width(), yBottom = yTop - run->height();
        Vector3 w[4] = {
            t->TransformPoint({x0 * upp, yBottom * upp, 0}), t->TransformPoint({x1 * upp, yBottom * upp, 0}),
            t->TransformPoint({x1 * upp, yTop * upp, 0}), t->TransformPoint({x0 * upp, yTop * upp, 0})};
        Vector2 sc[4];
        for (int q = 0; q < 4; ++q) sc[q] = Vector2(camera.drawMap().Apply3(w[q]));
        ctx.DrawQuad(run.get(), Rect(0, 0, 1, 1), sc, color_);
    }
}

void TextMesh::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("text", text_);
    // The name is filled in only when the current font is the default built-in one; a font from
    // elsewhere shows an empty name and is carried by "font".
    visitedFontName_ = font_ && font_ == Font::GetBuiltin() ? "Arial.ttf" : std::string();
    std::string before = visitedFontName_;
    v.Field("fontName", visitedFontName_);
    // Only a name the visitor really changed replaces the font. Without the comparison, a visitor
    // that merely reads would reset a custom font to null, since its name is empty.
    if (visitedFontName_ != before) font_ = visitedFontName_.empty() ? nullptr : Font::GetBuiltin(visitedFontName_);
    v.Field("font", font_);
    v.Field("fontSize", fontSize_);
    v.Field("characterSize", characterSize_);
    v.Field("lineSpacing", lineSpacing_);
    v.Field("anchor", anchor_);
    v.Field("alignment", alignment_);
    v.Field("fontStyle", fontStyle_);
    v.Field("color", color_);
}

}  // namespace engine
