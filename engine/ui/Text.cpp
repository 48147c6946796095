/*
 * Lays out text in pixels at the canvas scale and draws each run of it as a textured quad in local
 * units. LayoutAt keeps the latest layout and rebuilds it when a setting, the scale, the size or
 * the text differs, so setters need not mark anything dirty. Preferred sizes are measured
 * separately at scale 1, each with a cache of its own. Glyph advances come from metrics shared by
 * the texts that use the same font.
 */
#include "engine/ui/Text.h"

#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Remembers glyph advances and line metrics for each pixel size and weight, so repeated layouts
// need not ask the font again. The font is not owned and must outlive its use here.
class CachedMetrics : public GlyphMetrics {
  public:
    explicit CachedMetrics(Font* f) : font_(f) {}
    float Advance(char32_t cp, int size, bool bold) override {
        Table& t = TableFor(size, bold);
        if (cp < 128) {
            float& a = t.ascii[cp];
            // A negative entry means not measured yet, so a glyph with an advance of 0 is cached
            // like the others.
            if (a < 0) a = static_cast<float>(font_->Advance(cp, size, Style(bold)));
            return a;
        }
        auto it = t.other.find(cp);
        if (it != t.other.end()) return it->second;
        float a = static_cast<float>(font_->Advance(cp, size, Style(bold)));
        t.other.emplace(cp, a);
        return a;
    }
    // Line height and ascent come from the regular table, for bold text too.
    float LineHeight(int size) override { return TableFor(size, false).lineHeight; }
    float Ascent(int size) override { return TableFor(size, false).ascent; }

  private:
    struct Table {
        std::array<float, 128> ascii;
        std::unordered_map<char32_t, float> other;
        float lineHeight = 0, ascent = 0;
    };
    // Italic has no part in measuring: italic runs are laid out with the upright advances.
    static FontStyle Style(bool bold) { return bold ? FontStyle::Bold : FontStyle::Normal; }
    Table& TableFor(int size, bool bold) {
        // Packs size and weight into one number without collisions: 14 regular is 28, 14 bold is
        // 29.
        int key = size * 2 + (bold ? 1 : 0);
        if (key == lastKey_ && last_) return *last_;
        auto it = tables_.find(key);
        if (it == tables_.end()) {
            Table t;
            t.ascii.fill(-1.0f);
            t.lineHeight = static_cast<float>(font_->lineHeight(size));
            t.ascent = static_cast<float>(font_->ascent(size));
            it = tables_.emplace(key, std::move(t)).first;
        }
        lastKey_ = key;
        // Remains valid as more sizes are added, because an unordered_map does not move its
        // elements when it grows, and no table is erased.
        last_ = &it->second;
        return it->second;
    }
    Font* font_;
    std::unordered_map<int, Table> tables_;
    int lastKey_ = -1;
    Table* last_ = nullptr;
};

}  // namespace

GlyphMetrics& Text::MetricsFor(Font* font) {
    // Keyed by the font object; the name guards against a new font at the address of a freed one.
    struct Slot {
        std::string name;
        std::unique_ptr<CachedMetrics> metrics;
    };
    static std::unordered_map<const Font*, Slot> cache;
    static const Font* lastFont = nullptr;
    static CachedMetrics* last = nullptr;
    if (font == lastFont && last) return *last;
    Slot& slot = cache[font];
    if (!slot.metrics || slot.name != font->name()) {
        slot.name = font->name();
        slot.metrics = std::make_unique<CachedMetrics>(font);
    }
    lastFont = font;
    last = slot.metrics.get();
    return *last;
}

std::shared_ptr<Font> Text::DefaultFont() {
    static std::shared_ptr<Font> def;
    // Loaded on first use and then kept. A failed load leaves it null, so the next call tries
    // again.
    if (!def) def = Font::GetBuiltin("Arial.ttf");
    return def;
}

Text::Text() { color_ = Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1); }

void Text::SetText(std::string_view t) {
    if (t != text_) text_.assign(t);
}

void Text::SetFontByName(const std::string& name) {
    // Keeps the requested name even when the lookup below ends with the default font.
    fontName_ = name;
    std::shared_ptr<Font> f;
    if (name == "Arial.ttf" || name == "Arial" || name == "LiberationSans") f = Font::GetBuiltin(name);
    if (!f) f = Resources::TryLoad<Font>(name);
    if (!f) {
        Log::Error("Text: font \"" + name + "\" not found; using the default font");
        f = DefaultFont();
    }
    font_ = f;
}

Font* Text::EffectiveFont() const {
    // The pointer is borrowed: font_ or the static default keeps the font alive.
    if (font_) return font_.get();
    return DefaultFont().get();
}

