#pragma once
// Text layout independent of any font backend: UTF-8 decoding (invalid bytes
// become U+FFFD), the <b>, <i>, <color> and <size> rich-text tags, wrapping,
// nine-point alignment, line spacing, vertical truncation and best fit. The
// caller supplies metrics through GlyphMetrics; everything is in pixels.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Math.h"
#include "engine/render/Font.h"

namespace engine {

enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };

// Metrics of one font face at a pixel size.
class GlyphMetrics {
  public:
    virtual ~GlyphMetrics() = default;
    virtual float Advance(char32_t codepoint, int pixelSize, bool bold) = 0;
    virtual float LineHeight(int pixelSize) = 0;  // baseline to baseline at line spacing 1
    virtual float Ascent(int pixelSize) = 0;      // baseline below the line top
};

// Decodes UTF-8; every invalid or truncated sequence yields one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);

struct TextSettings {
    int fontSize = 14;  // pixels
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;
    int bestFitMin = 10;  // pixels
    int bestFitMax = 40;  // pixels
    Color color{1, 1, 1, 1};
    Vector2 extents;  // the rectangle's size in pixels
};

// A run of characters of one style on one line, drawn as one piece.
struct LaidRun {
    std::string utf8;
    float x;         // pen start, pixels right of the rectangle's left side
    float baseline;  // pixels below the rectangle's top
    float width;     // sum of the advances
    int pixelSize;
    bool bold;
    bool italic;
    Color color;
};

struct TextLayoutResult {
    std::vector<LaidRun> runs;
    int fontSizeUsed = 0;
    int lineCount = 0;
    float width = 0;   // widest line
    float height = 0;  // all lines
    bool fits = true;  // everything fitted without truncation
};

// One styled character before layout.
struct StyledChar {
    char32_t cp;
    bool bold;
    bool italic;
    int size;  // 0: the base size
    Color color;
};

// Parses rich text (when enabled) into styled characters; unknown or broken
// tags stay visible as plain text.
std::vector<StyledChar> ParseRichText(std::string_view text, bool richText, bool bold, bool italic,
                                      const Color& color);

// Lays out pre-parsed characters at the given size.
TextLayoutResult LayoutText(const std::vector<StyledChar>& chars, const TextSettings& settings, int pixelSize,
                            GlyphMetrics& metrics);

// Full layout: picks the size (best fit: the largest in [min, max] that fits,
// else the minimum) and lays out.
TextLayoutResult LayoutText(std::string_view text, const TextSettings& settings, GlyphMetrics& metrics);

// Parses a colour as the <color> tag accepts it: #rgb, #rgba, #rrggbb,
// #rrggbbaa or a name (red, green, blue, ...). False when not understood.
bool ParseColorValue(std::string_view value, Color& out);

}  // namespace engine
