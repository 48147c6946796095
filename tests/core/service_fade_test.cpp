/*
 * Drives ServiceFade through its static calls and checks what a caller can observe. A test builds
 * a TestWorld, requests an alpha with SetAlpha or FadeScreen, lets time pass with StepSeconds
 * where the fade is not immediate, then reads the alpha, the object's active state, the log and
 * the order of notifications. Receivers are registered by address, so the tests that add a local
 * one remove it again before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ServiceContainer.h"
#include "core/ServiceFade.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"

using KIV::Action;
using KIV::ServiceFade;

namespace {

// Writes receiver events into the same list that the tests' completion callbacks use, so one
// vector shows how events and callbacks are ordered against each other.
struct Recorder : KIV::IFadeCallbackReceiver {
    // Not owned. The list has to outlive the time the recorder stays registered.
    std::vector<std::string>* out;
    explicit Recorder(std::vector<std::string>* o) : out(o) {}
    void OnScreenBeganToGetDark() override { out->push_back("dark"); }
    void OnScreenBecameFullyVisible() override { out->push_back("visible"); }
};

// Throws from the dark event only, to show what a failing receiver does to the ones registered
// after it.
struct Thrower : KIV::IFadeCallbackReceiver {
    void OnScreenBeganToGetDark() override { throw std::runtime_error("receiver broke"); }
    void OnScreenBecameFullyVisible() override {}
};

// Looks the instance up on every call instead of keeping a pointer, because each test has its own
// world. Gives null while there is no instance.
engine::GameObject* FadeObject() { return ServiceFade::Instance() ? ServiceFade::Instance()->gameObject() : nullptr; }

TEST(ServiceFadeTest, IsMadeFromTheTemplateFirstUnderTheServiceCanvasAndStartsHidden) {
    engine::TestWorld world;
    // Setting an alpha is enough to bring the instance into being. At 0 its object exists but is
    // inactive.
    ServiceFade::SetAlpha(0.0f);
    ASSERT_NE(FadeObject(), nullptr);
    EXPECT_EQ(FadeObject()->transform()->parent(), KIV::ServiceContainer::existingCanvas());
    EXPECT_EQ(FadeObject()->transform()->GetSiblingIndex(), 0);
    EXPECT_FALSE(FadeObject()->activeSelf());
    EXPECT_EQ(ServiceFade::Instance()->children.size(), 3u);
}

// Follows one fade cut short by another. The first goes from 0 to 1 in 0.5 s, so after 0.2 s the
// alpha is about 0.4, and the bounds 0.3 and 0.6 leave room for frame rounding.
TEST(ServiceFadeTest, NewFadeInterruptsTheRunningOne) {
    engine::TestWorld world;
    std::vector<std::string> order;
    Recorder rec(&order);
    ServiceFade::AddReceiver(&rec);
    ServiceFade::FadeScreen(1.0f, 0.5f, Action([&] { order.push_back("cb"); }));
    // The dark event arrives inside the FadeScreen call, before any frame has been stepped.
    EXPECT_EQ(order, std::vector<std::string>{"dark"});
    EXPECT_TRUE(FadeObject()->activeSelf());
    world.StepSeconds(0.2);
    const float reached = ServiceFade::alpha();
    EXPECT_GT(reached, 0.3f);
    EXPECT_LT(reached, 0.6f);
    // Starting a second fade finishes off the first one within this call: its callback still runs,
    // once, and a warning is logged. A caller waiting on "cb" is therefore not left hanging.
    ServiceFade::FadeScreen(0.0f, 0.5f, Action([&] { order.push_back("cb2"); }));
    EXPECT_EQ(order, (std::vector<std::string>{"dark", "cb"}));
    EXPECT_EQ(world.log().CountContaining(
                  "ServieFade ► The current dimming operation is interrupted to start a new one.",
                  engine::LogType::Warning),
              1u);
    // The new fade takes over from the alpha already reached, without a jump to either end.
    EXPECT_NEAR(ServiceFade::alpha(), reached, 0.05f);
    // The full 0.5 s applies to the remaining distance. At the first fade's speed of 2 per second,
    // going from 0.4 to 0 would be over after 0.2 s, but here the alpha is still above 0 after
    // 0.45 s.
    world.StepSeconds(0.45);
    EXPECT_GT(ServiceFade::alpha(), 0.0f);
    world.StepSeconds(0.1);
    EXPECT_EQ(ServiceFade::alpha(), 0.0f);
    // On reaching 0 the receivers hear "visible" before the fade's own callback runs.
    EXPECT_EQ(order, (std::vector<std::string>{"dark", "cb", "visible", "cb2"}));
    EXPECT_FALSE(FadeObject()->activeSelf());
    ServiceFade::RemoveReceiver(&rec);
}

TEST(ServiceFadeTest, FadeToTheCurrentAlphaCompletesInsideTheCall) {
    engine::TestWorld world;
    ServiceFade::SetAlpha(0.5f);
    bool called = false;
    // With no distance to cover the 1 s duration is ignored: the callback runs before FadeScreen
    // returns, and the handle is invalid because no task was started.
    engine::TaskHandle h = ServiceFade::FadeScreen(0.5f, 1.0f, Action([&] { called = true; }));
    EXPECT_TRUE(called);
    EXPECT_FALSE(h.valid());
    EXPECT_FALSE(ServiceFade::fadeRunning());
}

TEST(ServiceFadeTest, RunsToItsEndWhileTheGameIsPaused) {
    engine::TestWorld world;
    // A scale of 0 stops scaled game time, so the fade can only finish if it runs on unscaled
    // time.
    engine::Time::SetTimeScale(0.0f);
    bool done = false;
    EXPECT_TRUE(ServiceFade::FadeScreen(1.0f, 0.5f, Action([&] { done = true; })).valid());
    world.StepSeconds(0.6);
    EXPECT_TRUE(done);
    EXPECT_EQ(ServiceFade::alpha(), 1.0f);
}

TEST(ServiceFadeTest, TransparentBlackMeansTheTemplateColourAndAnyOtherColourIsUsed) {
    engine::TestWorld world;
    // All four components at zero act as the marker for "use the template's colour".
    ServiceFade::FadeScreen(1.0f, 0.0f, nullptr, engine::Color(0, 0, 0, 0));
    ServiceFade* fade = ServiceFade::Instance();
    ASSERT_NE(fade, nullptr);
    const engine::Color own = fade->default_color;
    EXPECT_EQ(fade->background->color().r, own.r);
    EXPECT_EQ(fade->background->color().a, own.a);
    // Zero alpha alone is not the marker. White with alpha 0 differs in r, g and b, so it is
    // applied as given, alpha included.
    ServiceFade::FadeScreen(1.0f, 0.0f, nullptr, engine::Color(1, 1, 1, 0));
    EXPECT_EQ(fade->background->color().r, 1.0f);
    EXPECT_EQ(fade->background->color().a, 0.0f);
}

TEST(ServiceFadeTest, ZeroDurationAppliesAtOnce) {
    engine::TestWorld world;
    std::vector<std::string> order;
    Recorder rec(&order);
    ServiceFade::AddReceiver(&rec);
    int calls = 0;
    EXPECT_FALSE(ServiceFade::FadeScreen(1.0f, 0.0f, Action([&] { ++calls; })).valid());
    EXPECT_TRUE(FadeObject()->activeSelf());
    EXPECT_EQ(ServiceFade::alpha(), 1.0f);
    // 0.5 lies between the thresholds, so neither event is sent. The final order holds one "dark"
    // from the first call and one "visible" from the third.
    ServiceFade::FadeScreen(0.5f, 0.0f, Action([&] { ++calls; }));
    EXPECT_TRUE(FadeObject()->activeSelf());  // between the thresholds the object stays as it was
    // A negative duration is handled like zero.
    ServiceFade::FadeScreen(0.0f, -1.0f, Action([&] { ++calls; }));
    EXPECT_FALSE(FadeObject()->activeSelf());
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(order, (std::vector<std::string>{"dark", "visible"}));
    ServiceFade::RemoveReceiver(&rec);
}

TEST(ServiceFadeTest, WithoutTheTemplateEventsComeAtOnceByTheirOwnThresholds) {
    engine::WorldOptions o;
    // Replaces the asset roots with one fixture folder, so the FadeScreen prefab cannot be found.
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/core/world"};
    engine::TestWorld world(o);
    struct Case {
        float target;
        std::vector<std::string> events;
    };
    // The values bracket both thresholds: "dark" starts somewhere above 0.95 and no later than
    // 0.995, "visible" at 0.09 or a little higher but below 0.5. Between them the callback still
    // runs, but no event is sent.
    const std::vector<Case> cases = {
        {1.0f, {"dark"}}, {0.995f, {"dark"}}, {0.95f, {}}, {0.5f, {}}, {0.09f, {"visible"}}, {0.0f, {"visible"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::vector<std::string> order;
        Recorder rec(&order);
        ServiceFade::AddReceiver(&rec);
        bool called = false;
        EXPECT_FALSE(ServiceFade::FadeScreen(c.target, 1.0f, Action([&] { called = true; })).valid());
        EXPECT_TRUE(called);
        EXPECT_EQ(order, c.events);
        ServiceFade::RemoveReceiver(&rec);
    }
    // The prefab is looked for again on each fade, so six cases give six warnings.
    EXPECT_EQ(world.log().CountContaining("Prefab not found to path FadeScreen", engine::LogType::Warning),
              cases.size());
}

TEST(ServiceFadeTest, ReceiversAreUniqueAndAThrowingOneDoesNotStopTheOthers) {
    engine::TestWorld world;
    std::vector<std::string> order;
    Recorder rec(&order);
    Thrower bad;
    // The throwing receiver goes in first. The recorder behind it hears the event only if the
    // exception is caught for each receiver separately.
    ServiceFade::AddReceiver(&bad);
    ServiceFade::AddReceiver(&rec);
    // Adding the same receiver again has no effect, which is why the count below is 2 and not 3.
    ServiceFade::AddReceiver(&rec);
    EXPECT_EQ(ServiceFade::receivers().size(), 2u);
    EXPECT_EQ(ServiceFade::FindReceiver<Recorder>(), &rec);
    ServiceFade::CallEventBeganToGetDark();
    EXPECT_EQ(order, std::vector<std::string>{"dark"});
    EXPECT_EQ(world.log().CountContaining("ServiceFade runtime_error - receiver broke", engine::LogType::Exception),
              1u);
    ServiceFade::RemoveReceiver<Recorder>();
    EXPECT_EQ(ServiceFade::FindReceiver<Recorder>(), nullptr);
    ServiceFade::RemoveReceiver(&bad);
    EXPECT_TRUE(ServiceFade::receivers().empty());
}

TEST(ServiceFadeTest, LoadingUiFollowsShowAndHide) {
    engine::TestWorld world;
    // Makes sure the instance exists before its children are read below.
    ServiceFade::SetAlpha(0.0f);
    ServiceFade::ShowLoadingUI();
    for (auto& child : ServiceFade::Instance()->children) EXPECT_TRUE(child->activeSelf());
    ServiceFade::HideLoadingUI();
    for (auto& child : ServiceFade::Instance()->children) EXPECT_FALSE(child->activeSelf());
}

}  // namespace
