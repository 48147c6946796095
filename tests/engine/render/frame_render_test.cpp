/*
 * Renders whole frames and checks single pixels, covering sprites, lines, text, camera
 * post-processing, overlay passes, visibility and screenshots. The fixture supplies a fresh world
 * and a black-backed main camera; a test adds its objects, calls CaptureFrame and looks up colours
 * by world position or by pixel. World lookups assume the default 1280 by 720 frame and that
 * camera at the origin. Visibility and screenshots are driven by Step instead of a capture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ShapeSprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// World point -> pixel of a 1280x720 frame under a size-5 camera at the origin.
Color32 PixelAtWorld(const FrameImage& img, float wx, float wy) {
    // Ten units fill 720 rows, so a unit is 72 pixels, and y grows upward from row 0. World (-5.8,
    // 0.8) is (222.4, 417.6) and is cut to pixel (222, 417).
    int x = static_cast<int>(640 + wx * 72), y = static_cast<int>(360 + wy * 72);
    return img.at(x, y);
}

// Alpha is not compared. The tolerance leaves room for rounding in blending and filtering.
bool Near(Color32 a, Color32 b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string Str(Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

TEST(DemoScene, OneFrameAtKnownPixels) {
    TestWorld world;
    ASSERT_TRUE(world.LoadScene("Demo"));
    world.Step();
    FrameImage img = Graphics::CaptureFrame();
    // The probes below are converted for exactly this size, so another one must stop the test
    // here.
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    struct Probe {
        const char* what;
        float wx, wy;
        Color32 expected;
    };
    const Color32 sky(140, 204, 242, 255), red(0xE5, 0x39, 0x35, 255), green(0x43, 0xA0, 0x47, 255),
        blue(0x1E, 0x88, 0xE5, 255), ground(0x7C, 0xC3, 0x6E, 255);
    const std::vector<Probe> probes = {
        {"sky", -7.0f, 1.5f, sky},
        {"red alone", -5.8f, 0.8f, red},
        {"green (order 1) over red (order 0)", -4.4f, 0.8f, green},
        {"green alone", -3.2f, 0.8f, green},
        {"blue on the UI layer over both despite order -5", -4.5f, -0.5f, blue},
        {"ground", -7.0f, -4.0f, ground},
    };
    for (const auto& p : probes) {
        Color32 c = PixelAtWorld(img, p.wx, p.wy);
        EXPECT_TRUE(Near(c, p.expected)) << p.what << ": " << Str(c) << " expected " << Str(p.expected);
    }
    EXPECT_EQ(world.errorCount(), 0u);
}

// The world is a member and so exists before SetUp creates the camera. The camera keeps its
// default size of 5, which PixelAtWorld relies on.
struct FrameFixture : ::testing::Test {
    TestWorld world;
    Camera* cam = nullptr;
    void SetUp() override {
        GameObject* c = GameObject::Create("Cam");
        c->SetTag("MainCamera");
        c->transform()->SetPosition({0, 0, -10});
        cam = c->AddComponent<Camera>();
        cam->SetBackgroundColor(Color(0, 0, 0, 1));
    }
    // Makes a square one unit wide, centred on pos: 72 pixels of the frame, reaching 0.5 units to
    // each side.
    SpriteRenderer* Square(const char* name, Vector3 pos, const char* colour, int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->SetSprite(ShapeSprite::FromJsonText(
            std::string(R"({"shape": "rect", "size": [100, 100], "fill": ")") + colour + "\"}", name));
        sr->SetSortingOrder(order);
        return sr;
    }
};

TEST_F(FrameFixture, TintFlipRotationAndAlphaBlend) {
    auto* sr = Square("white", {0, 0, 0}, "#FFFFFF");
    sr->SetColor(Color(1, 0, 0, 0.5f));
    FrameImage img = Graphics::CaptureFrame();
    Color32 c = PixelAtWorld(img, 0, 0);
    // Half of 255 over black is 127.5.
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_NEAR(c.g, 0, 3);

    sr->SetColor(Color::white());
    sr->transform()->SetRotation(Quaternion::Euler(0, 0, 45));
    img = Graphics::CaptureFrame();
    // The corner is 0.5 * sqrt(2), about 0.707, from the centre, so 0.65 straight up is inside.
    // The point (0.45, 0.45) is about 0.636 out on a diagonal where the turned square now ends at
    // 0.5.
    EXPECT_TRUE(Near(PixelAtWorld(img, 0, 0.65f), Color32(255, 255, 255, 255)));  // a corner now points up
    EXPECT_TRUE(Near(PixelAtWorld(img, 0.45f, 0.45f), Color32(0, 0, 0, 255)));    // the old corner is empty
}

TEST_F(FrameFixture, CameraPostProcessChangesThePixels) {
    Square("white", {0, 0, 0}, "#FFFFFF");
    int calls = 0;
    // Inverts the camera's image in place. The point at (4, 4) is bare background, so its change
    // to white shows that the callback gets the whole image and not just the sprite.
    cam->AddPostProcess([&](CameraImage& image) {
        ++calls;
        for (auto& p : image.pixels) p = Color32(255 - p.r, 255 - p.g, 255 - p.b, 255);
    });
    FrameImage img = Graphics::CaptureFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Near(PixelAtWorld(img, 0, 0), Color32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(PixelAtWorld(img, 4, 4), Color32(255, 255, 255, 255)));
}

TEST_F(FrameFixture, OverlayPassesDrawAfterCamerasInOrderWithClipping) {
    Square("white", {0, 0, 0}, "#FFFFFF");
    std::vector<int> order;
    // Added before the pass numbered 10, so the recorded order shows that the number decides and
    // not the order of adding.
    Graphics::AddOverlayPass(20, [&](RenderContext& ctx) {
        order.push_back(20);
        // The rectangle below covers the frame but shows just in x 600 to 620 and y 300 to 320.
        // The sprite spans 604 to 676 by 324 to 396, clear of that area, so its centre stays
        // white.
        ctx.PushClipRect({600, 300, 20, 20});
        ctx.DrawRect(Rect(0, 0, 1280, 720), Color(0, 0, 1, 1));
        // Matches the push, so the clip ends with this rectangle.
        ctx.PopClipRect();
    });
    Graphics::AddOverlayPass(10, [&](RenderContext& ctx) {
        order.push_back(10);
        ctx.DrawRect(Rect(0, 0, 100, 100), Color(0, 1, 0, 1));
    });
    FrameImage img = Graphics::CaptureFrame();
    EXPECT_EQ(order, (std::vector<int>{10, 20}));
    EXPECT_TRUE(Near(img.at(50, 50), Color32(0, 255, 0, 255)));
    EXPECT_TRUE(Near(img.at(610, 310), Color32(0, 0, 255, 255)));      // inside the clip
    EXPECT_TRUE(Near(img.at(640, 360), Color32(255, 255, 255, 255)));  // outside it: the sprite
}

TEST_F(FrameFixture, VisibilityFollowsTheCameraViewWithoutDrawing) {
    auto* in = Square("in", {0, 0, 0}, "#FFFFFF");
    auto* out = Square("out", {30, 0, 0}, "#FFFFFF");
    // No frame is captured in this test; the step alone has to update the flags. The view reaches
    // about 8.9 units to either side, so x = 30 is outside until the camera moves there.
    world.Step();
    EXPECT_TRUE(in->isVisible());
    EXPECT_FALSE(out->isVisible());
    cam->transform()->SetPosition({30, 0, -10});
    world.Step();
    EXPECT_FALSE(in->isVisible());
    EXPECT_TRUE(out->isVisible());
    out->SetEnabled(false);
    world.Step();
    EXPECT_FALSE(out->isVisible());
}

TEST_F(FrameFixture, ScreenshotOfTheRequestedFrame) {
    Square("white", {0, 0, 0}, "#FFFFFF");
    auto file = world.dataDir() / "shot.png";
    Graphics::RequestScreenshot(file.string(), 3);
    // Frame 3 was asked for, so two steps must leave no file and the third must write it.
    world.Step(2);
    EXPECT_FALSE(std::filesystem::exists(file));
    world.Step();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(Graphics::screenshotDone());
}

TEST_F(FrameFixture, LineRendererPointsAndDrawing) {
    GameObject* go = GameObject::Create("Line");
    go->transform()->SetPosition({1, 0, 0});
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {-3, 0, 0});
    line->SetPosition(1, {3, 0, 0});
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = Color(1, 0, 0, 1);
    line->endColor = Color(0, 0, 1, 1);
    // Starts the error count from zero for the refused call below.
    world.log().Clear();
    // With two points the valid indices are 0 and 1.
    line->SetPosition(2, {9, 9, 0});  // out of range: refused with an error
    EXPECT_EQ(world.errorCount(), 1u);
    // Reading past the end gives a zero vector. It comes after the count above, so anything it
    // logs is not included there.
    EXPECT_EQ(line->GetPosition(5), Vector3(0, 0, 0));

    FrameImage img = Graphics::CaptureFrame();
    // The points are in world space at first, so the object's x = 1 does not shift them. Both
    // samples are 0.1 inside an end, under 2 percent of the 6-unit length, so the end colour
    // dominates.
    Color32 left = PixelAtWorld(img, -2.9f, 0), right = PixelAtWorld(img, 2.9f, 0);
    EXPECT_GT(left.r, 200);
    EXPECT_GT(right.b, 200);
    EXPECT_TRUE(Near(PixelAtWorld(img, 0, 0.5f), Color32(0, 0, 0, 255)));  // half width is 0.25

    line->useWorldSpace = false;  // now relative to the object at x = 1
    img = Graphics::CaptureFrame();
    // The line now runs from -2 to 4: -2.9 is bare background and 3.9 is close to the blue end.
    EXPECT_TRUE(Near(PixelAtWorld(img, -2.9f, 0), Color32(0, 0, 0, 255)));
    EXPECT_GT(PixelAtWorld(img, 3.9f, 0).b, 200);
}

TEST_F(FrameFixture, TextMeshDrawsItsColourAtItsAnchor) {
    GameObject* go = GameObject::Create("Label");
    auto* tm = go->AddComponent<TextMesh>();
    tm->SetText("HHHH");
    tm->SetFontSize(40);
    tm->SetCharacterSize(0.1f);
    // The text must grow up and to the right from the object's position, pixel (640, 360).
    tm->SetAnchor(TextAnchor::LowerLeft);
    tm->SetColor(Color(1, 1, 0, 1));
    FrameImage img = Graphics::CaptureFrame();
    int yellow = 0, leftOfOrigin = 0;
    for (int y = 360; y < 420; ++y)
        for (int x = 560; x < 760; ++x) {
            // The wide tolerance also accepts smoothed glyph edges.
            bool hit = Near(img.at(x, y), Color32(255, 255, 0, 255), 40);
            yellow += hit;
            // Two pixels of slack to the left of 640 for edge smoothing.
            leftOfOrigin += hit && x < 638;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_EQ(leftOfOrigin, 0);
}

}  // namespace

// Texture coordinates a float's hair outside 0..1 (as fills and transforms
// produce) still draw the triangles; SDL alone rejects the whole batch.
TEST_F(FrameFixture, TexturedTrianglesDrawWithCoordinatesJustOutsideTheTexture) {
    // One flat colour, so the result does not depend on which texel is hit. It outlives the loop
    // because the passes use a raw pointer to it.
    auto tex = std::make_shared<Texture2D>(4, 4);
    tex->Fill(Color32(0, 255, 0, 255));
    tex->Apply();
    // Floats just above 1 are about 1.2e-7 apart, so 1 + 1e-6 stays distinct from 1.
    const float lo = -1e-6f, hi = 1.0f + 1e-6f;
    struct Case {
        const char* name;
        Vector2 uv[3];
    };
    const Case cases[] = {{"in range", {{0, 0}, {1, 0}, {0, 1}}},
                          {"u above one", {{0, 0}, {hi, 0}, {0, 1}}},
                          {"v below zero", {{0, lo}, {1, lo}, {0, 1}}},
                          {"both ends", {{lo, lo}, {hi, 0}, {0, hi}}}};
    for (const Case& c : cases) {
        int pass = Graphics::AddOverlayPass(0, [&](RenderContext& ctx) {
            // The long side is the line x + y = 400. Pixel (150, 150) adds up to 300 and is
            // inside; (290, 290) adds up to 580 and is outside.
            std::vector<RenderContext::Vertex> v = {{{100, 100}, Color::white(), c.uv[0]},
                                                    {{300, 100}, Color::white(), c.uv[1]},
                                                    {{100, 300}, Color::white(), c.uv[2]}};
            ctx.DrawTriangles(tex.get(), v, {0, 1, 2});
        });
        FrameImage img = Graphics::CaptureFrame();
        EXPECT_TRUE(Near(img.at(150, 150), Color32(0, 255, 0, 255)))
            << c.name << ": " << Str(img.at(150, 150));
        EXPECT_TRUE(Near(img.at(290, 290), Color32(0, 0, 0, 255))) << c.name << ": outside the triangle";
        // The pass holds a reference to this case, so it has to go before the next one; left in
        // place it would also draw its triangle into the later frames.
        Graphics::RemoveOverlayPass(pass);
    }
    EXPECT_EQ(world.errorCount(), 0u);
}
