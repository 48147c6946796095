/*
 * Builds interface elements through static factory functions and checks the resulting objects,
 * rectangles and callbacks. Most tests start from a fixed panel on a simple canvas, add one kind
 * of element and read its anchors, sizes, colours and texts. The toggle and the button are also
 * tapped at their screen centre, so input runs through the event system to the callback. Each test
 * makes its own world first, and rectangles are measured after a forced canvas update. The last
 * test drives the debug channels through a toggle built the same way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CanvasConstructor.h"
#include "core/KIVDebugExtensions.h"
#include "core/ServiceContainer.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using engine::RectTransform;
using engine::Vector2;
using KIV::CanvasConstructor;

namespace {

// Tells a reused object from a second one with the same name, as with the single EventSystem
// below.
int CountNamed(const std::string& name) {
    int n = 0;
    for (engine::GameObject* go : engine::AllGameObjects(true))
        if (go->name() == name) ++n;
    return n;
}

// The cast is unchecked, so pass only components whose object carries a RectTransform.
RectTransform* RT(engine::Component* c) { return static_cast<RectTransform*>(c->transform()); }

// The screen-pixel centre of a rectangle on an overlay canvas.
Vector2 Centre(RectTransform* rt) {
    // Positions are worked out by the canvas update; without it the corners could still describe
    // the layout before the latest size change.
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 50) and (300,
    // 150) give (200, 100).
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

// A fixed 400 x 300 panel in the middle of a simple canvas.
RectTransform* Panel() {
    RectTransform* canvas = CanvasConstructor::CreateSimpleCanvas();
    RectTransform* panel = nullptr;
    // All four anchors at 0.5 pin the panel to the middle of the canvas, so 400 x 300 is its own
    // size and does not stretch with the parent.
    CanvasConstructor::AddObject("Panel", canvas, panel, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 400, 300}, 0.5f,
                                 0.5f);
    return panel;
}

// Each call makes a new canvas, but the second call finds the EventSystem of the first and reuses
// it.
TEST(CanvasConstructorTest, SimpleCanvasTwiceMakesTwoCanvasesAndOneEventSystem) {
    engine::TestWorld world;
    RectTransform* a = CanvasConstructor::CreateSimpleCanvas();
    RectTransform* b = CanvasConstructor::CreateSimpleCanvas();
    EXPECT_NE(a, b);
    EXPECT_EQ(CountNamed("SimpleCanvas"), 2);
    EXPECT_EQ(CountNamed("EventSystem"), 1);
    ASSERT_NE(engine::EventSystem::current(), nullptr);
    auto* canvas = a->GetComponent<engine::Canvas>();
    EXPECT_EQ(canvas->renderMode, engine::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->sortingOrder(), -500);
    auto* scaler = a->GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode, engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->screenMatchMode, engine::CanvasScaler::ScreenMatchMode::Expand);
    EXPECT_EQ(scaler->referenceResolution.x, 700);
    EXPECT_EQ(scaler->referenceResolution.y, 700);
    EXPECT_NE(a->GetComponent<engine::GraphicRaycaster>(), nullptr);
}

// Anchors from 0 to 1 with a size delta of 0 make the window as large as its parent, hence the
// width of 400. Without a parent the window goes under the canvas of the service container.
TEST(CanvasConstructorTest, WindowRootFillsItsParentOrTheServiceCanvas) {
    engine::TestWorld world;
    RectTransform* panel = Panel();
    CanvasConstructor window("Window", panel);
    ASSERT_TRUE(window.baseTran);
    EXPECT_EQ(window.baseObject->name(), "Window");
    EXPECT_EQ(window.baseTran->parent(), panel);
    EXPECT_EQ(window.baseTran->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(window.baseTran->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(window.baseTran->sizeDelta(), Vector2(0, 0));
    EXPECT_FLOAT_EQ(window.baseTran->rect().width, 400);

    CanvasConstructor service("ServiceWindow");
    EXPECT_EQ(service.baseTran->parent(), KIV::ServiceContainer::existingCanvas());
}

// The line is 40 high and starts 25 below the top edge of the panel, so its bottom edge lies at 25
// + 40 = 65.
TEST(CanvasConstructorTest, TextLineHangsBelowTheTopAcrossTheFullWidth) {
    engine::TestWorld world;
    RectTransform* panel = Panel();
    engine::Text* text = CanvasConstructor::AddText("Build 1.0", panel, 40, 25);
    EXPECT_EQ(text->gameObject()->name(), "Text");
    EXPECT_EQ(text->text(), "Build 1.0");
    EXPECT_TRUE(text->resizeTextForBestFit);
    EXPECT_EQ(text->alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(text->color(), (engine::Color{0, 0, 0, 1}));
    EXPECT_EQ(text->font(), CanvasConstructor::defaultFont());
    ASSERT_NE(CanvasConstructor::defaultFont(), nullptr);

    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 p[4], t[4];
    panel->GetWorldCorners(p);
    RT(text)->GetWorldCorners(t);
    // World corners include the canvas scale, while 25 and 65 are in panel units, so the offsets
    // are multiplied by the panel's scale before they are compared.
    const float scale = panel->lossyScale().x;
    EXPECT_NEAR(t[1].y, p[1].y - 25 * scale, 1e-3);  // top edge
    EXPECT_NEAR(t[0].y, p[1].y - 65 * scale, 1e-3);  // bottom edge
    EXPECT_NEAR(t[0].x, p[0].x, 1e-3);
    EXPECT_NEAR(t[2].x, p[2].x, 1e-3);
}

// The flag image fills the left half while the toggle is on and the right half while it is off,
// and changes colour with it. The starting state is painted without a call to the handler.
TEST(CanvasConstructorTest, ToggleShowsItsStateAndCallsBackOnlyOnChanges) {
    engine::TestWorld world;
    RectTransform* panel = Panel();
    std::vector<bool> heard;
    engine::Toggle* toggle =
        CanvasConstructor::AddToggle(panel, "Sound", true,
                                     KIV::Handler<void(CanvasConstructor::ChangeToggle*, bool)>(
                                         [&](CanvasConstructor::ChangeToggle* painter, bool on) {
                                             EXPECT_NE(painter, nullptr);
                                             heard.push_back(on);
                                         }));
    // The size is set by hand so that the toggle has a known area around the point tapped below.
    RT(toggle)->SetSizeDelta({200, 60});
    EXPECT_EQ(toggle->gameObject()->name(), "Toggle");
    EXPECT_TRUE(toggle->isOn());
    engine::Transform* flagTran = toggle->transform()->Find("Flag");
    ASSERT_NE(flagTran, nullptr);
    auto* flagRt = static_cast<RectTransform*>(flagTran);
    auto* flag = flagTran->GetComponent<engine::Image>();
    EXPECT_EQ(toggle->targetGraphic.get(), flag);
    EXPECT_EQ(flagRt->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(flagRt->anchorMax(), Vector2(0.5f, 1));
    // Colours are compared as Color32, the 8-bit form in which the constants are compared, and not
    // as floats.
    EXPECT_EQ(engine::Color32(flag->color()), CanvasConstructor::kFlagOnColor);
    EXPECT_EQ(engine::Color32(toggle->GetComponent<engine::Image>()->color()),
              CanvasConstructor::kButtonColor);
    EXPECT_EQ(toggle->GetComponentInChildren<engine::Text>()->text(), "Sound");
    // Building the toggle with a starting value of true must not count as a change.
    EXPECT_TRUE(heard.empty());

    world.Step();
    // The tap takes the way of real input instead of setting the state, so it also shows that the
    // toggle can be hit at its centre.
    world.TapScreen(Centre(RT(toggle)));
    world.Step(2);
    EXPECT_FALSE(toggle->isOn());
    // One tap gives exactly one call, with the new state.
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(flagRt->anchorMin(), Vector2(0.5f, 0));
    EXPECT_EQ(flagRt->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(engine::Color32(flag->color()), CanvasConstructor::kFlagOffColor);
}

// The label is stretched over the whole button, so the tap at the centre lands on the label as
// well. The single click shows that the label does not keep the click from the button.
TEST(CanvasConstructorTest, ButtonClickReachesTheCallback) {
    engine::TestWorld world;
    RectTransform* panel = Panel();
    int clicks = 0;
    // The callback holds a reference to a local counter, so the button must not be clicked after
    // this test has ended.
    engine::Button* button = CanvasConstructor::AddButton(panel, "Close", [&] { ++clicks; });
    RT(button)->SetSizeDelta({160, 50});
    EXPECT_EQ(button->gameObject()->name(), "Button");
    EXPECT_EQ(engine::Color32(button->GetComponent<engine::Image>()->color()),
              CanvasConstructor::kButtonColor);
    engine::Text* label = button->GetComponentInChildren<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Close");
    EXPECT_EQ(RT(label)->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(RT(label)->anchorMax(), Vector2(1, 1));
    world.Step();
    world.TapScreen(Centre(RT(button)));
    world.Step(2);
    EXPECT_EQ(clicks, 1);
}

// Checks the layout rows, the scroll view and the input field by their properties, without any
// input.
TEST(CanvasConstructorTest, RowsViewsAndFieldsAreBuiltAsDescribed) {
    engine::TestWorld world;
    RectTransform* panel = Panel();

    // The row is 50 high and 120 below the top. With the pivot at the top edge, the position (0,
    // -120) is where that edge lies, and the width delta of 0 takes over the full width of the
    // panel.
    engine::HorizontalLayoutGroup* row = CanvasConstructor::AddHorizontal(panel, 50, 120);
    EXPECT_EQ(row->gameObject()->name(), "Horizontal");
    EXPECT_FLOAT_EQ(row->spacing, 10);
    EXPECT_EQ(row->padding.left, 5);
    EXPECT_EQ(row->padding.right, 5);
    EXPECT_EQ(row->padding.top, 5);
    EXPECT_EQ(row->padding.bottom, 5);
    EXPECT_EQ(RT(row)->pivot(), Vector2(0.5f, 1));
    EXPECT_EQ(RT(row)->anchorMin(), Vector2(0, 1));
    EXPECT_EQ(RT(row)->anchoredPosition(), Vector2(0, -120));
    EXPECT_EQ(RT(row)->sizeDelta(), Vector2(0, 50));
    EXPECT_EQ(CanvasConstructor::AddVertical(panel)->gameObject()->name(), "Vertical");

    RectTransform* view = nullptr;
    // The content is returned and the view comes back through the last argument. New elements
    // belong under the content, since that is the part that scrolls.
    RectTransform* content = CanvasConstructor::AddRectView(panel, 900, view);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->gameObject()->name(), "RectView");
    EXPECT_EQ(content->gameObject()->name(), "Content");
    EXPECT_EQ(content->parent(), view);
    EXPECT_EQ(view->pivot(), Vector2(0.5f, 1));
    EXPECT_EQ(content->pivot(), Vector2(0.5f, 1));
    // Both vertical anchors are 1, so the height is exactly 900. The horizontal anchors span 0 to
    // 1, so the width follows the view.
    EXPECT_EQ(content->sizeDelta(), Vector2(0, 900));
    EXPECT_EQ(content->anchorMin(), Vector2(0, 1));
    EXPECT_EQ(content->anchorMax(), Vector2(1, 1));
    auto* scroll = view->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontal);
    EXPECT_TRUE(scroll->vertical);
    // The view is its own viewport, and the mask on it cuts off what reaches beyond its rectangle.
    EXPECT_EQ(scroll->viewport.get(), view);
    EXPECT_EQ(scroll->content.get(), content);
    EXPECT_NE(view->GetComponent<engine::Mask>(), nullptr);
    engine::Color tint = view->GetComponent<engine::Image>()->color();
    EXPECT_FLOAT_EQ(tint.a, 0.3f);
    EXPECT_FLOAT_EQ(tint.r, 0.8f);

    engine::InputField* field = CanvasConstructor::AddInputField(panel);
    EXPECT_EQ(field->gameObject()->name(), "InputField");
    ASSERT_TRUE(field->textComponent);
    // With rich text off, typed markup stays visible as plain characters.
    EXPECT_FALSE(field->textComponent->supportRichText);
    EXPECT_EQ(field->textComponent->transform()->parent(), field->transform());

    // A missing parent makes a root object.
    engine::GameObject* loose =
        CanvasConstructor::AddObject("Loose", nullptr, {0, 0, 1, 1}, {0, 0, 0, 0}, 0.5f, 0.5f);
    EXPECT_EQ(loose->transform()->parent(), nullptr);
}

TEST(CanvasConstructorTest, DebugToggleSwitchesEveryChannel) {
    engine::TestWorld world;
    // The overrides are static, so leftovers are cleared first. One channel is then switched off
    // before the toggle is built, and the toggle starts as off.
    KIV::KIVDebugExtensions::ResetOverrides();
    KIV::KIVDebugExtensions::SetEnabled(KIV::KIVDebug::ADS, false);
    RectTransform* panel = Panel();
    KIV::KIVDebugExtensions::AddDebugToggleToHiddenMenu(panel);
    auto* toggle = panel->GetComponentInChildren<engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggle->GetComponentInChildren<engine::Text>()->text(), "Debug KIV");
    // Setting the state in code reaches the same callback as a tap. Afterwards the override of
    // every channel is 1, and after switching off it is 0.
    toggle->SetIsOn(true);
    for (KIV::KIVDebug ch : KIV::KIVDebugExtensions::kChannels)
        EXPECT_EQ(KIV::KIVDebugExtensions::GetOverride(ch), 1);
    toggle->SetIsOn(false);
    for (KIV::KIVDebug ch : KIV::KIVDebugExtensions::kChannels)
        EXPECT_EQ(KIV::KIVDebugExtensions::GetOverride(ch), 0);
}

}  // namespace
