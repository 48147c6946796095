#pragma once
// Text: a label laid out in its rectangle (see TextLayout.h for the rules) and
// drawn as cached runs of the font. The layout is redone only when the text,
// a setting, the rectangle size or the canvas scale changes; glyph advances are
// cached per font, size and weight. A null font uses the default font
// ("Arial.ttf"); SetFontByName with a missing font falls back to it with one
// error line.

#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Text : public Graphic {
  public:
    Text();

    const std::string& text() const { return text_; }
    void SetText(std::string_view t);
    std::shared_ptr<Font> font() const { return font_; }
    void SetFont(std::shared_ptr<Font> f) { font_ = std::move(f); }
    // Resource path or a built-in name ("Arial.ttf").
    void SetFontByName(const std::string& name);

    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool alignByGeometry = false;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // The layout at the current rectangle (canvas units), recomputed when stale.
    const TextLayoutResult& layout();
    // The size best fit chose (canvas units), or fontSize.
    int fontSizeUsedForBestFit();
    int lineCount() { return layout().lineCount; }

    bool AppendDrawState(FrameState& state) const override;
    float preferredWidth() const override;
    float preferredHeight() const override;
    // What the measurement reads, without measuring (the wrap width follows from the rectangles).
    void AppendLayoutState(FrameState& s) const override;

    void DrawContent(RenderContext& ctx, const CanvasItem& item, Vector2 offset, Color color,
                     bool effectPass) override;
    void VisitFields(FieldVisitor& v) override;

    // The font used to draw (the default when none is set).
    Font* EffectiveFont() const;
    static std::shared_ptr<Font> DefaultFont();
    // Metrics of a font with a per-(size, weight) advance cache.
    static GlyphMetrics& MetricsFor(Font* font);

  private:
    const TextLayoutResult& LayoutAt(float pixelScale, Vector2 size);
    TextSettings Settings(float pixelScale, Vector2 extents) const;

    std::string text_;
    std::shared_ptr<Font> font_;
    std::string fontName_;  // as declared in scene data

    // Layout cache.
    struct Key {
        const Font* font = nullptr;
        int size = 0, minSize = 0, maxSize = 0, style = 0, align = 0, hov = 0, vov = 0;
        float lineSpacing = 0, scale = 0, w = -1, h = -1;
        bool rich = false, bestFit = false;
        Color color;
        bool operator==(const Key& o) const = default;
    };
    Key key_;
    std::string keyText_;

    // Preferred sizes, kept until the text, the font, a text setting or (for the
    // height) the rectangle's width changes.
    struct MeasureKey {
        const Font* font = nullptr;
        int size = 0, style = 0, hov = 0;
        float lineSpacing = 0, width = -1;
        bool rich = false;
        bool operator==(const MeasureKey& o) const = default;
    };
    struct Measure {
        MeasureKey key;
        std::string text;
        bool valid = false;
        float value = 0;
    };
    MeasureKey MeasureKeyOf(Font* f, float width) const;
    mutable Measure prefWidth_, prefHeight_;
    bool keyValid_ = false;
    TextLayoutResult layout_;
    float layoutScale_ = 1;
};

}  // namespace engine