TextSettings Text::Settings(float scale, Vector2 extents) const {
    TextSettings st;
    // Converts to whole pixels, never below 1: size 14 at scale 1.5 gives 21, while size 5 at
    // scale 0.05 rounds to 0 and is raised to 1.
    auto px = [&](int v) { return std::max(1, static_cast<int>(std::lround(v * scale))); };
    st.fontSize = px(fontSize);
    st.fontStyle = fontStyle;
    st.lineSpacing = lineSpacing;
    st.richText = supportRichText;
    st.alignment = alignment;
    st.horizontalOverflow = horizontalOverflow;
    st.verticalOverflow = verticalOverflow;
    st.bestFit = resizeTextForBestFit;
    st.bestFitMin = px(resizeTextMinSize);
    st.bestFitMax = px(resizeTextMaxSize);
    st.color = color_;
    st.extents = extents * scale;
    return st;
}

// Returns a reference to the one stored layout, which the next call with other inputs overwrites,
// so do not hold on to it. A new field that affects layout must go into the key as well as into
// Settings, or a stale layout is returned.
const TextLayoutResult& Text::LayoutAt(float scale, Vector2 size) {
    Font* f = EffectiveFont();
    Key k;
    k.font = f;
    k.size = fontSize, k.minSize = resizeTextMinSize, k.maxSize = resizeTextMaxSize;
    k.style = static_cast<int>(fontStyle), k.align = static_cast<int>(alignment);
    k.hov = static_cast<int>(horizontalOverflow), k.vov = static_cast<int>(verticalOverflow);
    k.lineSpacing = lineSpacing, k.scale = scale, k.w = size.x, k.h = size.y;
    k.rich = supportRichText, k.bestFit = resizeTextForBestFit;
    k.color = color_;
    if (keyValid_ && k == key_ && keyText_ == text_) return layout_;
    key_ = k;
    keyText_ = text_;
    keyValid_ = true;
    // Recorded so that fontSizeUsedForBestFit can convert pixels back to units.
    layoutScale_ = scale;
    if (!f || !f->valid()) {
        layout_ = TextLayoutResult{};
        return layout_;
    }
    layout_ = LayoutText(text_, Settings(scale, size), MetricsFor(f));
    return layout_;
}

const TextLayoutResult& Text::layout() {
    Canvas* c = canvas();
    // The root canvas supplies the scale, not a nested one; without a canvas, units and pixels are
    // the same.
    if (c) c = c->rootCanvas();
    auto* rt = rectTransform();
    return LayoutAt(c ? c->scaleFactor() : 1.0f, rt ? rt->rect().size() : Vector2{});
}

int Text::fontSizeUsedForBestFit() {
    // Must come before the division, since it may renew layoutScale_. A used size of 42 pixels at
    // scale 1.5 gives 28.
    const auto& l = layout();
    return static_cast<int>(std::lround(l.fontSizeUsed / layoutScale_));
}

bool Text::AppendDrawState(FrameState& s) const {
    AppendBaseDrawState(s);
    s.Add(text_);
    // The font in effect rather than font_, so text without a font of its own still records the
    // default one.
    s.Add(static_cast<const void*>(EffectiveFont()));
    s.Add(fontSize), s.Add(static_cast<int>(fontStyle)), s.Add(lineSpacing), s.Add(supportRichText);
    s.Add(static_cast<int>(alignment)), s.Add(alignByGeometry), s.Add(static_cast<int>(horizontalOverflow));
    s.Add(static_cast<int>(verticalOverflow)), s.Add(resizeTextForBestFit), s.Add(resizeTextMinSize);
    s.Add(resizeTextMaxSize);
    return true;
}

// Leaves out scale, colour and best fit, which do not enter the preferred sizes. The text is
// compared next to the key by the callers.
Text::MeasureKey Text::MeasureKeyOf(Font* f, float width) const {
    MeasureKey k;
    k.font = f;
    k.size = fontSize, k.style = static_cast<int>(fontStyle), k.hov = static_cast<int>(horizontalOverflow);
    k.lineSpacing = lineSpacing, k.width = width, k.rich = supportRichText;
    return k;
}

// Holds what the preferred sizes depend on, plus the layout priority. Vertical overflow and best
// fit are absent because both measurements override them.
void Text::AppendLayoutState(FrameState& s) const {
    s.Add(text_);
    s.Add(static_cast<const void*>(font_.get()));  // null: the default font, which stays
    s.Add(fontSize), s.Add(static_cast<int>(fontStyle)), s.Add(lineSpacing), s.Add(supportRichText);
    s.Add(static_cast<int>(horizontalOverflow));
    s.Add(layoutPriority());
}

