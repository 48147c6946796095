/*
 * Tests the interactive widgets mostly by simulated input: each test builds an event system, a
 * canvas and the widget, sends pointer or text events, steps the world and then reads the state.
 * Listeners record the notifications, so the tests also check which changes are reported and in
 * what order. With the canvas origin at the screen centre, a widget offset (x, y) is tapped at
 * (640 + x, 360 + y). The content rules of the input field are tested directly, without a world.
 */
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/input/Input.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;

TEST(ToggleGroupTest, ExclusiveAndSwitchOff) {
    TestWorld world;
    uitest::MakeEventSystem();
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    Toggle* t[3];
    std::vector<std::pair<int, bool>> changes;
    for (int i = 0; i < 3; ++i) {
        Image* img = uitest::MakeImage("Toggle", canvas->transform(), {-300.0f + 300 * i, 0}, {100, 100});
        t[i] = img->gameObject()->AddComponent<Toggle>();
        // Set silently, and before the listener is attached, so the recorded changes start out
        // empty.
        t[i]->SetIsOnWithoutNotify(i == 0);
        t[i]->SetGroup(group);
        t[i]->onValueChanged.AddListener([&changes, i](bool on) { changes.emplace_back(i, on); });
    }
    world.Step();
    world.TapScreen({640 + 300, 360});
    world.Step();
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_TRUE(t[2]->isOn());
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
    // The order matters: the toggle that was on reports its switch to off before the newly tapped
    // one reports on.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));

    changes.clear();
    world.TapScreen({640 + 300, 360});  // the on toggle stays on without allowSwitchOff
    world.Step();
    EXPECT_TRUE(t[2]->isOn());
    EXPECT_TRUE(changes.empty());

    // With this flag a tap on the active toggle may leave the group with none on.
    group->allowSwitchOff = true;
    world.TapScreen({640 + 300, 360});
    world.Step();
    EXPECT_FALSE(group->AnyTogglesOn());

    t[1]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t[1]->isOn());
    // The one entry comes from the tap that switched toggle 2 off; the silent change to toggle 1
    // added nothing.
    EXPECT_TRUE(changes.size() == 1) << "only the click notified";
}

TEST(InputFieldTest, ContentRulesAndLimit) {
    using CT = InputField::ContentType;
    struct Case {
        CT type;
        int limit;
        const char* typed;
        const char* expect;
    };
    // A limit of 0 means no limit. A minus survives only in front of an integer, a decimal keeps
    // just its first point, a pin keeps digits only, and the standard single-line text loses its
    // line break.
    const Case cases[] = {
        {CT::IntegerNumber, 0, "-12a3-4", "-1234"},
        {CT::IntegerNumber, 0, "5-", "5"},
        {CT::Pin, 4, "73529", "7352"},
        {CT::Pin, 0, "12.5", "125"},
        {CT::DecimalNumber, 0, "1.2.3", "1.23"},
        {CT::Alphanumeric, 0, "ab-c 1_2", "abc12"},
        {CT::Standard, 3, "hello", "hel"},
        {CT::Standard, 0, "Привет\n", "Привет"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputField::Sanitize(c.type, c.limit, c.typed), c.expect) << c.typed;
}

TEST(InputFieldTest, TypingMaskingAndEndEdit) {
    TestWorld world;
    uitest::MakeEventSystem();
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Image* img = uitest::MakeImage("Field", canvas->transform(), {0, 0}, {200, 40});
    auto* field = img->gameObject()->AddComponent<InputField>();
    RectTransform* label = uitest::MakeRect("Text", img->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    field->textComponent = label->gameObject()->AddComponent<Text>();
    field->contentType = InputField::ContentType::Pin;
    field->characterLimit = 4;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

    world.TapScreen({640, 360});
    world.Step();
    ASSERT_TRUE(field->isFocused());
    // Characters apply one by one: the "a" is rejected, "1234" reaches the limit, the backspace
    // makes room and "5" fills it, giving "1235".
    Input::InjectText("12a34\b5");
    world.Step();
    EXPECT_EQ(field->text(), "1235");
    // The label shows one star per character while text() keeps the real value.
    EXPECT_EQ(field->textComponent->text(), "****");
    Input::InjectKeyPress(KeyCode::Return);
    world.Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"1235"});

    // Leaving the field by pressing elsewhere also ends the edit.
    world.TapScreen({640, 360});
    world.Step();
    // Focusing again puts the caret at the end, so the backspace removes the "5".
    Input::InjectText("\b");
    world.Step();
    world.TapScreen({10, 10});
    world.Step();
    EXPECT_EQ(ended.back(), "123");
}

