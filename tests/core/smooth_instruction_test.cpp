/*
 * Checks DoSmoothInstruction, which moves a float or a vector from one value to another over a set
 * time and reports each step to a callback. Most tests call Step by hand with a fixed frame time,
 * which makes the number of frames and the reported values predictable. The last two turn the
 * instruction into a routine with Run and let CoroutineHandler advance it in a TestWorld. Looping,
 * direction and completion are set up before the first step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/CoroutineHandler.h"
#include "core/DoSmoothInstruction.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"

using KIV::DoSmoothInstruction;

namespace {

// Steps at 0.125 s a frame (exact in binary); answers the reported values and whether it completed within
// `frames`.
struct Driven {
    std::vector<float> values;
    int completions = 0;
    int framesUsed = 0;
};

// Calls Step until it answers false or the frames run out. The frame that completes is counted
// too, so a 1 s run at 0.125 s uses 8 frames. The instruction is taken by reference and keeps its
// progress after the call.
Driven Drive(DoSmoothInstruction& s, int frames, float dt = 0.125f) {
    Driven r;
    for (int i = 0; i < frames; ++i) {
        ++r.framesUsed;
        if (!s.Step(dt)) break;
    }
    return r;
}

TEST(DoSmoothInstructionTest, LoopsAsConfigured) {
    struct Case {
        const char* what;
        // 0 and 1 both mean a single run, a larger number is the count of runs, and any negative
        // number tried here loops without end.
        int loop;
        bool yoyo;
        int frames;
        bool completes;
        int completionsExpected;
    };
    // From 0 to 1 over 1 s: 8 frames a pass.
    const std::vector<Case> cases = {
        {"single run", 0, false, 100, true, 1},
        {"one is a single run", 1, false, 100, true, 1},
        {"two runs then complete", 2, false, 100, true, 1},
        {"endless yoyo", -1, true, 200, false, 0},
        {"endless restart", -5, false, 200, false, 0},
    };
    for (const auto& c : cases) {
        std::vector<float> seen;
        int completions = 0;
        DoSmoothInstruction s(0.0f, 1.0f, 1.0f, [&](float v) { seen.push_back(v); });
        s.SetLoop(c.loop, c.yoyo).OnComplete([&] { ++completions; });
        Driven r = Drive(s, c.frames);
        EXPECT_EQ(completions, c.completionsExpected) << c.what;
        if (c.completes) {
            // Two runs take 16 frames, and completion is reported once, after the last of them.
            int passes = c.loop > 1 ? c.loop : 1;
            EXPECT_EQ(r.framesUsed, passes * 8) << c.what;
            EXPECT_FLOAT_EQ(seen.back(), 1.0f) << c.what;
            // The comparison is exact on purpose: each pass has to land on the target itself, not
            // close to it, before the next one begins.
            int reachedTop = 0;
            for (float v : seen)
                if (v == 1.0f) ++reachedTop;
            EXPECT_EQ(reachedTop, passes) << c.what;
        } else {
            // An endless loop uses up every frame given, which means Step never answered false.
            EXPECT_EQ(r.framesUsed, c.frames) << c.what;
        }
    }
}

TEST(DoSmoothInstructionTest, YoyoSwingsBetweenTheEnds) {
    std::vector<float> seen;
    DoSmoothInstruction s(0.0f, 1.0f, 1.0f, [&](float v) { seen.push_back(v); });
    s.SetLoop(-1, true);
    // A swing up and back takes 16 frames, so 32 frames are two swings. Index 3 is the fourth
    // step, at 0.5 s and halfway up; 7 is the top, 11 halfway down and 15 the bottom.
    Drive(s, 32);
    ASSERT_EQ(seen.size(), 32u);
    EXPECT_FLOAT_EQ(seen[3], 0.5f);
    EXPECT_FLOAT_EQ(seen[7], 1.0f);
    EXPECT_FLOAT_EQ(seen[11], 0.5f);
    EXPECT_FLOAT_EQ(seen[15], 0.0f);
    EXPECT_FLOAT_EQ(seen[23], 1.0f);
    EXPECT_FLOAT_EQ(seen[31], 0.0f);
    for (float v : seen) {
        // The small margin is for float rounding. The turn at either end must not overshoot.
        EXPECT_GE(v, -1e-5f);
        EXPECT_LE(v, 1.0f + 1e-5f);
    }
}

TEST(DoSmoothInstructionTest, ZeroDurationReachesTheTargetAtOnceLoopingOrNot) {
    // Even the endless setting finishes on its first step when there is no time to spread the
    // movement over.
    for (int loop : {0, 3, -1}) {
        for (float duration : {0.0f, -2.0f}) {
            std::vector<float> seen;
            int completions = 0;
            DoSmoothInstruction s(0.0f, 5.0f, duration, [&](float v) { seen.push_back(v); });
            // Yoyo is on only for three loops, and the one value reported there is still the
            // target, not the start.
            s.SetLoop(loop, loop == 3).OnComplete([&] { ++completions; });
            EXPECT_FALSE(s.Step(0.1f)) << "loop " << loop << " duration " << duration;
            EXPECT_EQ(seen, std::vector<float>{5.0f});
            EXPECT_EQ(completions, 1);
        }
    }
}

TEST(DoSmoothInstructionTest, VectorMovesAlongTheLineAndLandsOnTarget) {
    std::vector<engine::Vector3> seen;
    DoSmoothInstruction s(engine::Vector3{0, 0, 0}, engine::Vector3{3, 4, 0}, 1.0f,
                          [&](engine::Vector3 v) { seen.push_back(v); });
    EXPECT_TRUE(s.likeVector());
    // The length of the way from the start to (3, 4, 0), which is 5.
    EXPECT_FLOAT_EQ(s.multiplier(), 5.0f);
    int completions = 0;
    s.OnComplete([&] { ++completions; });
    // Steps of 0.3 s reach 0.3, 0.6, 0.9 and 1.2 s, which makes four values. The first is 30
    // percent of the way, (0.9, 1.2). The last would pass the end and is held at the target, so it
    // can be compared exactly below.
    Drive(s, 20, 0.3f);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[0].x, 0.9f, 1e-5);
    EXPECT_NEAR(seen[0].y, 1.2f, 1e-5);
    EXPECT_EQ(seen[3].x, 3.0f);
    EXPECT_EQ(seen[3].y, 4.0f);
    EXPECT_EQ(completions, 1);
}

TEST(DoSmoothInstructionTest, FromRunsBackwards) {
    std::vector<float> seen;
    DoSmoothInstruction s(0.0f, 2.0f, 1.0f, [&](float v) { seen.push_back(v); });
    // From swaps the ends, so 0 to 2 is run from 2 down to 0. At 0.25 s a frame each pass has 4
    // values, 0.5 apart.
    s.From().SetLoop(2);
    Drive(s, 100, 0.25f);
    // 2 -> 0 twice, restarting at 2.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_FLOAT_EQ(seen[0], 1.5f);
    EXPECT_FLOAT_EQ(seen[3], 0.0f);
    EXPECT_FLOAT_EQ(seen[4], 1.5f);
    EXPECT_FLOAT_EQ(seen[7], 0.0f);
}

TEST(DoSmoothInstructionTest, ARoutineMadeFromATemporaryRunsLater) {
    engine::TestWorld world;
    world.Step();
    std::vector<float> seen;
    int completions = 0;
    // The instruction is destroyed when this lambda returns, before the routine has been stepped
    // to its end. The routine therefore needs its own copy of the state, while the vector and
    // counter it refers to belong to the test and live on.
    engine::Routine routine = [&] {
        DoSmoothInstruction local(0.0f, 1.0f, 0.25f, [&](float v) { seen.push_back(v); });
        local.SetLoop(2).OnComplete([&] { ++completions; });
        return local.Run();
    }();
    KIV::CoroutineHandler::Start(std::move(routine));
    // Two passes of 0.25 s need 0.5 s, so 1 s is ample.
    world.StepSeconds(1.0);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST(DoSmoothInstructionTest, RunsAsATaskOnScaledOrUnscaledTime) {
    engine::TestWorld world;
    world.Step();
    // Starting at -1 tells "never called" apart from a reported 0. The stopped instruction still
    // reports its start value.
    float scaled = -1, unscaled = -1;
    bool scaledDone = false, unscaledDone = false;
    DoSmoothInstruction a(0.0f, 1.0f, 0.5f, [&](float v) { scaled = v; });
    a.OnComplete([&] { scaledDone = true; });
    DoSmoothInstruction b(0.0f, 1.0f, 0.5f, [&](float v) { unscaled = v; });
    // Only this one is set to unscaled time, so it alone finishes while the time scale is 0.
    b.SetUnscaleTime(true).OnComplete([&] { unscaledDone = true; });
    engine::Time::SetTimeScale(0.0f);
    world.Step();  // the frame times follow the new scale from the next frame on
    KIV::CoroutineHandler::Start(a.Run());
    KIV::CoroutineHandler::Start(b.Run());
    world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FALSE(scaledDone);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
    EXPECT_TRUE(unscaledDone);
}

}  // namespace