float Text::preferredWidth() const {
    Font* f = EffectiveFont();
    if (!f || !f->valid()) return 0;
    MeasureKey k = MeasureKeyOf(f, 0);
    k.hov = 0;  // measured without wrapping either way
    if (prefWidth_.valid && prefWidth_.key == k && prefWidth_.text == text_) return prefWidth_.value;
    // The zero extents do no harm, as nothing wraps or is cut off with both overflow modes set
    // below.
    TextSettings st = Settings(1.0f, {0, 0});
    st.horizontalOverflow = HorizontalWrapMode::Overflow;
    st.verticalOverflow = VerticalWrapMode::Overflow;
    // Best fit would pick a size to suit the rectangle, while the preferred width is wanted for
    // fontSize itself.
    st.bestFit = false;
    prefWidth_ = {k, text_, true, LayoutText(text_, st, MetricsFor(f)).width};
    return prefWidth_.value;
}

float Text::preferredHeight() const {
    Font* f = EffectiveFont();
    if (!f || !f->valid()) return 0;
    auto* rt = rectTransform();
    Vector2 size = rt ? rt->rect().size() : Vector2{};
    // The height depends on the width only when lines wrap.
    MeasureKey k = MeasureKeyOf(f, horizontalOverflow == HorizontalWrapMode::Wrap ? size.x : 0);
    if (prefHeight_.valid && prefHeight_.key == k && prefHeight_.text == text_) return prefHeight_.value;
    TextSettings st = Settings(1.0f, size);
    st.verticalOverflow = VerticalWrapMode::Overflow;
    st.bestFit = false;
    prefHeight_ = {k, text_, true, LayoutText(text_, st, MetricsFor(f)).height};
    return prefHeight_.value;
}

void Text::DrawContent(RenderContext& ctx, const CanvasItem& item, Vector2 offset, Color color,
                       bool effectPass) {
    if (text_.empty()) return;
    const Affine2D& m = item.matrix;
    // A matrix that squashes either axis to nothing would give quads without area.
    if (std::hypot(m.a, m.b) <= 0 || std::hypot(m.c, m.d) <= 0) return;
    float scale = item.scale > 0 ? item.scale : 1.0f;
    // The reference is used throughout the loop, so nothing in there may call LayoutAt again.
    const TextLayoutResult& l = LayoutAt(scale, item.rect.size());
    Font* f = EffectiveFont();
    if (!f) return;
    const Rect& r = item.rect;
    // Layout is in pixels at the canvas scale; map back to local units.
    float ux = scale, uy = scale;
    Color tint = currentTint();
    for (const LaidRun& run : l.runs) {
        FontStyle style = run.bold ? (run.italic ? FontStyle::BoldAndItalic : FontStyle::Bold)
                                   : (run.italic ? FontStyle::Italic : FontStyle::Normal);
        auto tex = f->RenderRun(run.utf8, run.pixelSize, style);
        if (!tex) continue;
        float ascent = static_cast<float>(f->ascent(run.pixelSize, style));
        // Rounded while still in pixels, so runs start on whole pixels from the rectangle's edge:
        // 10.4 at scale 2 becomes 10, then 5 units.
        float x0 = r.xMin() + offset.x + std::round(run.x) / ux;
        // Layout measures down from the top, local space runs upwards. With the top edge at 50,
        // baseline 20, ascent 15 and scale 1, the quad's top is at 45.
        float top = r.yMax() + offset.y - std::round(run.baseline - ascent) / uy;
        float w = tex->width() / ux, h = tex->height() / uy;
        // Corners run from bottom left through bottom right and top right to top left.
        Vector2 q[4] = {m.Apply({x0, top - h}), m.Apply({x0 + w, top - h}), m.Apply({x0 + w, top}),
                        m.Apply({x0, top})};
        Color col = color;
        // An effect pass keeps the passed colour for the whole text. The normal pass ignores it
        // and uses the run's own colour, so coloured parts of rich text survive.
        if (!effectPass) {
            col = run.color * tint;
            col.a *= item.alpha;
        }
        if (col.a <= 0) continue;
        ctx.DrawQuad(tex.get(), Rect(0, 0, 1, 1), q, col);
    }
}

void Text::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Field("text", text_);
    // Comparing with the old name shows whether the visitor wrote a new one; merely reading the
    // fields does not load the font again.
    std::string before = fontName_;
    v.Field("fontName", fontName_);
    if (fontName_ != before && !fontName_.empty()) SetFontByName(fontName_);
    // Visited after the name, so a font written here replaces the one just looked up.
    v.Field("font", font_);
    v.Field("fontSize", fontSize);
    v.Field("fontStyle", fontStyle);
    v.Field("lineSpacing", lineSpacing);
    v.Field("supportRichText", supportRichText);
    v.Field("alignment", alignment);
    v.Field("alignByGeometry", alignByGeometry);
    v.Field("horizontalOverflow", horizontalOverflow);
    v.Field("verticalOverflow", verticalOverflow);
    v.Field("resizeTextForBestFit", resizeTextForBestFit);
    v.Field("resizeTextMinSize", resizeTextMinSize);
    v.Field("resizeTextMaxSize", resizeTextMaxSize);
}

ENGINE_REGISTER_COMPONENT(Text);

}  // namespace engine
