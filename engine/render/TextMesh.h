#pragma once
// Text drawn in the world, sorted like any other renderer (it is its own
// renderer: GetComponent<Renderer>() on its object finds it).
// Size: one font pixel is characterSize / 10 world units, so the default
// fontSize (0, meaning 13) at characterSize 1 is 1.3 units of em height, then
// the transform's scale. The text is rasterised near its on-screen size.
// Lines split at '\n'; anchor picks the point of the text block placed at the
// object's position; alignment aligns lines within the block.
// Scene fields: "text", "font" (a font resource path) or "fontName" (a built-in
// font such as "Arial.ttf"; the default), "fontSize",
// "characterSize", "lineSpacing", "anchor", "alignment", "fontStyle", "color",
// "sortingLayer", "sortingOrder".

#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class TextAlignment : int { Left = 0, Center = 1, Right = 2 };

class TextMesh : public Renderer {
  public:
    TextMesh();

    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> f) { font_ = std::move(f); }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int s) { fontSize_ = s; }
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float s) { characterSize_ = s; }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = s; }
    TextAnchor anchor() const { return anchor_; }
    void SetAnchor(TextAnchor a) { anchor_ = a; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a) { alignment_ = a; }
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s) { fontStyle_ = s; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }

    // The renderer of the text (itself), for code written against a separate one.
    Renderer* renderer() { return this; }

    Bounds bounds() const override;
    void Draw(RenderContext& ctx, const Camera& camera) override;
    bool HasContent() const override { return !text_.empty(); }
    void VisitFields(FieldVisitor& v) override;

    // World units per font pixel.
    float unitsPerPixel() const;
    // Size of the text block in font pixels (width, height).
    Vector2 blockSizePixels() const;

  private:
    // The font name as the field visitors see it: a member, since a visitor that copies fields keeps
    // the address after VisitFields returns.
    std::string visitedFontName_;
    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 0;
    float characterSize_ = 1.0f;
    float lineSpacing_ = 1.0f;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    TextAlignment alignment_ = TextAlignment::Left;
    FontStyle fontStyle_ = FontStyle::Normal;
    Color color_ = Color::white();
};

}  // namespace engine
