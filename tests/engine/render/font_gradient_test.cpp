/*
 * Checks the built-in font's lookup, measuring and cached text images, and how a gradient mixes or
 * steps between its keys.
 */
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/Gradient.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

TEST(BuiltinFont, ArialResolvesToLiberationSansWithBoldAndCachedRuns) {
    auto f = Font::GetBuiltin("Arial.ttf");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->valid());
    // Both spellings must give the same shared font object, not an equal copy.
    EXPECT_EQ(Font::GetBuiltin("Arial"), f);
    int w20 = f->MeasureWidth("Hello", 20), w40 = f->MeasureWidth("Hello", 40);
    EXPECT_GT(w20, 20);
    // Widths are whole pixels, so twice the rounded width at 20 may be a few pixels off the one at
    // 40.
    EXPECT_NEAR(w40, 2 * w20, 4);
    EXPECT_GT(f->MeasureWidth("Hello", 40, FontStyle::Bold), w40);
    EXPECT_GT(f->lineHeight(40), 40);
    EXPECT_GT(f->Advance(U'Ж', 20), 0);  // Cyrillic is covered
    EXPECT_TRUE(f->HasGlyph(U'Ж'));

    auto run = f->RenderRun("Hi", 32);
    ASSERT_TRUE(run);
    EXPECT_EQ(run, f->RenderRun("Hi", 32));  // cached
    EXPECT_NE(run, f->RenderRun("Hi", 32, FontStyle::Bold));
    EXPECT_EQ(run->height(), f->height(32));
    int ink = 0;
    // Counts pixels that are more than half opaque with full red. A blank image of the right
    // height would pass the checks above but not this one.
    for (auto p : run->GetPixels32()) ink += p.a > 128 && p.r == 255 ? 1 : 0;
    EXPECT_GT(ink, 30);
    // Empty text gives no image at all, so the result needs a null check.
    EXPECT_EQ(f->RenderRun("", 32), nullptr);
}

TEST(BuiltinFont, UnknownBuiltinIsNullWithAnError) {
    TestWorld world;
    EXPECT_EQ(Font::GetBuiltin("Comic.ttf"), nullptr);
    EXPECT_EQ(world.errorCount(), 1u);
}

TEST(GradientEvaluate, BlendFixedAndEnds) {
    Gradient g;
    // The key at 0.5 is given last, so the keys must be put in order of time. Colour and alpha
    // have separate keys: Blend at 0.25 is halfway from red to green with alpha 0.75, while Fixed
    // takes the next key of both, green and alpha 0. Times outside 0 to 1 use the end keys.
    g.SetKeys({{Color(1, 0, 0, 1), 0.0f}, {Color(0, 0, 1, 1), 1.0f}, {Color(0, 1, 0, 1), 0.5f}},
              {{1.0f, 0.0f}, {0.0f, 1.0f}});
    struct Case {
        GradientMode mode;
        float t;
        Color expected;
    };
    const std::vector<Case> cases = {
        {GradientMode::Blend, -1.0f, {1, 0, 0, 1}},   {GradientMode::Blend, 0.25f, {0.5f, 0.5f, 0, 0.75f}},
        {GradientMode::Blend, 0.5f, {0, 1, 0, 0.5f}}, {GradientMode::Blend, 2.0f, {0, 0, 1, 0}},
        {GradientMode::Fixed, 0.25f, {0, 1, 0, 0}},   {GradientMode::Fixed, 0.75f, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        g.mode = c.mode;
        Color v = g.Evaluate(c.t);
        EXPECT_NEAR(v.r, c.expected.r, 1e-5f) << c.t;
        EXPECT_NEAR(v.g, c.expected.g, 1e-5f) << c.t;
        EXPECT_NEAR(v.b, c.expected.b, 1e-5f) << c.t;
        EXPECT_NEAR(v.a, c.expected.a, 1e-5f) << c.t;
    }
    EXPECT_EQ(Gradient().Evaluate(0.3f).a, 1.0f);  // no keys: white
}

}  // namespace
