// The harness itself: stepping, waiting, input injection and isolation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/input/Input.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

TEST(TestWorld, WaitUntilStepsFramesAndTimesOut) {
    TestWorld world;
    // The wait ends in the frame where the condition first holds, so the count is exactly 10. The
    // limit of 1 second leaves room for about 60 frames.
    EXPECT_TRUE(world.WaitUntil([] { return Time::frameCount() >= 10; }, 1.0));
    EXPECT_EQ(Time::frameCount(), 10);
    double before = Time::unscaledTimeAsDouble();
    EXPECT_FALSE(world.WaitUntil([] { return false; }, 0.5));
    // The limit is counted in unscaled game time, and since whole frames are stepped it may be off
    // by one frame.
    EXPECT_NEAR(Time::unscaledTimeAsDouble() - before, 0.5, 1.0 / 60 + 1e-6);
}

TEST(TestWorld, TapAndKeyArriveInTheNextFrame) {
    TestWorld world;
    struct Seen {
        bool down = false, up = false, key = false;
        Vector2 at;
    } seen;
    // Presses are reported for a single frame, so they are read during Update and gathered with
    // |=. Reading them after a Step could miss them.
    Engine::AddPhaseHandler(FramePhase::Update, [&] {
        seen.down |= Input::GetMouseButtonDown(0);
        seen.up |= Input::GetMouseButtonUp(0);
        seen.key |= Input::GetKeyDown(KeyCode::Escape);
        if (Input::GetMouseButtonDown(0)) seen.at = Input::pointerPosition();
    });
    world.TapScreen({100, 50});
    world.PressKey(KeyCode::Escape);
    // Injected input is queued, so nothing may show before a frame has run.
    EXPECT_FALSE(seen.down);
    world.Step();
    EXPECT_TRUE(seen.down);
    EXPECT_TRUE(seen.up) << "a press and release in one frame report both";
    EXPECT_TRUE(seen.key);
    EXPECT_EQ(seen.at, Vector2(100, 50));
}

TEST(TestWorld, DragMovesTheHeldPointer) {
    TestWorld world;
    std::vector<Vector2> held;
    Engine::AddPhaseHandler(FramePhase::Update, [&] {
        if (Input::GetMouseButton(0)) held.push_back(Input::pointerPosition());
    });
    // The drag steps frames itself, which is how the handler collects positions during the call.
    // The Step after it lets the release arrive.
    world.DragScreen({0, 0}, {100, 0}, 4);
    world.Step();
    // Asserted first because front() and back() are undefined on an empty vector.
    ASSERT_GE(held.size(), 4u);
    EXPECT_EQ(held.front(), Vector2(0, 0));
    EXPECT_EQ(held.back(), Vector2(100, 0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(TestWorld, WorldPointsNeedTheCameraHook) {
    TestWorld world;
    // No mapping from world to screen has been set yet, so the tap has no screen position and is
    // reported as one error.
    world.TapWorld({1, 1, 0});
    EXPECT_EQ(world.errorCount(), 1u);
    // A stand-alone mapping of 100 pixels to a unit, so the test needs no camera and {1, 2, 0}
    // must arrive at (100, 200).
    TestWorld::SetWorldToScreen([](Vector3 w) { return Vector2(w.x * 100, w.y * 100); });
    bool down = false;
    Vector2 at;
    Engine::AddPhaseHandler(FramePhase::Update, [&] {
        if (Input::GetMouseButtonDown(0)) down = true, at = Input::pointerPosition();
    });
    world.TapWorld({1, 2, 0});
    world.Step();
    EXPECT_TRUE(down);
    EXPECT_EQ(at, Vector2(100, 200));
}

// A path drag visits every corner in order, framesPerPoint moves per leg, and
// releases at the last point in the frame after the final move.
TEST(TestWorld, DragWorldPathFollowsEveryLeg) {
    TestWorld world;
    TestWorld::SetWorldToScreen([](Vector3 w) { return Vector2(w.x * 100, w.y * 100); });
    std::vector<Vector2> held;
    bool down = false, up = false;
    Vector2 upAt;
    Engine::AddPhaseHandler(FramePhase::Update, [&] {
        // The frame of the press is kept out of the list by the else, so the starting point (0, 0)
        // is not among the positions expected below.
        if (Input::GetMouseButtonDown(0)) down = true;
        else if (Input::GetMouseButton(0)) held.push_back(Input::pointerPosition());
        if (Input::GetMouseButtonUp(0)) up = true, upAt = Input::pointerPosition();
    });
    world.DragWorldPath({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 2);
    EXPECT_TRUE(down);
    // Three legs with two moves each give six points. The first leg, from x 0 to x 200, is split
    // into 100 and 200, and every corner is hit exactly.
    std::vector<Vector2> expected{{100, 0}, {200, 0}, {200, 100}, {200, 200}, {100, 200}, {0, 200}};
    EXPECT_EQ(held, expected);
    EXPECT_FALSE(up);
    world.Step();
    EXPECT_TRUE(up);
    EXPECT_EQ(upAt, Vector2(0, 200));
    // An empty path is accepted and does nothing; no error is logged.
    world.DragWorldPath({}, 3);
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(TestWorld, DataFolderIsPrivateAndRemoved) {
    std::filesystem::path dir;
    {
        TestWorld world;
        dir = world.dataDir();
        EXPECT_TRUE(std::filesystem::exists(dir));
        // rfind with position 0 matches only at the start of the text, so a result of 0 means that
        // the persistent path lies under the world's folder.
        EXPECT_EQ(std::filesystem::path(Application::persistentDataPath()).string().rfind(dir.string(), 0),
                  0u);
        // The unnamed stream is closed at the end of the statement. The file makes sure that the
        // folder is not empty when the world goes and has to remove it.
        std::ofstream(dir / "probe.txt") << "x";
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(TestWorld, AGivenDataFolderIsUsedAndKeptForTheNextStart) {
    // The process id in the name keeps test runs that happen at the same time out of each other's
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kiv-given-" + std::to_string(::getpid()));
    // Each pass is one start of the program: its world ends with the pass, and the next one is
    // given the same folder.
    for (int start = 0; start < 2; ++start) {
        WorldOptions o = TestWorld::WithDefaultAssets({});
        o.dataDir = dir;
        TestWorld world(o);
        EXPECT_EQ(std::filesystem::path(Application::persistentDataPath()).string().rfind(dir.string(), 0), 0u);
        if (start == 0) std::ofstream(dir / "probe.txt") << "x";
        else EXPECT_TRUE(std::filesystem::exists(dir / "probe.txt")) << "the second start finds the first one's files";
    }
    EXPECT_TRUE(std::filesystem::exists(dir));
    // A folder given by the caller is left alone by the world, so the test has to remove it.
    std::filesystem::remove_all(dir);
}

}  // namespace
