/*
 * Exercises Texture2D as a pixel store and as a PNG and JPEG codec, then the sprites built on it.
 * Pixels go in through the setters or Fill, through an encoder and back through LoadImage,
 * FromBytes or Decode, and are compared with what was put in. Failures show up as false or null
 * results. Where errors are counted, a TestWorld is created first to collect them.
 */
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Reading and writing treat coordinates outside the texture differently: a read is clamped to the
// nearest edge pixel, a write is dropped. Were the write at (4, 0) clamped too, it would overwrite
// the red pixel at (3, 0).
TEST(Texture2DPixels, SetGetClampAndIgnoreOutside) {
    Texture2D t(4, 3);
    EXPECT_EQ(t.GetPixel32(0, 0), Color32(0, 0, 0, 0));
    t.SetPixel32(1, 2, Color32(10, 20, 30, 40));
    t.SetPixel(3, 0, Color(1, 0, 0, 1));
    t.SetPixel32(4, 0, Color32(255, 255, 255, 255));   // outside: ignored
    t.SetPixel32(-1, 1, Color32(255, 255, 255, 255));  // outside: ignored
    struct Case {
        int x, y;
        Color32 expected;
    };
    const std::vector<Case> cases = {
        {1, 2, {10, 20, 30, 40}}, {3, 0, {255, 0, 0, 255}}, {9, -5, {255, 0, 0, 255}},  // clamped to (3, 0)
        {1, 9, {10, 20, 30, 40}},                                                       // clamped to (1, 2)
        {0, 1, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(t.GetPixel32(c.x, c.y), c.expected) << c.x << "," << c.y;
    // The index is y * width + x, here 2 * 4 + 1 = 9.
    EXPECT_EQ(t.GetPixels32()[2 * 4 + 1], Color32(10, 20, 30, 40));  // rows bottom first

    auto v0 = t.version();
    t.Apply();
    EXPECT_GT(t.version(), v0);
}

TEST(Texture2DPixels, SetPixelsOfTheWrongSizeIsRefused) {
    TestWorld world;
    Texture2D t(2, 2);
    // Three colours for four pixels: the whole call is refused, so even the first pixel stays
    // clear.
    t.SetPixels32(std::vector<Color32>(3, Color32(1, 2, 3, 4)));
    EXPECT_EQ(t.GetPixel32(0, 0), Color32(0, 0, 0, 0));
    EXPECT_EQ(world.errorCount(), 1u);
}

TEST(Texture2DCodec, PngRoundTripKeepsEveryPixel) {
    Texture2D t(5, 4);
    // The factors give each pixel its own colour and stay within a byte: at most 4 * 50 = 200 and
    // 3 * 60 = 180, with alpha going down to 255 - 160 = 95. A swapped row, column or channel
    // would therefore show.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            t.SetPixel32(x, y, Color32(x * 50, y * 60, 200, static_cast<std::uint8_t>(255 - x * 40)));
    auto png = t.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    // Starts without a size and has to take 5 x 4 from the image.
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(png));
    ASSERT_EQ(back.width(), 5);
    ASSERT_EQ(back.height(), 4);
    EXPECT_EQ(back.GetPixels32(), t.GetPixels32());
}

TEST(Texture2DCodec, JpegEncodesAndDecodesApproximately) {
    Texture2D t(16, 16);
    // JPEG is lossy, so one flat colour is used and each channel may be off by 6.
    t.Fill(Color32(200, 100, 50, 255));
    auto jpg = t.EncodeToJPG(90);
    ASSERT_GT(jpg.size(), 2u);
    // A JPEG stream begins with the bytes FF D8.
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
    auto back = Texture2D::FromBytes(jpg);
    ASSERT_TRUE(back);
    Color32 p = back->GetPixel32(8, 8);
    EXPECT_NEAR(p.r, 200, 6);
    EXPECT_NEAR(p.g, 100, 6);
    EXPECT_NEAR(p.b, 50, 6);
}

TEST(Texture2DCodec, UndecodableBytesReportFailureAndKeepTheTexture) {
    TestWorld world;
    Texture2D t(2, 2);
    t.Fill(Color32(9, 9, 9, 9));
    EXPECT_FALSE(t.LoadImage({'n', 'o', 'p', 'e'}));
    EXPECT_FALSE(t.LoadImage({}));
    // A failed load must leave both size and pixels as they were. The two bad inputs, one of them
    // empty, log one error each.
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.GetPixel32(1, 1), Color32(9, 9, 9, 9));
    EXPECT_EQ(world.errorCount(), 2u);
    EXPECT_EQ(Texture2D::FromBytes({1, 2, 3}), nullptr);
}

