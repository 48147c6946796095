/*
 * Renders small UI scenes through a test world, captures them as 1280x720 frames and compares
 * single pixels or pixel counts with expected colours. The canvases fill the screen with their
 * origin at its centre, so a UI offset (x, y) lands on pixel (640 + x, 360 + y), with image rows
 * counted from the bottom. Each scene is built first, then stepped, and only then captured. The
 * debug GUI test also feeds taps in and reads the results back through variables that its drawer
 * updates.
 */
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/resources/Resources.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DebugGUI.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
// Allows 3 steps of difference per channel to absorb blending and rounding, and ignores alpha.
bool Near(Color32 c, int r, int g, int b) {
    return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
}
}  // namespace

TEST(UIRender, PanelAtKnownPixels) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas", 0);
    // Covers x 440 to 840 and y 260 to 460 in the captured frame; the sample points below are
    // derived from these edges.
    Image* panel = uitest::MakeImage("Panel", canvas->transform(), {0, 0}, {400, 200});
    panel->SetColor({1, 0, 0, 1});
    Image* half = uitest::MakeImage("Half", panel->transform(), {150, 0}, {100, 100});
    half->SetColor({0, 0, 1, 1});
    // At alpha 0.5 the blue contributes 127.5 and the red beneath keeps 127.5, hence the expected
    // (128, 0, 127).
    half->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // Clipped by the panel's mask: only the part inside the panel shows.
    panel->gameObject()->AddComponent<Mask>();
    Image* fill = uitest::MakeImage("Fill", panel->transform(), {-150, 0}, {100, 100});
    fill->SetColor({0, 1, 0, 1});
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    // The fill spans x 440 to 540, so an amount of 0.5 leaves green only up to 490. The samples at
    // 450 and 530 fall on either side of that edge.
    fill->SetFillAmount(0.5f);
    // Order 5 puts this canvas above the first one, whose order is 0. Its square covers y 430 to
    // 470 and so overlaps the top of the panel.
    Canvas* top = uitest::MakeCanvas("Top", 5);
    Image* over = uitest::MakeImage("Over", top->transform(), {0, 90}, {40, 40});
    over->SetColor({1, 1, 1, 1});
    // Stretched along the panel's bottom edge, 5 px up and 40 px tall, which gives y 265 to 305;
    // the yellow scan stays inside that band.
    RectTransform* labelRt =
        uitest::MakeRect("Label", panel->transform(), {0, 0}, {1, 0}, {0, 5}, {0, 40}, {0.5f, 0});
    auto* label = labelRt->gameObject()->AddComponent<Text>();
    label->SetText("<b>OK</b>");
    label->fontSize = 30;
    label->alignment = TextAnchor::MiddleCenter;
    label->SetColor({1, 1, 0, 1});
    world.Step();

    FrameImage img = Graphics::CaptureFrame(1280, 720);
    ASSERT_EQ(img.width, 1280);
    EXPECT_TRUE(Near(img.at(640, 400), 255, 0, 0)) << "panel";
    EXPECT_TRUE(Near(img.at(100, 100), 0, 0, 0)) << "outside every canvas";
    EXPECT_TRUE(Near(img.at(790, 360), 128, 0, 127)) << "half-transparent blue over red";
    EXPECT_TRUE(Near(img.at(640 + 230, 360), 0, 0, 0)) << "clipped by the mask";
    EXPECT_TRUE(Near(img.at(640 - 190, 360), 0, 255, 0)) << "left half of the fill";
    EXPECT_TRUE(Near(img.at(640 - 110, 360), 255, 0, 0)) << "unfilled half shows the panel";
    EXPECT_TRUE(Near(img.at(640, 450), 255, 255, 255)) << "the higher canvas draws on top";
    // Counts pixels instead of sampling one, because the exact glyph shapes depend on the font.
    // Smoothed edge pixels mix with the red and fall outside the tolerance.
    int yellow = 0;
    for (int y = 265; y < 300; ++y)
        for (int x = 600; x < 680; ++x) yellow += Near(img.at(x, y), 255, 255, 0) ? 1 : 0;
    EXPECT_GT(yellow, 30) << "the label's glyphs";
}

