/*
 * Checks text handling on three levels: pure layout with made-up glyph metrics, the parsing of
 * rich text and UTF-8, and the Text component with a real font. The fixed metrics make line breaks
 * and positions computable by hand, so those tests compare exact numbers. The component tests
 * can't know the glyph sizes, so they compare relations instead, such as one size up no longer
 * fitting, or a cached measurement matching that of a fresh label.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <map>

#include "UITestUtil.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/TextLayout.h"

using namespace engine;

namespace {

// Every glyph is size/2 wide, lines are size tall with the baseline at 0.8 size.
class FixedMetrics : public GlyphMetrics {
  public:
    // The character itself is ignored; bold adds one pixel, so style can influence width.
    float Advance(char32_t, int size, bool bold) override { return size * 0.5f + (bold ? 1.0f : 0.0f); }
    float LineHeight(int size) override { return static_cast<float>(size); }
    float Ascent(int size) override { return size * 0.8f; }
};

// Joins the runs into one string with "|" between lines. Runs sharing a baseline belong to one
// line, and the map's ordering puts smaller baselines, the upper lines, first. A line without runs
// leaves no trace in the result.
std::string Lines(const TextLayoutResult& r) {
    std::map<float, std::string> byLine;
    for (const auto& run : r.runs) byLine[run.baseline] += run.utf8;
    std::string out;
    for (auto& [b, s] : byLine) out += (out.empty() ? "" : "|") + s;
    return out;
}

}  // namespace

TEST(TextLayoutTest, WrapsAlignsAndTruncates) {
    FixedMetrics m;
    TextSettings st;
    st.fontSize = 10;  // 5 px a character
    st.extents = {50, 100};
    struct Case {
        const char* text;
        HorizontalWrapMode wrap;
        VerticalWrapMode vov;
        float height;
        const char* lines;
        int lineCount;
    };
    // The width of 50 holds ten characters. "hello world" needs eleven, so it breaks at the space,
    // while the unbroken 15 letters are cut after the tenth. At height 25 only two 10 px lines
    // fit: truncation drops "c", yet lineCount still reports 3.
    const Case cases[] = {
        {"hello world again", HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 100, "hello|world|again",
         3},
        {"abcdefghijklmno", HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 100, "abcdefghij|klmno", 2},
        {"hello world again", HorizontalWrapMode::Overflow, VerticalWrapMode::Truncate, 100,
         "hello world again", 1},
        {"a\nb\nc", HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 25, "a|b", 3},
        {"a\nb\nc", HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, 25, "a|b|c", 3},
    };
    for (const Case& c : cases) {
        st.horizontalOverflow = c.wrap;
        st.verticalOverflow = c.vov;
        st.extents.y = c.height;
        TextLayoutResult r = LayoutText(c.text, st, m);
        EXPECT_EQ(Lines(r), c.lines) << c.text;
        EXPECT_EQ(r.lineCount, c.lineCount) << c.text;
    }
    // Nine-point alignment: lower right puts the last line's end at the corner.
    st.horizontalOverflow = HorizontalWrapMode::Wrap;
    st.verticalOverflow = VerticalWrapMode::Truncate;
    st.extents = {50, 100};
    st.alignment = TextAnchor::LowerRight;
    TextLayoutResult r = LayoutText("ab", st, m);
    ASSERT_EQ(r.runs.size(), 1u);
    // "ab" is 10 wide, so it starts at 50 - 10 = 40. Its line starts at 100 - 10 = 90, and the
    // baseline lies 8 below that, since y grows downwards here.
    EXPECT_FLOAT_EQ(r.runs[0].x, 40);
    EXPECT_FLOAT_EQ(r.runs[0].baseline, 90 + 8);
    st.alignment = TextAnchor::MiddleCenter;
    r = LayoutText("ab", st, m);
    // Centred, the free space is halved: (50 - 10) / 2 = 20 across and (100 - 10) / 2 = 45 down.
    EXPECT_FLOAT_EQ(r.runs[0].x, 20);
    EXPECT_FLOAT_EQ(r.runs[0].baseline, 45 + 8);
}

TEST(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    FixedMetrics m;
    TextSettings st;
    st.bestFit = true;
    st.bestFitMin = 4;
    st.bestFitMax = 40;
    st.extents = {100, 30};
    st.horizontalOverflow = HorizontalWrapMode::Wrap;
    // "abcd efgh": at size s, one line needs 9 * s/2 <= 100 (s <= 22) and s <= 30; two lines need 2s <= 30.
    TextLayoutResult r = LayoutText("abcd efgh", st, m);
    // At 22 the line is 9 * 11 = 99 wide; at 23 it would be 103.5, and wrapping to two lines would
    // need a height of 46.
    EXPECT_EQ(r.fontSizeUsed, 22);
    EXPECT_TRUE(r.fits);
    // Nothing fits: the minimum size is used.
    st.extents = {1, 1};
    r = LayoutText("abcd efgh", st, m);
    EXPECT_EQ(r.fontSizeUsed, 4);
    // The minimum size is still returned when it doesn't fit, so callers must look at this flag to
    // tell the two outcomes apart.
    EXPECT_FALSE(r.fits);
}

TEST(TextLayoutTest, RichTextAndBadUtf8) {
    Color base{1, 1, 1, 1};
    // The last closing tag has no open colour to end. It is still swallowed, unlike the unknown
    // <x>, which stays in the text.
    auto chars = ParseRichText("a<b>b</b><color=red>c</color><color=#00ff0080>d</color><x>e</color>", true,
                               false, false, base);
    std::u32string text;
    for (auto& c : chars) text.push_back(c.cp);
    EXPECT_EQ(text, U"abcd<x>e") << "unknown tags stay visible";
    EXPECT_FALSE(chars[0].bold);
    EXPECT_TRUE(chars[1].bold);
    EXPECT_EQ(chars[2].color, (Color{1, 0, 0, 1}));
    // The eight-digit colour form carries alpha in its last two digits: 0x80 is 128.
    EXPECT_NEAR(chars[3].color.a, 128 / 255.0f, 1e-4f);
    auto plain = ParseRichText("<b>x</b>", false, false, false, base);
    EXPECT_EQ(plain.size(), 8u) << "rich text off shows tags";

    // The literal is split because a hex escape takes in every hex digit that follows, so "\xffb"
    // would read as a single escape. A stray byte and a cut-off sequence each yield one
    // replacement character, and decoding resumes at the next letter.
    EXPECT_EQ(DecodeUtf8("a\xff"
                         "b\xe2\x82"
                         "c\xd0\x96"),
              U"a\uFFFDb\uFFFDc\u0416");
    // These three bytes would encode U+D800; the whole sequence gives one replacement, not three.
    EXPECT_EQ(DecodeUtf8("\xed\xa0\x80"), U"\uFFFD") << "surrogates are invalid";
    // Two bytes that spell "/" (0x2F), which must be encoded in one.
    EXPECT_EQ(DecodeUtf8("\xc0\xaf"), U"\uFFFD") << "overlong forms are invalid";
}

TEST(TextComponent, RealFontBestFitAndFallbacks) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    RectTransform* rt =
        uitest::MakeRect("Label", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 40});
    auto* text = rt->gameObject()->AddComponent<Text>();
    ASSERT_TRUE(text->EffectiveFont() && text->EffectiveFont()->valid()) << "default font";
    text->SetText("Hello, \xd0\x9c\xd0\xb8\xd1\x80!");
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 8;
    text->resizeTextMaxSize = 80;
    // Runs the layout at once, without stepping a frame, so that the chosen size can be read on
    // the next line.
    Canvas::ForceUpdateCanvases();
    int best = text->fontSizeUsedForBestFit();
    // Being strictly between the limits shows that the rectangle decided the size, not the minimum
    // or maximum.
    EXPECT_GT(best, 8);
    EXPECT_LT(best, 80);
    // One size up no longer fits (the height or the width).
    TextSettings st;
    st.fontSize = best + 1;
    st.extents = {300, 40};
    // Best fit is off so that the layout is measured at exactly best + 1 instead of searching for
    // a size again.
    st.bestFit = false;
    EXPECT_FALSE(LayoutText(text->text(), st, Text::MetricsFor(text->EffectiveFont())).fits);

    text->SetText("bad \xff\xfe bytes");
    Canvas::ForceUpdateCanvases();
    EXPECT_GE(text->lineCount(), 1);

    // Counted beforehand so that only errors caused by the missing font are compared.
    std::size_t before = world.log().Count(LogType::Error);
    text->SetFontByName("Fonts/DoesNotExist");
    EXPECT_EQ(text->font(), Text::DefaultFont());
    EXPECT_EQ(world.log().Count(LogType::Error), before + 1) << "one error line";
    EXPECT_TRUE(world.log().Contains("Fonts/DoesNotExist"));
    Canvas::ForceUpdateCanvases();
    EXPECT_GE(text->lineCount(), 1) << "laid out in the default font";
}

// The preferred sizes are kept between calls; each row changes one thing they
// depend on and expects what a fresh label with the same settings measures.
TEST(TextComponent, CachedMeasurementFollowsEveryChange) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    auto make = [&](const char* name) {
        RectTransform* rt =
            uitest::MakeRect(name, canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40});
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->SetText("Pancakes with jam and cream");
        t->fontSize = 20;
        return t;
    };
    Text* text = make("Cached");
    float w0 = text->preferredWidth(), h0 = text->preferredHeight();
    ASSERT_GT(w0, 200) << "wider than its rect: it wraps, so the height depends on the width";
    struct Row {
        const char* change;
        void (*apply)(Text&);
        // A true flag demands that the size differs from before the change. A false one only skips
        // that check; the comparison with the fresh label still runs.
        bool widthChanges, heightChanges;
    };
    // The rows build on each other, since the same label keeps every earlier change; reordering
    // them alters what each one measures.
    const Row rows[] = {
        {"text", [](Text& t) { t.SetText("Pancakes with jam, cream, berries, honey and a glass of cold milk"); }, true, true},
        {"font size", [](Text& t) { t.fontSize = 28; }, true, true},
        {"style", [](Text& t) { t.fontStyle = FontStyle::Bold; }, true, false},
        {"rect width", [](Text& t) { t.rectTransform()->SetSizeDelta({120, 40}); }, false, true},
        {"no wrapping", [](Text& t) { t.horizontalOverflow = HorizontalWrapMode::Overflow; }, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        // Besides keeping the old values, this fills the cache just before the change, so a stale
        // result would show up below.
        float w = text->preferredWidth(), h = text->preferredHeight();
        row.apply(*text);
        Text* fresh = make("Fresh");
        row.apply(*fresh);
        // The fresh label copies every setting the cached one has gathered so far.
        fresh->SetText(text->text());
        fresh->fontSize = text->fontSize;
        fresh->fontStyle = text->fontStyle;
        fresh->horizontalOverflow = text->horizontalOverflow;
        fresh->rectTransform()->SetSizeDelta(text->rectTransform()->sizeDelta());
        EXPECT_FLOAT_EQ(text->preferredWidth(), fresh->preferredWidth());
        EXPECT_FLOAT_EQ(text->preferredHeight(), fresh->preferredHeight());
        if (row.widthChanges) {
            EXPECT_NE(text->preferredWidth(), w);
        }
        if (row.heightChanges) {
            EXPECT_NE(text->preferredHeight(), h);
        }
        // Removes the fresh label before the next row, with a step to let the destruction take
        // effect.
        Destroy(fresh->gameObject());
        world.Step();
    }
    EXPECT_NE(w0, text->preferredWidth());
    EXPECT_NE(h0, text->preferredHeight());
}
