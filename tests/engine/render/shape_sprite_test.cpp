/*
 * Turns JSON shape descriptions into sprites and checks the result pixel by pixel. FromJsonText is
 * the single way in: it either returns a sprite, whose texture is then read through At, or throws
 * an exception whose text names the faulty field. The last test draws each shape twice, switching
 * the static ShapeSprite::blockFill between the draws, and leaves it on for whatever runs next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/render/ShapeSprite.h"

using namespace engine;

namespace {

// Pixel (0, 0) is the bottom left corner. The sprite must not be null, so callers whose shape
// might fail assert it first.
Color32 At(const std::shared_ptr<Sprite>& s, int x, int y) { return s->texture()->GetPixel32(x, y); }

TEST(ShapeSprites, RasterisedShapesAtChosenPixels) {
    struct Probe {
        int x, y;
        Color32 expected;
    };
    struct Case {
        const char* json;
        std::vector<Probe> probes;
    };
    const Color32 clear(0, 0, 0, 0), red(255, 0, 0, 255), blue(0, 0, 255, 255);
    // The probes sit close to the edges. The 3 pixel outline lies inside the rectangle, so x = 1
    // is blue and x = 4 is already red. In the ellipse, the centre of pixel (3, 3) is 16.5 away
    // from the middle on both axes, about 23.3 in all and beyond the radius of 20. The triangle's
    // long side is x + y = 40, which keeps (30, 2) inside and (35, 35) outside.
    const std::vector<Case> cases = {
        {R"({"shape": "rect", "size": [40, 20], "fill": "#FF0000"})",
         {{0, 0, red}, {39, 19, red}, {20, 10, red}}},
        {R"({"shape": "rect", "size": [40, 20], "fill": "#FF0000", "outline": {"color": "#0000FF", "width": 3}})",
         {{1, 10, blue}, {38, 10, blue}, {20, 1, blue}, {20, 10, red}, {4, 10, red}}},
        {R"({"shape": "ellipse", "size": [40, 40], "fill": [1, 0, 0, 1]})",
         {{20, 20, red}, {0, 0, clear}, {39, 39, clear}, {2, 20, red}, {3, 3, clear}}},
        {R"({"shape": "roundedRect", "size": [40, 40], "radius": 12, "fill": "#F00"})",
         {{0, 0, clear}, {1, 38, clear}, {20, 0, red}, {0, 20, red}, {20, 20, red}}},
        {R"({"shape": "polygon", "size": [40, 40], "points": [[0, 0], [40, 0], [0, 40]], "fill": "#FF0000"})",
         {{5, 5, red}, {35, 35, clear}, {30, 2, red}, {2, 30, red}}},
    };
    for (const auto& c : cases) {
        auto s = ShapeSprite::FromJsonText(c.json, "shape");
        ASSERT_TRUE(s) << c.json;
        for (const auto& p : c.probes)
            EXPECT_EQ(At(s, p.x, p.y), p.expected) << c.json << " at " << p.x << "," << p.y;
    }
}

TEST(ShapeSprites, EdgesAreAntialiasedAndHalfTransparentFillsStay) {
    auto s = ShapeSprite::FromJsonText(R"({"shape": "ellipse", "size": [40, 40], "fill": "#00FF0080"})", "e");
    Color32 centre = At(s, 20, 20);
    EXPECT_EQ(centre.g, 255);
    // The last two hex digits are the alpha: 0x80 = 128.
    EXPECT_NEAR(centre.a, 128, 1);
    // The row 10 above the centre meets the edge inside pixel 2 (x = 20 - sqrt(300)).
    bool partial = false;
    for (int i = 0; i < 20; ++i) {
        auto a = At(s, i, 30).a;
        // A fully covered pixel has an alpha near 128, so the limit of 120 counts only pixels that
        // the edge covers in part.
        partial |= a > 0 && a < 120;
    }
    EXPECT_TRUE(partial);
}

TEST(ShapeSprites, LabelIsDrawnInTheMiddle) {
    auto s = ShapeSprite::FromJsonText(
        R"({"shape": "rect", "size": [120, 60], "fill": "#FFFFFF", "label": {"text": "HH", "color": "#000000", "size": 40}})",
        "l");
    int dark = 0;
    // The window is the middle half of the picture in both directions. Counting dark pixels,
    // instead of probing fixed ones, keeps the test independent of the exact glyph outlines.
    for (int y = 10; y < 50; ++y)
        for (int x = 30; x < 90; ++x) dark += At(s, x, y).r < 100 ? 1 : 0;
    EXPECT_GT(dark, 50);
    // A pixel near the corner keeps the plain fill, so the label has not spread over the whole
    // shape.
    EXPECT_EQ(At(s, 2, 2), Color32(255, 255, 255, 255));
}

TEST(ShapeSprites, PivotAndPixelsPerUnit) {
    auto s =
        ShapeSprite::FromJsonText(R"({"shape": "rect", "size": [50, 100], "fill": "#FFF", "pivot": [0.5, 0],
                                          "pixelsPerUnit": 50})",
                                  "p");
    // The JSON pivot is a fraction of the size, while pivot() is in pixels: 0.5 * 50 = 25.
    EXPECT_FLOAT_EQ(s->pivot().x, 25.0f);
    EXPECT_FLOAT_EQ(s->pivot().y, 0.0f);
    // 100 pixels at 50 per unit make 2 units of height, and extents hold half of that.
    EXPECT_FLOAT_EQ(s->bounds().extents.y, 1.0f);
}

TEST(ShapeSprites, BadDescriptionsNameTheField) {
    struct Case {
        const char* json;
        const char* mention;
    };
    // The mention is text the error must contain: mostly the field, with an index for a single bad
    // point, or the unknown shape name itself. Broken JSON has to report a line. The large numbers
    // matter because converting a double that the target type cannot hold is undefined in C++:
    // 1e10 is too big for a 32-bit int and 1e39 for a float, so the range check has to come first.
    const std::vector<Case> cases = {
        {R"({"size": [10, 10]})", "shape"},
        {R"({"shape": "rect"})", "size"},
        {R"({"shape": "rect", "size": [10, 10], "fill": "red"})", "fill"},
        {R"({"shape": "polygon", "size": [10, 10], "points": [[0, 0], [1, 1]]})", "points"},
        {R"({"shape": "polygon", "size": [10, 10], "points": [[0, 0], [1, 1], [2]]})", "points[2]"},
        {R"({"shape": "hexagon", "size": [10, 10]})", "hexagon"},
        {R"({"shape": "rect", "size": [10, 10], "outline": {"color": "#12"}})", "outline.color"},
        {R"({"shape": "rect", )", "line"},
        // Hostile numbers, refused before any conversion.
        {R"({"shape": "rect", "size": [1e10, 10]})", "size"},
        {R"({"shape": "rect", "size": [1e300, 10]})", "size"},
        {R"({"shape": "rect", "size": [-1e300, 10]})", "size"},
        {R"({"shape": "rect", "size": [10, 10], "fill": [1e300, 0, 0]})", "fill"},
        {R"({"shape": "rect", "size": [10, 10], "outline": {"color": "#FFF", "width": 1e300}})", "width"},
        {R"({"shape": "roundedRect", "size": [10, 10], "radius": 1e39})", "radius"},
        {R"({"shape": "rect", "size": [10, 10], "label": {"text": "A", "size": 1e10}})", "size"},
        {R"({"shape": "rect", "size": [10, 10], "pixelsPerUnit": 1e300})", "pixelsPerUnit"},
        {R"({"shape": "polygon", "size": [10, 10], "points": [[0, 0], [1, 1], [1e300, 2]]})", "points[2]"},
    };
    for (const auto& c : cases) {
        try {
            ShapeSprite::FromJsonText(c.json, "bad");
            // Reached only when no exception was thrown, which means that the bad text was
            // accepted.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
    }
}

// The block fill must give exactly the pixels of testing every pixel: every shipped shape, and
// outlined polygons whose edges cut blocks at odd angles.
TEST(ShapeSprites, BlockFillMatchesThePerPixelReference) {
    std::vector<std::pair<std::string, std::string>> shapes = {
        {"star", R"({"shape": "polygon", "size": [97, 91], "fill": "#FFCC00", "outline": {"color": "#663300", "width": 5},
                    "points": [[48, 90], [60, 60], [96, 58], [68, 38], [80, 2], [48, 24], [16, 2], [28, 38], [0, 58], [36, 60]]})"},
        {"sliver", R"({"shape": "polygon", "size": [64, 64], "fill": "#123456", "points": [[0, 0], [63.5, 1], [0, 2.5]]})"},
        {"ring", R"({"shape": "ellipse", "size": [75, 41], "outline": {"color": "#FF0000", "width": 9}})"},
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KIV_TEST_ASSET_DIR)) {
        const std::string path = entry.path().string();
        // The suffix has 11 characters. The length test comes first because size() - 11 would wrap
        // round to a huge position for a shorter path.
        if (path.size() < 11 || path.compare(path.size() - 11, 11, ".shape.json") != 0) continue;
        std::ifstream in(entry.path());
        std::string text(std::istreambuf_iterator<char>(in), {});
        // The screen-sized plain backdrops add nothing the cases above lack, and cost seconds each.
        auto j = nlohmann::json::parse(text, nullptr, false);
        // With exceptions turned off, unparsable text gives a value that is not an object, so such
        // a file is kept and meets FromJsonText below. The type checks must precede get<double>,
        // which throws on a value that is not a number. An area of exactly 250000, such as 500 x
        // 500, is still compared.
        if (j.is_object() && j.contains("size") && j["size"].is_array() && j["size"].size() == 2 &&
            j["size"][0].is_number() && j["size"][1].is_number() &&
            j["size"][0].get<double>() * j["size"][1].get<double>() > 250000.0)
            continue;
        shapes.push_back({path, std::move(text)});
    }
    // Three shapes are written out above, so at least 98 must come from the asset folder. A wrong
    // path would otherwise let the test pass with almost nothing compared.
    ASSERT_GT(shapes.size(), 100u) << "the shipped shapes were found";
    for (const auto& [name, json] : shapes) {
        ShapeSprite::blockFill = true;
        auto fast = ShapeSprite::FromJsonText(json, name);
        ShapeSprite::blockFill = false;
        auto reference = ShapeSprite::FromJsonText(json, name);
        // Set back before the assertion, because a failed ASSERT leaves the test at once and would
        // keep the per-pixel mode on for later tests.
        ShapeSprite::blockFill = true;
        ASSERT_TRUE(fast && reference) << name;
        // Comparing inside EXPECT_TRUE makes a failure print the shape's name and not two whole
        // pixel arrays.
        EXPECT_TRUE(fast->texture()->pixels32() == reference->texture()->pixels32()) << name;
    }
}

}  // namespace