// Debug GUI rectangles measure y down from the top of the screen, while taps and captured pixels
// measure it up from the bottom, hence the 720 - y conversions. The canvas has a very high order
// and an image larger than the screen, so green at the button's place can only come from the GUI.
TEST(UIRender, DebugGUIDrawsOverCanvasesAndAnswersClicks) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas", 32766);
    Image* cover = uitest::MakeImage("Cover", canvas->transform(), {0, 0}, {2000, 2000});
    cover->SetColor({0, 0, 1, 1});
    int clicks = 0;
    float slider = 0;
    bool on = false;
    GUIStyle style = DebugGUI::buttonStyle();
    style.background = {0, 1, 0, 1};
    style.fontSize = 20;
    // The widgets keep no value here themselves: the toggle and slider take the current value and
    // return the new one, which must be stored back. The lambda refers to the locals above, so
    // they have to outlive every step that runs it.
    DebugGUI::AddDrawer([&] {
        if (DebugGUI::Button(Rect(10, 10, 100, 40), "Go", style)) ++clicks;
        on = DebugGUI::Toggle(Rect(10, 60, 100, 40), on, on ? "Hide" : "Show");
        slider = DebugGUI::HorizontalSlider(Rect(200, 10, 312, 20), slider, 0, 6);
    });
    world.Step();
    FrameImage img = Graphics::CaptureFrame(1280, 720);
    // GUI point (15, 15) is just inside the button's corner, clear of its caption.
    EXPECT_TRUE(Near(img.at(15, 720 - 15), 0, 255, 0)) << "button over the top canvas";
    EXPECT_TRUE(Near(img.at(600, 300), 0, 0, 255));

    world.TapScreen({50, 720 - 30});
    world.Step();
    EXPECT_EQ(clicks, 1);
    world.TapScreen({50, 720 - 80});
    world.Step();
    EXPECT_TRUE(on);
    // The tap is 310 px into a 312 px slider. Plain proportion would give about 5.96, so the exact
    // 6 relies on the maximum being reached slightly before the right edge.
    world.TapScreen({510, 720 - 20});
    world.Step();
    EXPECT_FLOAT_EQ(slider, 6);
}

TEST(UIRender, RadialFillSweepsFromTheOrigin) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas", 0);
    Image* dial = uitest::MakeImage("Dial", canvas->transform(), {0, 0}, {200, 200});
    dial->SetColor({1, 1, 1, 1});
    dial->type = Image::Type::Filled;
    dial->fillMethod = Image::FillMethod::Radial360;
    dial->fillOrigin = 2;  // top
    dial->fillClockwise = true;
    // A quarter turn clockwise from the top covers exactly the upper right quadrant; the samples
    // sit 60 px from the centre on both axes, well inside a 200 px dial.
    dial->SetFillAmount(0.25f);
    auto tex = std::make_shared<Texture2D>(8, 8);
    tex->Fill(Color32{255, 255, 255, 255});
    tex->Apply();
    dial->SetSprite(Sprite::Create(tex, Rect(0, 0, 8, 8)));
    world.Step();
    FrameImage img = Graphics::CaptureFrame(1280, 720);
    EXPECT_TRUE(Near(img.at(640 + 60, 360 + 60), 255, 255, 255)) << "upper-right quarter filled";
    EXPECT_TRUE(Near(img.at(640 - 60, 360 + 60), 0, 0, 0)) << "upper-left quarter empty";
    EXPECT_TRUE(Near(img.at(640 + 60, 360 - 60), 0, 0, 0)) << "lower-right quarter empty";
}