TEST(Texture2DCodec, HostileHeadersAreRefusedBeforeDecoding) {
    TestWorld world;
    Texture2D small(2, 2);
    small.Fill(Color32(1, 2, 3, 255));
    const std::vector<std::uint8_t> png = small.EncodeToPNG();
    ASSERT_GT(png.size(), 24u);
    // Copies a valid PNG and overwrites its size. After the 8 byte signature and the 8 bytes of
    // chunk length and type, the width is at bytes 16 to 19 and the height at 20 to 23, highest
    // byte first: 100000 becomes 00 01 86 A0. The pixel data stays that of a 2 x 2 image, so the
    // refusal has to come from the header.
    auto withSize = [&](std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint8_t> b = png;
        for (int i = 0; i < 4; ++i) {
            b[16 + i] = std::uint8_t(w >> (24 - 8 * i));
            b[20 + i] = std::uint8_t(h >> (24 - 8 * i));
        }
        return b;
    };
    std::vector<std::uint8_t> layered = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3,
                                         0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 8, 0, 3};
    std::vector<std::uint8_t> bmp = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0};
    // A JPEG whose frame header says 0 × 0.
    std::vector<std::uint8_t> jpegNoSize = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 0, 0, 0, 1, 1, 0x11, 0};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* mention;
    };
    // Three reasons are told apart: the wrong format, a size that is too large, and a size that is
    // zero or cannot be read. 2^31 is one more than a signed 32-bit int can hold.
    const std::vector<Case> cases = {
        {"a layered-image header", layered, "not a PNG or JPEG"},
        {"a bitmap", bmp, "not a PNG or JPEG"},
        {"a PNG of 100000 x 100000", withSize(100000, 100000), "too large"},
        {"a PNG of 2^31 x 1", withSize(0x80000000u, 1), "too large"},
        {"a PNG 0 wide", withSize(0, 2), "no image size"},
        {"a PNG 0 high", withSize(2, 0), "no image size"},
        {"a PNG cut after its signature", std::vector<std::uint8_t>(png.begin(), png.begin() + 8), "no image size"},
        {"a JPEG of 0 x 0", jpegNoSize, "no image size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Texture2D::Decode(c.bytes, &error), nullptr);
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    }
    // The unchanged PNG still decodes, which shows that the refusals come from the edited headers.
    // The error pointer may be null.
    auto back = Texture2D::Decode(png, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPixel32(1, 1), Color32(1, 2, 3, 255));
}

TEST(SpriteResources, MissingOrUnreadableSpriteIsNullWithOneError) {
    struct Case {
        const char* path;
        const char* mention;
    };
    const std::vector<Case> cases = {
        {"Sprites/Nothing", "Sprites/Nothing"},
        {"Sprites/NotAnImage", "NotAnImage.png"},
        {"Sprites/BadShape", "star"},
    };
    for (const auto& c : cases) {
        // A new world for each path keeps the error counts apart. Both asset roots are set before
        // it is built.
        WorldOptions o;
        o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/render", KIV_TEST_ASSET_DIR};
        TestWorld world(o);
        EXPECT_EQ(Resources::Load<Sprite>(c.path), nullptr) << c.path;
        auto errors = world.errors();
        // The message is built only on failure, when there may be no error or several, hence the
        // size checks before indexing.
        ASSERT_EQ(errors.size(), 1u) << c.path << ": " << (errors.empty() ? "" : errors[0]) << " | "
                                     << (errors.size() > 1 ? errors[1] : "");
        EXPECT_NE(errors[0].find(c.mention), std::string::npos) << errors[0];
    }
}

TEST(SpriteGeometry, BoundsFollowRectPivotAndPixelsPerUnit) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    // The pivot is 0.25 * 200 = 50 pixels from the left. At 50 pixels per unit the sprite reaches
    // 1 unit to the left and 150 / 50 = 3 to the right, and it rises 100 / 50 = 2 above the pivot.
    auto s = Sprite::Create(tex, Rect(0, 0, 200, 100), {0.25f, 0.0f}, 50);
    ASSERT_TRUE(s);
    Bounds b = s->bounds();
    EXPECT_NEAR(b.center.x - b.extents.x, -1.0f, 1e-5f);
    EXPECT_NEAR(b.center.x + b.extents.x, 3.0f, 1e-5f);
    EXPECT_NEAR(b.center.y - b.extents.y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.center.y + b.extents.y, 2.0f, 1e-5f);
    TestWorld world;
    // The rectangle would end at x = 150 + 100 = 250 in a texture 200 wide.
    EXPECT_EQ(Sprite::Create(tex, Rect(150, 0, 100, 100)), nullptr);  // leaves the texture
    EXPECT_EQ(world.errorCount(), 1u);
}

}  // namespace
