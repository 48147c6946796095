/*
 * Tests the in-game overlay that collects errors, shows the frame rate, counts fullscreen adverts
 * and scales time. Each test that needs the overlay adds it as a component in a fresh world, then
 * drives it through the log, the advert switch, the pointer or direct calls, and reads its public
 * fields. Destruction, pointer input and dragging take effect over frames, so those tests call
 * Step before checking.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/AdsInterop.h"
#include "core/ServiceContainer.h"
#include "core/TestHelper.h"
#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"

using TestHelper = KIV::HiddenInformation::TestHelper;

namespace {

TEST(TestOverlayTest, OnlyErrorsAssertionsAndExceptionsAreCapturedWithThreeStackLines) {
    engine::TestWorld world;
    auto* helper = KIV::ServiceContainer::AddComponent<TestHelper>();
    engine::Log::Info("info");
    engine::Log::Warning("warn");
    EXPECT_EQ(helper->errorsCount, 0);
    engine::Log::Error("broken");
    engine::Log::Assert("assert");
    // The blank stack line is skipped and doesn't use up one of the three places, so a, b and c
    // are kept and d is dropped.
    engine::Log::Exception("thrown", "a\n\nb\nc\nd\n");
    EXPECT_EQ(helper->errorsCount, 3);
    std::string log = helper->errorsList.str();
    EXPECT_NE(log.find("-- thrown\n > a\n > b\n > c\n\n"), std::string::npos);
    EXPECT_EQ(log.find(" > d"), std::string::npos);
    EXPECT_EQ(log.find("warn"), std::string::npos);
    // Long lines count their wrapped extra lines.
    const int before = helper->additionalLine;
    // A message of twice the line limit plus one character needs three rows, so two extra rows are
    // counted.
    engine::Log::Error(std::string(static_cast<std::size_t>(helper->maxLogLineCount) * 2 + 1, 'x'));
    EXPECT_EQ(helper->additionalLine, before + 2);
    // Gone with the component: no more capture.
    engine::Destroy(helper);
    world.Step();
    engine::Log::Error("after");
}

// The slider is cut down to a whole number, halved and capped at 3: 5.5 becomes 5 and gives 2.5,
// while 9 would give 4.5 and stays at 3.
TEST(TestOverlayTest, SliderMapsToHalfStepsUpToThree) {
    struct Case {
        float slider, scale;
    };
    for (Case c : {Case{0, 0}, Case{1.0f, 0.5f}, Case{1.9f, 0.5f}, Case{2, 1}, Case{5.5f, 2.5f}, Case{6, 3}, Case{9, 3}})
        EXPECT_FLOAT_EQ(TestHelper::SliderToTimeScale(c.slider), c.scale) << c.slider;
}

// The rate is one over the frame time: 0.025 s is 40 and shown in orange, 0.1 s is 10 and red,
// 0.02 s is 50 and has no colour tag.
TEST(TestOverlayTest, FrameRateColoursAndAZeroFrameTime) {
    engine::TestWorld world;
    auto* helper = KIV::ServiceContainer::AddComponent<TestHelper>();
    helper->Measure(0.025f);
    EXPECT_EQ(helper->lastFPS, 40);
    EXPECT_NE(helper->totalSystemInfo.find("<color=orange> FPS: 40</color>"), std::string::npos);
    helper->Measure(0.1f);
    EXPECT_NE(helper->totalSystemInfo.find("<color=red> FPS: 10</color>"), std::string::npos);
    helper->Measure(0.02f);
    EXPECT_NE(helper->totalSystemInfo.find(" FPS: 50"), std::string::npos);
    EXPECT_EQ(helper->totalSystemInfo.find("<color"), std::string::npos);
    helper->Measure(0.0f);  // no rate to tell: the last one stays
    EXPECT_EQ(helper->lastFPS, 50);
    // One over this is about 1e12, more than a 32-bit integer can hold. The stored rate must still
    // be positive.
    helper->Measure(1e-12f);
    EXPECT_GT(helper->lastFPS, 0);
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // check.
    EXPECT_EQ(helper->totalSystemInfo.rfind("Scene: <b>", 0), 0u);
    EXPECT_NE(helper->totalSystemInfo.find("\nTime: 00:"), std::string::npos);
}

// Only the switch to visible counts, so on, off, on makes two.
TEST(TestOverlayTest, FullscreenAdvertsAreCounted) {
    engine::TestWorld world;
    auto* helper = KIV::ServiceContainer::AddComponent<TestHelper>();
    KIV::ADS::Core::AdsInterop::SetIsFullscreenAdVisible(true);
    KIV::ADS::Core::AdsInterop::SetIsFullscreenAdVisible(false);
    KIV::ADS::Core::AdsInterop::SetIsFullscreenAdVisible(true);
    EXPECT_EQ(helper->interShownCount, 2);
}

// Opening the log turns the event system off so that clicks don't reach the game behind it, and
// closing turns it on again. The second half destroys the remembered system while the log counts
// as open.
TEST(TestOverlayTest, TheLogSwitchesTheEventSystemOffAndNeverRevivesADestroyedOne) {
    engine::TestWorld world;
    auto* helper = KIV::ServiceContainer::AddComponent<TestHelper>();
    engine::EventSystem* events = KIV::ServiceContainer::eventSystem();
    world.Step();
    engine::Log::Error("e");
    helper->OpenErrorsLog();
    EXPECT_FALSE(events->enabled());
    helper->CloseErrorsLog();
    EXPECT_TRUE(events->enabled());

    auto* other = engine::GameObject::Create("OtherEvents")->AddComponent<engine::EventSystem>();
    events->SetEnabled(false);
    world.Step();
    helper->eventSystem = other;
    engine::Destroy(other->gameObject());
    world.Step();
    // Set by hand instead of calling OpenErrorsLog, which would look up an event system and
    // overwrite the destroyed one under test.
    helper->openErrorsLog = true;
    helper->CloseErrorsLog();  // the remembered one is gone: nothing to switch on, no crash
    EXPECT_EQ(helper->eventSystem.get(), nullptr);
}

}  // namespace

namespace {

// The button's rectangle has y growing downward while the pointer's y grows upward, so each
// position is flipped with 720 minus y.
TEST(TestOverlayTest, TheMainButtonIsDraggedByThePointer) {
    engine::TestWorld world;
    auto* helper = KIV::ServiceContainer::AddComponent<TestHelper>();
    world.Step();
    const engine::Rect start = helper->mainBtnRect;
    const float cx = start.x + start.width / 2, cy = start.y + start.height / 2;  // y downward
    world.PointerDown({cx + 5, 720 - cy});
    world.Step();
    EXPECT_TRUE(helper->drag);
    // The press was 5 right of the centre and this point is 205 right of it, so the button moves
    // by 200 and not 205: the grip offset is kept.
    world.PointerMove({cx + 205, 720 - (cy + 100)});
    world.Step();
    EXPECT_NEAR(helper->mainBtnRect.x, start.x + 200, 0.01);
    EXPECT_NEAR(helper->mainBtnRect.y, start.y + 100, 0.01);
    world.PointerUp({cx + 205, 720 - (cy + 100)});
    world.Step();
    EXPECT_FALSE(helper->drag);
    // A press elsewhere drags nothing.
    world.PointerDown({1000, 100});
    world.Step();
    EXPECT_FALSE(helper->drag);
}

}  // namespace