TEST(SliderTest, ClampsRoundsAndFollowsThePointer) {
    TestWorld world;
    uitest::MakeEventSystem();
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Image* bg = uitest::MakeImage("Slider", canvas->transform(), {0, 0}, {600, 20});
    auto* slider = bg->gameObject()->AddComponent<Slider>();
    RectTransform* fill = uitest::MakeRect("Fill", bg->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    slider->fillRect = fill;
    slider->SetMinValue(0);
    slider->SetMaxValue(6);
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    struct Case {
        float set;
        bool whole;
        float expect;
    };
    const Case cases[] = {
        {7.5f, false, 6}, {-1, false, 0}, {2.4f, false, 2.4f}, {2.4f, true, 2}, {2.6f, true, 3}};
    for (const Case& c : cases) {
        // The mode is set before the value so that SetValue already rounds, or doesn't, as the row
        // expects.
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expect) << c.set;
    }
    // The last case left the value at 3 of 6, so the fill's right anchor sits at half the width.
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.5f);

    seen.clear();
    // Whole numbers must be off again, or the pointer position below couldn't give 4.5.
    slider->SetWholeNumbers(false);
    // The 600 px slider starts at x 340, so 450 px along it means 450 / 600 * 6 = 4.5.
    world.PointerDown({340 + 450, 360});  // three quarters along
    world.Step();
    EXPECT_NEAR(slider->value(), 4.5f, 1e-3f);
    world.PointerMove({340 + 600, 360});
    world.Step();
    world.PointerUp({340 + 600, 360});
    world.Step();
    EXPECT_FLOAT_EQ(slider->value(), 6);
    EXPECT_FALSE(seen.empty());
    slider->SetValueWithoutNotify(1);
    // The value is now 1, but the last one reported is still the 6 from the drag.
    EXPECT_FLOAT_EQ(seen.back(), 6);
}

TEST(ScrollRectTest, NormalizedPositionDragAndScrollbar) {
    TestWorld world;
    uitest::MakeEventSystem();
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Image* view = uitest::MakeImage("View", canvas->transform(), {0, 0}, {300, 200});
    view->gameObject()->AddComponent<Mask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Without inertia the content stops where the pointer leaves it, which the exact positions
    // below depend on.
    scroll->inertia = false;
    // Anchor and pivot are both at the top, so the anchored y equals the distance scrolled down.
    RectTransform* content =
        uitest::MakeRect("Content", view->transform(), {0, 1}, {1, 1}, {0, 0}, {0, 1000}, {0.5f, 1});
    scroll->content = content;
    Image* barBg = uitest::MakeImage("Bar", canvas->transform(), {200, 0}, {20, 200});
    auto* bar = barBg->gameObject()->AddComponent<Scrollbar>();
    bar->direction = Scrollbar::Direction::BottomToTop;
    bar->handleRect = uitest::MakeRect("Handle", barBg->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    scroll->SetVerticalScrollbar(bar);
    world.Step();

    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f) << "top shown first";
    scroll->SetVerticalNormalizedPosition(0.0f);
    // The content is 1000 tall in a 200 tall view, which leaves 800 to scroll; position 0 is the
    // bottom end and 0.5 is halfway, at 400.
    EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f);
    world.Step();
    // The handle shows the visible share of the content: 200 / 1000.
    EXPECT_NEAR(bar->size(), 0.2f, 1e-4f);
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);

    // Dragging up moves the content up (towards the end), from where the drag
    // began: the first 20 px step only crossed the drag threshold.
    world.PointerDown({640, 360});
    world.Step();
    for (int y = 380; y <= 460; y += 20) {
        world.PointerMove({640, static_cast<float>(y)});
        world.Step();
    }
    world.PointerUp({640, 460});
    world.Step();
    // The drag runs from 360 to 460, but the first 20 px don't count, so 400 + 80 = 480.
    EXPECT_NEAR(content->anchoredPosition().y, 480, 1e-3f);
    // Clamped: dragging far past the end stops at the end.
    world.DragScreen({640, 300}, {640, 900}, 6);
    EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    // The scrollbar sets the position.
    bar->SetValue(1.0f);
    // Bottom to top, a bar value of 1 means the top. No step comes between, so the bar has to move
    // the content at once.
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
}