TEST(UIRender, RadialFillOfAShapeSprite) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas", 0);
    Image* dial = uitest::MakeImage("Dial", canvas->transform(), {0, 0}, {200, 200});
    dial->SetSprite(Resources::Load<Sprite>("UIDemo/Knob"));
    ASSERT_NE(dial->sprite(), nullptr);
    dial->type = Image::Type::Filled;
    dial->fillMethod = Image::FillMethod::Radial360;
    // Origin and direction keep their defaults here: the sweep starts at the bottom and runs
    // clockwise through lower left, upper left and upper right, leaving the lower right empty.
    dial->SetFillAmount(0.75f);
    world.Step();
    FrameImage img = Graphics::CaptureFrame(1280, 720);
    EXPECT_TRUE(Near(img.at(640 - 40, 360 - 40), 255, 255, 255)) << "filled part of the knob";
    EXPECT_TRUE(Near(img.at(640 + 40, 360 - 40), 0, 0, 0)) << "the last quarter (bottom right) is empty";
}

// Textured triangles must not vanish when float noise pushes a texture
// coordinate a hair outside 0..1 (the software renderer rejects the whole
// batch then). A 64×64 sprite filled radially at sizes around its own.
TEST(UIRender, RadialFillOfATextureDrawsAtEverySize) {
    auto tex = std::make_shared<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tex->SetPixel32(x, y, x < 32 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
    tex->Apply();
    struct Case {
        int size;
        int origin;
        float amount;
    };
    // Sizes lie below, at and above the texture's 64 px, some of them odd, to vary the texture
    // coordinates that the fill computes.
    const Case cases[] = {{40, 0, 0.75f}, {60, 0, 0.75f}, {63, 0, 0.75f}, {64, 0, 0.75f}, {100, 0, 0.75f},
                          {60, 2, 0.5f},  {63, 1, 0.9f},  {61, 3, 0.6f},  {37, 0, 0.99f}, {127, 2, 0.3f}};
    for (const Case& c : cases) {
        TestWorld world;
        Canvas* canvas = uitest::MakeCanvas("Canvas", 0);
        Image* dial = uitest::MakeImage("Dial", canvas->transform(), {0, 0}, {float(c.size), float(c.size)});
        dial->SetSprite(Sprite::Create(tex, Rect(0, 0, 64, 64)));
        dial->type = Image::Type::Filled;
        dial->fillMethod = Image::FillMethod::Radial360;
        dial->fillOrigin = c.origin;
        dial->SetFillAmount(c.amount);
        world.Step();
        FrameImage img = Graphics::CaptureFrame(1280, 720);
        SCOPED_TRACE(testing::Message() << "size " << c.size << " origin " << c.origin);
        int lit = 0, red = 0, blue = 0;
        // Integer halving makes odd sizes scan one row and column less: 37 gives 36 x 36 = 1296 of
        // 1369 pixels. With amount 0.99 that is a share of about 0.94, still within the 0.08
        // tolerance.
        for (int y = 360 - c.size / 2; y < 360 + c.size / 2; ++y)
            for (int x = 640 - c.size / 2; x < 640 + c.size / 2; ++x) {
                Color32 p = img.at(x, y);
                if (p.r > 0 || p.g > 0 || p.b > 0) ++lit;
                red += Near(p, 255, 0, 0) ? 1 : 0;
                blue += Near(p, 0, 0, 255) ? 1 : 0;
            }
        const float area = float(c.size) * c.size;
        EXPECT_NEAR(lit / area, c.amount, 0.08f);
        // The remaining fifth leaves room for pixels blended at the red and blue seam and along
        // the fill's edges.
        EXPECT_GT(red + blue, lit * 0.8f) << "the sprite's own colours";
        // The sprite's left half is red, its right half blue. Fills from the
        // bottom by three quarters or more cover the whole left half and the
        // upper right quarter.
        if (c.origin == 0 && c.amount >= 0.75f) {
            // A quarter of the size away from the centre on both axes is the middle of a quadrant,
            // far from the seam and the outline.
            const int d = c.size / 4;
            EXPECT_TRUE(Near(img.at(640 - d, 360 + d), 255, 0, 0)) << "upper left red";
            EXPECT_TRUE(Near(img.at(640 - d, 360 - d), 255, 0, 0)) << "lower left red";
            EXPECT_TRUE(Near(img.at(640 + d, 360 + d), 0, 0, 255)) << "upper right blue";
        }
    }
}
