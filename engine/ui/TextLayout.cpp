/*
 * Turns a UTF-8 label into positioned, single-style runs. The text is decoded and its tags
 * resolved into one flat list of styled characters; that list is then measured, broken into lines,
 * cut to the visible lines, aligned and grouped into runs. Best fit repeats only the steps after
 * parsing, at different pixel sizes, and steers by the fits flag of each result. Nothing is kept
 * between calls: glyph measurements come from the caller's GlyphMetrics.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

// The lead byte gives the sequence length and its payload bits, and each continuation byte adds
// six more. E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    std::size_t n = s.size(), i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0, min = 0;
        // min is the smallest code point that needs this length. It lets the check below reject
        // overlong forms: C0 80 decodes to 0, which is under 0x80.
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte or a lead byte of F8 and above costs one byte, so decoding
            // picks up again at the next one.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        int k = 1;
        for (; k < len && i + k < n; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) break;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (k < len) {  // truncated sequence: one replacement, resume at the bad byte
            out.push_back(0xFFFD);
            // k counts only the bytes that belonged together, so E2 82 41 gives one replacement
            // and then a normal 'A'.
            i += k;
            continue;
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Inverse of DecodeUtf8 for one code point. The value is not checked here; code points that came
// from DecodeUtf8 are already in range.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

namespace {

struct NamedColor {
    const char* name;
    Color color;
};

const NamedColor kNamedColors[] = {
    {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},
    {"blue", {0, 0, 1, 1}},          {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},         {"yellow", {1, 1, 0, 1}},
    {"orange", {1, 0.647f, 0, 1}},   {"cyan", {0, 1, 1, 1}},
    {"aqua", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"lime", {0, 1, 0, 1}},          {"brown", {0.647f, 0.165f, 0.165f, 1}},
    {"purple", {0.5f, 0, 0.5f, 1}},  {"silver", {0.75f, 0.75f, 0.75f, 1}},
    {"navy", {0, 0, 0.5f, 1}},       {"maroon", {0.5f, 0, 0, 1}},
    {"olive", {0.5f, 0.5f, 0, 1}},   {"teal", {0, 0.5f, 0.5f, 1}},
};

// ReadTag sets closing but never clears it, so each attempt needs a fresh Tag.
struct Tag {
    bool closing = false;
    std::string name;
    std::string value;
    std::size_t end = 0;  // index after '>'
};

// Reads a tag at s[i] == '<'; false when it is not a well-formed tag.
bool ReadTag(std::u32string_view s, std::size_t i, Tag& tag) {
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == '/') {
        tag.closing = true;
        ++j;
    }
    std::size_t close = s.find(U'>', j);
    // The body may hold at most 32 characters, so a lone '<' with a distant '>' stays text.
    if (close == std::u32string_view::npos || close - j > 32) return false;
    std::string body;
    for (std::size_t k = j; k < close; ++k) {
        // Refusing a nested '<' lets a later tag still work: in "<a <b>" the first '<' is emitted
        // as text and <b> is then read on its own. Refusing non-ASCII keeps the cast to char
        // lossless.
        if (s[k] >= 0x80 || s[k] == '<') return false;
        body.push_back(static_cast<char>(s[k]));
    }
    // Without '=' the whole body is the name and value stays empty. With color="red" the name is
    // color and the value red, its matching quotes stripped.
    auto eq = body.find('=');
    tag.name = body.substr(0, eq);
    if (eq != std::string::npos) tag.value = body.substr(eq + 1);
    if (tag.value.size() >= 2 && (tag.value.front() == '"' || tag.value.front() == '\'') &&
        tag.value.back() == tag.value.front())
        tag.value = tag.value.substr(1, tag.value.size() - 2);
    tag.end = close + 1;
    return !tag.name.empty();
}

}  // namespace

// out is written only on success, so a caller's colour survives a failed parse.
bool ParseColorValue(std::string_view v, Color& out) {
    if (!v.empty() && v[0] == '#') {
        std::string_view h = v.substr(1);
        // Only as many entries are filled as there are digits, up to eight; the branches below
        // check the length before reading them.
        int d[8];
        for (std::size_t k = 0; k < h.size() && k < 8; ++k) {
            d[k] = math::HexDigit(h[k]);
            if (d[k] < 0) return false;
        }
        if (h.size() == 3 || h.size() == 4) {
            // One digit over 15 equals the doubled digit over 255: 8 gives 8/15, the same as
            // 0x88/255.
            out.r = d[0] / 15.f, out.g = d[1] / 15.f, out.b = d[2] / 15.f;
            out.a = h.size() == 4 ? d[3] / 15.f : 1.f;
            return true;
        }
        if (h.size() == 6 || h.size() == 8) {
            out.r = (d[0] * 16 + d[1]) / 255.f, out.g = (d[2] * 16 + d[3]) / 255.f;
            out.b = (d[4] * 16 + d[5]) / 255.f;
            out.a = h.size() == 8 ? (d[6] * 16 + d[7]) / 255.f : 1.f;
            return true;
        }
        return false;
    }
    // Names match exactly, including case, so "Red" is not found.
    for (const auto& nc : kNamedColors) {
        if (v == nc.name) {
            out = nc.color;
            return true;
        }
    }
    return false;
}

std::vector<StyledChar> ParseRichText(std::string_view text, bool richText, bool bold, bool italic,
                                      const Color& color) {
    std::u32string s = DecodeUtf8(text);
    std::vector<StyledChar> out;
    out.reserve(s.size());
    if (!richText) {
        for (char32_t c : s) out.push_back({c, bold, italic, 0, color});
        return out;
    }
    // Bold and italic need only a nesting depth, while colour and size keep stacks so that a
    // closing tag restores the enclosing value. Depths stop at zero, so a surplus </b> can't
    // cancel a later <b>.
    int boldDepth = 0, italicDepth = 0;
    std::vector<Color> colors;
    std::vector<int> sizes;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            Tag tag;
            if (ReadTag(s, i, tag)) {
                bool handled = true;
                if (tag.name == "b" && tag.value.empty()) {
                    if (tag.closing)
                        boldDepth = std::max(0, boldDepth - 1);
                    else
                        ++boldDepth;
                } else if (tag.name == "i" && tag.value.empty()) {
                    if (tag.closing)
                        italicDepth = std::max(0, italicDepth - 1);
                    else
                        ++italicDepth;
                } else if (tag.name == "color") {
                    Color c;
                    if (tag.closing) {
                        // A closing tag with nothing open is still consumed, not shown.
                        if (!colors.empty()) colors.pop_back();
                    } else if (ParseColorValue(tag.value, c)) {
                        colors.push_back(c);
                    } else {
                        handled = false;
                    }
                } else if (tag.name == "size") {
                    if (tag.closing) {
                        if (!sizes.empty()) sizes.pop_back();
                    } else {
                        char* end = nullptr;
                        long v = std::strtol(tag.value.c_str(), &end, 10);
                        // The whole value must be a number from 1 to 999. "12px" stops before the
                        // terminator and an empty value parses as 0, so both leave the tag
                        // visible.
                        if (end && *end == 0 && v > 0 && v < 1000)
                            sizes.push_back(static_cast<int>(v));
                        else
                            handled = false;
                    }
                } else {
                    handled = false;
                }
                // An unhandled tag falls through: its '<' is emitted as a character and the scan
                // moves on by one, so the rest of it appears as text too.
                if (handled) {
                    i = tag.end;
                    continue;
                }
            }
        }
        Color c = colors.empty() ? color : colors.back();
        // A tag's colour replaces the base colour but keeps its fade: an opaque tag colour in a
        // label with alpha 0.5 is drawn at 0.5.
        if (!colors.empty()) c.a *= color.a;
        out.push_back(
            {s[i], bold || boldDepth > 0, italic || italicDepth > 0, sizes.empty() ? 0 : sizes.back(), c});
        ++i;
    }
    return out;
}

namespace {

// Treats the anchor as row * 3 + column and returns the share of the free space that goes before
// the text. Anchor 5 is column 2, giving 1 here, and row 1, giving 0.5 in AlignY.
float AlignX(TextAnchor a) {
    switch (static_cast<int>(a) % 3) {
        case 0:
            return 0.f;
        case 1:
            return 0.5f;
        default:
            return 1.f;
    }
}
float AlignY(TextAnchor a) {
    switch (static_cast<int>(a) / 3) {
        case 0:
            return 0.f;
        case 1:
            return 0.5f;
        default:
            return 1.f;
    }
}

struct Line {
    std::size_t begin, end;  // [begin, end) in chars
    float width;
};

}  // namespace

TextLayoutResult LayoutText(const std::vector<StyledChar>& chars, const TextSettings& st, int px,
                            GlyphMetrics& m) {
    TextLayoutResult r;
    r.fontSizeUsed = px;
    // Leaves an empty result with fits still true, before any metrics are requested.
    if (px <= 0) return r;
    const bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap;
    // The small tolerance keeps a line that exactly fills the rectangle from wrapping through
    // float rounding. A negative width counts as zero.
    const float maxW = std::max(0.f, st.extents.x) + 0.01f;
    const float baseSize = static_cast<float>(std::max(1, st.fontSize));
    std::vector<float> adv(chars.size());
    std::vector<int> sizes(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // Tagged sizes scale with the trial size, so best fit shrinks them along with the rest: a
        // tag of 28 over a base of 14 becomes 14 when px is 7.
        int sz = chars[i].size > 0 ? std::max(1, static_cast<int>(std::lround(chars[i].size * px / baseSize)))
                                   : px;
        sizes[i] = sz;
        char32_t cp = chars[i].cp;
        adv[i] = (cp == '\n' || cp == '\r') ? 0.f : m.Advance(cp, sz, chars[i].bold);
    }

    std::vector<Line> lines;
    std::size_t lineStart = 0;
    float pen = 0;
    std::size_t lastSpace = std::string::npos;  // index of the last space in the line
    float widthAtSpace = 0;
    // Runs one step past the last character to close the final line, so empty text yields one
    // empty line and "a\n" yields two.
    for (std::size_t i = 0; i <= chars.size(); ++i) {
        if (i == chars.size()) {
            lines.push_back({lineStart, i, pen});
            break;
        }
        char32_t cp = chars[i].cp;
        if (cp == '\n') {
            lines.push_back({lineStart, i, pen});
            lineStart = i + 1, pen = 0, lastSpace = std::string::npos;
            continue;
        }
        // Spaces never cause a break; they hang past the edge and are trimmed later. Requiring i >
        // lineStart gives a glyph wider than the rectangle its own line instead of breaking in
        // front of it again.
        if (wrap && cp != ' ' && pen + adv[i] > maxW && i > lineStart) {
            if (lastSpace != std::string::npos) {
                // Breaks at the last space, which belongs to neither line. With advances of 10 and
                // a width of 40, "ab cd" overflows at 'd': the first line is "ab" with width 20,
                // and pen restarts at 10 for the 'c' already passed.
                lines.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
                pen = 0;
                for (std::size_t k = lineStart; k < i; ++k) pen += adv[k];
            } else {
                lines.push_back({lineStart, i, pen});
                lineStart = i, pen = 0;
            }
            lastSpace = std::string::npos;
        }
        if (cp == ' ') {
            lastSpace = i;
            // Taken before the space's own advance is added, so the broken line's width excludes
            // it.
            widthAtSpace = pen;
        }
        pen += adv[i];
    }
    // Trailing blanks do not count for alignment.
    for (auto& l : lines) {
        while (l.end > l.begin && chars[l.end - 1].cp == ' ') {
            // The width shrinks before the fit checks below, so hanging spaces can't make a line
            // count as too wide.
            l.width -= adv[l.end - 1];
            --l.end;
        }
    }

    // Line height and ascent use the base size, so a larger <size> run doesn't push lines apart.
    const float lh = m.LineHeight(px);
    const float step = lh * st.lineSpacing;
    std::size_t shown = lines.size();
    if (st.verticalOverflow == VerticalWrapMode::Truncate) {
        // A line is shown only if its full height fits. With a line height of 20, spacing 1 and a
        // rectangle 50 high, lines end at 20, 40 and 60, so two are shown.
        shown = 0;
        while (shown < lines.size() && shown * step + lh <= st.extents.y + 0.01f) ++shown;
        if (shown < lines.size()) r.fits = false;
    }
    // Count, width and height describe the whole text, including lines that truncation hides.
    r.lineCount = static_cast<int>(lines.size());
    for (auto& l : lines) r.width = std::max(r.width, l.width);
    // The last line adds a full line height and the others one step: three lines of 20 at spacing
    // 1.5 give 20 + 2 * 30 = 80.
    r.height = lines.empty() ? 0.f : lh + step * static_cast<float>(lines.size() - 1);
    // Lines that are too wide still get their runs; clearing fits only reports it, which makes
    // best fit try smaller sizes.
    if (!wrap && r.width > maxW) r.fits = false;
    if (wrap) {
        for (auto& l : lines)
            if (l.width > maxW) r.fits = false;
    }
    // Alignment uses the visible block. If overflowing text is taller than the rectangle, top goes
    // negative: 70 in 50, centred, starts at -10.
    float shownHeight = shown == 0 ? 0.f : lh + step * static_cast<float>(shown - 1);
    float top = (st.extents.y - shownHeight) * AlignY(st.alignment);
    float ascent = m.Ascent(px);
    float ax = AlignX(st.alignment);
    for (std::size_t li = 0; li < shown; ++li) {
        const Line& l = lines[li];
        float x = (st.extents.x - l.width) * ax;
        float baseline = top + ascent + step * static_cast<float>(li);
        // Reset for each line so that no run spans two. The pointer is taken again after every
        // push_back, since growing the vector may move the runs.
        LaidRun* run = nullptr;
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const StyledChar& ch = chars[i];
            if (ch.cp == '\r') continue;
            bool same = run && run->pixelSize == sizes[i] && run->bold == ch.bold &&
                        run->italic == ch.italic && run->color.r == ch.color.r &&
                        run->color.g == ch.color.g && run->color.b == ch.color.b &&
                        run->color.a == ch.color.a;
            if (!same) {
                r.runs.push_back({{}, x, baseline, 0.f, sizes[i], ch.bold, ch.italic, ch.color});
                run = &r.runs.back();
            }
            // A tab is drawn as a space but keeps the advance measured for the tab.
            AppendUtf8(run->utf8, ch.cp == '\t' ? U' ' : ch.cp);
            run->width += adv[i];
            x += adv[i];
        }
    }
    // Runs made only of blanks draw nothing.
    std::erase_if(r.runs,
                  [](const LaidRun& run) { return run.utf8.find_first_not_of(' ') == std::string::npos; });
    // Dropping blank runs shifts nothing, because each run carries its own x.
    return r;
}

TextLayoutResult LayoutText(std::string_view text, const TextSettings& st, GlyphMetrics& m) {
    bool bold = st.fontStyle == FontStyle::Bold || st.fontStyle == FontStyle::BoldAndItalic;
    bool italic = st.fontStyle == FontStyle::Italic || st.fontStyle == FontStyle::BoldAndItalic;
    auto chars = ParseRichText(text, st.richText, bold, italic, st.color);
    if (!st.bestFit) return LayoutText(chars, st, st.fontSize, m);
    // Swapped limits collapse to the maximum: min 40 and max 10 search only size 10.
    int lo = std::max(1, std::min(st.bestFitMin, st.bestFitMax)), hi = std::max(lo, st.bestFitMax);
    // The largest size that fits; sizes are assumed to fit monotonically.
    TextLayoutResult best = LayoutText(chars, st, lo, m);
    if (!best.fits) return best;
    // best is always the layout at lo, which fits, and sizes above hi are ruled out. Rounding mid
    // up guarantees progress when hi is lo + 1. With 10 to 40 and 17 the largest fit, the trials
    // are 25, 17, 21, 19 and 18.
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        TextLayoutResult r = LayoutText(chars, st, mid, m);
        if (r.fits) {
            lo = mid;
            best = std::move(r);
        } else {
            hi = mid - 1;
        }
    }
    if (best.fontSizeUsed != lo) best = LayoutText(chars, st, lo, m);
    return best;
}

}  // namespace engine
