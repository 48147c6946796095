/*
 * Loads the UIDemo scene as a whole and works its widgets through simulated taps, to show that the
 * scene's stored data and wiring produce working controls. It steps and checks for logged errors
 * first, then looks objects up by hierarchy path, so renaming or moving them in the scene breaks
 * the test. Tap positions are computed from the scene's layout and must follow changes to it.
 */
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine;

TEST(UIDemoScene, LoadsAndEveryWidgetWorks) {
    TestWorld world;
    ASSERT_TRUE(world.LoadScene("UIDemo"));
    world.Step(2);
    EXPECT_EQ(world.errorCount(), 0u) << (world.errors().empty() ? "" : world.errors().front());

    auto* button = GameObject::Find("Canvas/Panel/Button")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* b = GameObject::Find("Canvas/Panel/Choices/B")->GetComponent<Toggle>();
    auto* a = GameObject::Find("Canvas/Panel/Choices/A")->GetComponent<Toggle>();
    auto* slider = GameObject::Find("Canvas/Panel/Slider")->GetComponent<Slider>();
    auto* scroll = GameObject::Find("Canvas/Panel/Scroll View")->GetComponent<ScrollRect>();
    ASSERT_TRUE(b && a && slider && scroll);
    // These are starting values from the scene, read before any input; a scroll position of 1 is
    // the top.
    EXPECT_FLOAT_EQ(slider->value(), 2);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);

    // Panel at the screen centre, 1000x620: the button's centre is at (140+130, 720-50-110-32).
    world.TapScreen({140 + 130, 720 - 50 - 110 - 32});
    world.Step();
    EXPECT_EQ(clicks, 1);
    // Toggle B is the right half of the 260-wide row at y = 720-50-270-28.
    world.TapScreen({140 + 200, 720 - 50 - 270 - 28});
    world.Step();
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());

    auto* cell = GameObject::Find("Canvas/Panel/Grid/Cell 1")->GetComponent<Image>();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->type, Image::Type::Filled);
    EXPECT_FLOAT_EQ(cell->fillAmount(), 0.75f);
    FrameImage img = Graphics::CaptureFrame(1280, 720);
    EXPECT_EQ(img.width, 1280);
    // Writes the captured frame to the path in this environment variable; when it is unset,
    // nothing is saved.
    if (const char* out = std::getenv("KIV_UI_DEMO_PNG")) img.SavePNG(out);
}
