// Swipe directions and distance, the swipe filter, and the fast-tap meter.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/FastTapsAction.h"
#include "gameplay/input/SwipeAction.h"
#include "tests/gameplay/GestureFixture.h"

using namespace AInput;
using namespace gesture_test;
using Direction = SwipeAction::Direction;

namespace {

// Eight directions stand 45 degrees apart and the nearest one wins. 200 is 20 degrees from Left
// and 25 from DownLeft, so it is Left; 210 is 15 from DownLeft. Angles below zero give the same
// result as their positive turn: -135 equals 225, which is DownLeft.
TEST(Swipe, DirectionsByAngle) {
    struct Case {
        float angle;
        Direction expected;
    };
    const std::vector<Case> cases = {
        {0, Direction::Right},       {22.5f, Direction::Right},  // a tie goes to the one listed first
        {22.6f, Direction::UpRight}, {90, Direction::Up},        {-90, Direction::Down},
        {270, Direction::Down},      {337.6f, Direction::Right}, // Right also stands at 360
        {-22.4f, Direction::Right},  {180, Direction::Left},     {-135, Direction::DownLeft},
        {200, Direction::Left},     {210, Direction::DownLeft},  {315, Direction::DownRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(SwipeAction::GetDirection(c.angle), c.expected);
    }
    // The vector overload reads only the direction, so a length of 3 makes no difference. (-1, 1)
    // points at 135 degrees, which is UpLeft.
    EXPECT_EQ(SwipeAction::GetDirection(engine::Vector2{0, -3}), Direction::Down);
    EXPECT_EQ(SwipeAction::GetDirection(engine::Vector2{-1, 1}), Direction::UpLeft);
}

// Turns each swipe callback into a line of text, so a test can compare both the events and their
// order. The callbacks hold a pointer to this log, so it must outlive the swipe; the tests declare
// it first.
struct SwipeLog {
    std::vector<std::string> lines;
    std::shared_ptr<SwipeAction> Make(std::shared_ptr<BaseInfo> filter = {}, std::vector<Direction> correct = {},
                                      std::vector<Direction> wrong = {}) {
        // Directions are logged as their enum number; in the expected lines "0" is Right.
        auto name = [](Direction d) { return std::to_string(static_cast<int>(d)); };
        return std::make_shared<SwipeAction>(
            [this] { lines.push_back("started"); }, nullptr,
            [this](engine::Collider2D* c) { lines.push_back("on " + c->gameObject()->name()); },
            [this](engine::Collider2D* c) { lines.push_back("off " + c->gameObject()->name()); },
            [this] { lines.push_back("stopped"); },
            [this, name](Direction d) { lines.push_back("correct " + name(d)); },
            [this, name](Direction d) { lines.push_back("wrong " + name(d)); },
            [this, name](Direction d) { lines.push_back("finished " + name(d)); }, 4.0f, std::move(filter),
            std::move(correct), std::move(wrong));
    }
};

// A straight stroke from (-2, 0) by `length` world units to the right, in 8 frames, then released.
void Stroke(engine::TestWorld& world, float length, float dy = 0) {
    world.DragScreen(Screen({-2, 0}), Screen({-2 + length, dy}), 8);
    world.Step();
}

// The swipe is built with a minimum of 4 world units. A stroke of 3.9 still starts and stops but
// reports no direction, while 4.05 adds "finished" and then "correct", both after "stopped".
TEST(Swipe, DistanceDecidesWhetherADirectionIsReported) {
    struct Case {
        float length;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {3.9f, {"started", "stopped"}},
        {4.05f, {"started", "stopped", "finished 0", "correct 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        engine::TestWorld world(Options());
        MakeCamera();
        SwipeLog log;
        auto swipe = log.Make({}, {Direction::Right});
        AInputMain::SetAction(swipe);
        world.Step();
        Stroke(world, c.length);
        EXPECT_EQ(log.lines, c.expected);
        EXPECT_FALSE(swipe->isSwiping());
    }
}

// Right stands in both lists, and the wrong list takes precedence: "finished" is followed by
// "wrong" with no "correct" line.
TEST(Swipe, ADirectionListedAsBothIsWrongOnly) {
    engine::TestWorld world(Options());
    MakeCamera();
    SwipeLog log;
    auto swipe = log.Make({}, {Direction::Up, Direction::Right}, {Direction::Right});
    AInputMain::SetAction(swipe);
    world.Step();
    Stroke(world, 5);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"started", "stopped", "finished 0", "wrong 0"}));
}

TEST(Swipe, TheFilterStopsAStrokeThatLeavesTheCorrectColliders) {
    struct Case {
        const char* what;
        // Dough is 2 high and so reaches from y -1 to 1. A start at y 3 misses it, and the stroke
        // ends without a direction.
        engine::Vector2 from;
        std::vector<std::string> expected;
    };
    // "Dough" spans x -3..3 at y 0; "Knife" lies over it at x 1.5 (and z -1).
    const std::vector<Case> cases = {
        {"starts on nothing", {-2, 3}, {"started", "stopped"}},
        // Frames at x -2, -1.25, -0.5, 0.25, 1, then 1.75 on the knife.
        {"runs into the wrong collider", {-2, 0}, {"started", "on Dough", "on Dough", "on Dough", "on Dough", "on Dough",
                                                    "off Knife", "on Dough", "stopped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::TestWorld world(Options());
        MakeCamera();
        MakeBox("Dough", {0, 0, 0}, {6, 2});
        // The knife covers x 1.5 to 2, so the frame at 1.75 hits it. Its z of -1 puts it ahead of
        // Dough in the query, which is why "off Knife" is logged before the "on Dough" of the same
        // frame.
        MakeBox("Knife", {1.75f, 0, -1}, {0.5f, 2});
        SwipeLog log;
        auto swipe = log.Make(std::make_shared<FullNamesInfo>(std::vector<std::string>{"Dough"},
                                                              std::vector<std::string>{"Knife"}),
                              {Direction::Right});
        AInputMain::SetAction(swipe);
        world.Step();
        // Six steps of 0.75 make 4.5 units, more than the minimum of 4. The missing "finished"
        // line therefore comes from the filter and not from a short stroke. The last point, x 2.5,
        // is on Dough again but adds no line, because the swipe has already stopped.
        world.DragScreen(Screen(c.from), Screen(c.from + engine::Vector2{4.5f, 0}), 6);
        world.Step();
        EXPECT_EQ(log.lines, c.expected);
    }
}

// Counts the taps, fills and falls to the minimum that a meter reports. As with the swipe log, the
// callbacks point into this object, so it has to outlive the action.
struct Meter {
    int taps = 0, full = 0, empty = 0;
    std::shared_ptr<FastTapsAction> Make(engine::Collider2D* target, float perTap = 0.3f, bool decreasable = true,
                                         float max = 1.0f) {
        // The meter runs from 0 to `max`, gains `perTap` for a tap on the target and loses 0.35
        // per second while it drains.
        return std::make_shared<FastTapsAction>(
            std::make_shared<CollidersInfo>(target, nullptr), [this](engine::Collider2D*) { ++taps; },
            [this] { ++empty; }, [this] { ++full; }, perTap, 0.35f, 0.0f, max, true, decreasable);
    }
};

// Each gap of 8 frames drains about 0.047, so the taps bring the meter to 0.3, 0.553, 0.807 and
// then 1.06. The fourth passes the maximum, which fills the meter and caps it at 1.
TEST(FastTaps, FourQuickTapsFillTheMeterOnceAndItStaysFull) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* drum = MakeBox("Drum", {0, 0, 0});
    Meter m;
    auto meter = m.Make(drum);
    AInputMain::SetAction(meter);
    world.Step();
    for (int i = 0; i < 4; ++i) {
        world.TapScreen(Screen({0, 0}));
        world.Step(8);  // 0.13 s between taps
    }
    EXPECT_EQ(m.taps, 4);
    EXPECT_EQ(m.full, 1);
    EXPECT_FLOAT_EQ(meter->progress, 1.0f);
    EXPECT_FALSE(meter->isProgressDecreasing);
    world.TapScreen(Screen({0, 0}));
    // Half a second of drain would take off 0.175, so an unchanged 1.0 shows that the full meter
    // has stopped draining.
    world.Step(30);
    EXPECT_EQ(m.taps, 4);  // full: taps no longer count, nothing drains
    EXPECT_FLOAT_EQ(meter->progress, 1.0f);
}

TEST(FastTaps, TheMeterDrainsToTheMinimumBetweenTaps) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* drum = MakeBox("Drum", {0, 0, 0});
    Meter m;
    auto meter = m.Make(drum);
    AInputMain::SetAction(meter);
    world.Step();
    world.TapScreen(Screen({3, 3}));  // beside the drum: nothing
    world.Step();
    EXPECT_EQ(m.taps, 0);
    EXPECT_FALSE(meter->isProgressDecreasing);
    world.TapScreen(Screen({0, 0}));
    world.Step();
    EXPECT_NEAR(meter->progress, 0.3f - 0.35f / 60, 1e-5f);  // the drain starts in the frame of the tap
    // At 0.35 per second a level of 0.3 is gone in about 0.86 s, so one second is enough. The
    // level is held at exactly 0 and the empty callback fires once, not in each later frame.
    world.StepSeconds(1.0);
    EXPECT_EQ(m.empty, 1);
    EXPECT_EQ(meter->progress, 0.0f);
    EXPECT_FALSE(meter->isProgressDecreasing);
}

TEST(FastTaps, ATapExactlyOnTheMaximumDoesNotCompleteAndAPausedGameStopsTheDrain) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* drum = MakeBox("Drum", {0, 0, 0});
    Meter m;
    auto meter = m.Make(drum, 0.5f);
    AInputMain::SetAction(meter);
    world.Step();
    // With the drain halted the two taps of 0.5 add up to exactly 1.0, a sum that floats hold
    // without rounding. Completion needs a level above the maximum, so `full` stays 0 and the
    // drain flag stays set.
    engine::Time::SetTimeScale(0);  // game time stands: no drain
    world.TapScreen(Screen({0, 0}));
    world.Step(3);
    world.TapScreen(Screen({0, 0}));
    world.Step(3);
    EXPECT_EQ(meter->progress, 1.0f);
    EXPECT_EQ(m.full, 0);
    EXPECT_TRUE(meter->isProgressDecreasing);
    engine::Time::SetTimeScale(1);
    // Six frames take off 0.035, leaving about 0.965.
    world.Step(6);
    EXPECT_LT(meter->progress, 1.0f);  // the drain goes on
    EXPECT_EQ(m.full, 0);
}

