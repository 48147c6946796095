// The frame loop: phase order, fixed steps, time values and main-thread posts.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Engine.h"
#include "engine/tasks/Routine.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// Shared by the probe, the routine and the handlers, so the order of its entries is the order in
// which things ran. It outlives a single frame, which is why the order test clears it before the
// frame it compares.
std::vector<std::string> g_log;

class PhaseProbe : public Behaviour {
  public:
    void FixedUpdate() override { g_log.push_back("FixedUpdate"); }
    void Update() override { g_log.push_back("Update"); }
    void LateUpdate() override { g_log.push_back("LateUpdate"); }
};

// Loops without end. Each pass logs once when the routine resumes in a frame and once more at the
// end of that same frame, so one step of the world yields both entries.
Routine Ticks() {
    while (true) {
        co_await NextFrame();
        g_log.push_back("routine");
        co_await EndOfFrame();
        g_log.push_back("end-of-frame routine");
    }
}

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
    TestWorld world;
    // With the 0.02 step that the fixed-step test further down sees, 60 frames hold 50 fixed
    // steps, so some frames would lack the FixedUpdate entry expected below.
    Time::SetFixedDeltaTime(1.0f / 60.0f);  // exactly one fixed step a frame
    for (FramePhase p : {FramePhase::FrameStart, FramePhase::Input, FramePhase::FixedStep, FramePhase::Update,
                         FramePhase::Tasks, FramePhase::Tweens, FramePhase::LateUpdate, FramePhase::Animators,
                         FramePhase::Render, FramePhase::EndOfFrame, FramePhase::Destroy}) {
        // The phase is captured by value because the handler runs long after this loop variable is
        // gone.
        Engine::AddPhaseHandler(p, [p] { g_log.push_back(FramePhaseName(p)); });
    }
    // The -10 puts this handler ahead of the plain Update handler although it is added later.
    // PhaseProbe::Update still comes before both, which gives the run Update, Update(early
    // handler), Update in the expected list.
    Engine::AddPhaseHandler(
        FramePhase::Update, [] { g_log.push_back("Update(early handler)"); }, -10);
    auto* probe = GameObject::Create("P")->AddComponent<PhaseProbe>();
    probe->StartRoutine(Ticks());
    MainThread::Post([] { g_log.push_back("posted"); });
    world.Step();  // starts happen here
    // Drops all that the first frame logged, the first post included, so the list below covers
    // exactly one frame.
    g_log.clear();
    MainThread::Post([] { g_log.push_back("posted"); });
    world.Step();
    // Names appear twice where a behaviour method and a phase handler log the same text: the
    // method comes first, then the handler. In the same way the routine resumes ahead of the Tasks
    // handler and its second half ahead of the EndOfFrame handler.
    EXPECT_EQ(g_log, (std::vector<std::string>{"posted", "FrameStart", "Input", "FixedUpdate", "FixedStep",
                                               "Update", "Update(early handler)", "Update", "routine",
                                               "Tasks", "Tweens", "LateUpdate", "LateUpdate", "Animators",
                                               "Render", "end-of-frame routine", "EndOfFrame", "Destroy"}));
}

TEST(FrameLoop, TimeValuesFollowTheClockAndTheScale) {
    TestWorld world;
    // A step is 1/60 s, so 60 of them make one second on each of the clocks.
    world.Step(60);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-5);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-5);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 60, 1e-7);
    // Half scale for another 60 frames adds 0.5 s of scaled and 1.0 s of unscaled time: 1.0 + 0.5
    // = 1.5 against 2.0. The scaled delta is 1/60 * 0.5 = 1/120.
    Time::SetTimeScale(0.5f);
    world.Step(60);
    EXPECT_NEAR(Time::time(), 1.5, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-5);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 120, 1e-7);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60, 1e-7);
    // A negative scale is held at zero, so scaled time can stop but not run backwards.
    Time::SetTimeScale(-3.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // A stall between frames shows in real time at once and in the next delta,
    // capped at the maximum delta for scaled time.
    Time::SetTimeScale(1.0f);
    // Moves the clock without a frame: real time goes from 2.0 to 4.0 at once, while the frame
    // values wait for the next step.
    world.clock().Advance(2.0);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 4.0, 1e-5);
    world.Step();
    EXPECT_NEAR(Time::unscaledDeltaTime(), 2.0 + 1.0 / 60, 1e-5);
    EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-6);
}

TEST(FrameLoop, FixedStepsFollowScaledTimeAndSeeTheFixedDelta) {
    TestWorld world;
    int steps = 0;
    float seenDelta = 0, seenTime = 0;
    Engine::AddPhaseHandler(FramePhase::FixedStep, [&] {
        ++steps;
        // Within a fixed step both calls answer with the fixed step's values and not the frame's.
        // The last pair seen is kept for the checks after the loop.
        seenDelta = Time::deltaTime();
        seenTime = Time::time();
        EXPECT_TRUE(Time::inFixedTimeStep());
    });
    struct Row {
        float scale;
        double seconds;
        int steps;
    };
    // The expected count is scale * seconds / 0.02, for example 0.25 * 2.0 / 0.02 = 25. The rows
    // follow one another in the same world, so the counter is set back for each.
    for (Row r : {Row{1.0f, 1.0, 50}, Row{0.0f, 1.0, 0}, Row{2.0f, 0.5, 50}, Row{0.25f, 2.0, 25}}) {
        Time::SetTimeScale(r.scale);
        steps = 0;
        world.StepSeconds(r.seconds);
        EXPECT_EQ(steps, r.steps) << "time scale " << r.scale;
    }
    EXPECT_FLOAT_EQ(seenDelta, 0.02f);
    // Between frames fixedTime stays at the last fixed step, which is the time the handler saw
    // there.
    EXPECT_NEAR(seenTime, Time::fixedTime(), 1e-6);
    EXPECT_FALSE(Time::inFixedTimeStep());
}

TEST(FrameLoop, MainThreadPostsFromOtherThreadsRunAtTheNextFrameStart) {
    TestWorld world;
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 100; ++k) MainThread::Post([&] { ++ran; });
        });
    // Joining first means that all 4 * 100 posts are queued before the frame, and that a count of
    // zero shows posting alone runs nothing.
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran.load(), 0);
    int nested = 0;
    MainThread::Post([&] {
        MainThread::Post([&] { ++nested; });  // waits for the next frame
        // Thrown after the nested post is queued, so that post survives. The exception must end up
        // in the log and not escape from Step.
        throw std::runtime_error("posted action broke");
    });
    world.Step();
    EXPECT_EQ(ran.load(), 400);
    EXPECT_EQ(nested, 0);
    EXPECT_TRUE(world.log().Contains("posted action broke"));
    world.Step();
    EXPECT_EQ(nested, 1);
}

TEST(FrameLoop, ResetHooksGiveEachWorldAFreshStart) {
    int resets = 0;
    Engine::AddResetHook("probe", [&] { ++resets; });
    {
        TestWorld world;
        // Leaves a changed scale, a frame count and an object behind on purpose, so the checks on
        // the second world pass only if a new world clears them.
        Time::SetTimeScale(0.0f);
        GameObject::Create("A");
        world.Step(3);
    }
    TestWorld world;
    // A lower bound: two worlds are made after the hook is added, and a world may reset more than
    // once.
    EXPECT_GE(resets, 2);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

}  // namespace