TEST(FastTaps, ConstructionChecks) {
    engine::TestWorld world(Options());
    auto info = std::make_shared<NamePartInfo>("x", "");
    // A minimum equal to the maximum leaves the meter no range, and the constructor throws.
    EXPECT_THROW(FastTapsAction(info, {}, {}, {}, 0.3f, 0.35f, 1.0f, 1.0f), std::invalid_argument);
    // An empty-meter callback on a meter that can't drain is only logged; the object is still
    // built and starts at its minimum.
    FastTapsAction neverDrains(info, {}, [] {}, {}, 0.3f, 0.35f, 0.0f, 1.0f, true, false);
    EXPECT_TRUE(world.log().Contains("OnProgressFallenToMin action is being listened, but progress isn't decreasable."));
    EXPECT_EQ(neverDrains.progress, 0.0f);
}

TEST(FastTaps, WithoutDrainTheMeterNeverFallsToTheMinimum) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* drum = MakeBox("Drum", {0, 0, 0});
    Meter m;
    auto meter = m.Make(drum, 0.3f, false);
    AInputMain::SetAction(meter);
    world.Step();
    world.TapScreen(Screen({0, 0}));
    // Three seconds of drain would remove 1.05, far more than the 0.3 in the meter.
    world.StepSeconds(3.0);
    EXPECT_FLOAT_EQ(meter->progress, 0.3f);
    EXPECT_EQ(m.empty, 0);
}

}  // namespace
