// Frame-stepped routines: every yield kind, time scale 0, host lifetime, errors.
#include "engine/tasks/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Engine.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// Hooks and routines write to the same list, which is how a resume point shows up between two
// hooks. It outlives the worlds, so a test clears it first.
std::vector<std::string> g_log;
// Puts the frame number in front, so "1:b" says both what ran and in which frame. Frame 0 is the
// time before the first Step.
void Mark(const std::string& what) { g_log.push_back(std::to_string(Time::frameCount()) + ":" + what); }

// Marks its per-frame hooks so a routine's resume point shows between them.
class Host : public Behaviour {
  public:
    // Switched off by tests that look at times or counts and do not need the hook lines.
    bool marks = true;
    void FixedUpdate() override {
        if (marks) Mark("fixed");
    }
    void Update() override {
        if (marks) Mark("update");
    }
    void LateUpdate() override {
        if (marks) Mark("late");
    }
};

// marks is set after the component has been added, which is early enough because the per-frame
// hooks first run in a later Step.
Host* MakeHost(bool marks = true) {
    auto* h = GameObject::Create("Host")->AddComponent<Host>();
    h->marks = marks;
    return h;
}

using Lines = std::vector<std::string>;

struct YieldCase {
    const char* name;
    // A function that makes the routine, not the routine itself, so the coroutine is created
    // inside the test, when its world and host exist.
    std::function<Routine()> routine;
    // With 0 the test takes no step, and the log shows what ran inside StartRoutine alone.
    int frames;
    Lines expected;
};

Routine AwaitNextFrame() {
    Mark("a");
    co_await NextFrame();
    Mark("b");
}
// Waits twice to show that the second wait lasts until the end of the following frame and is not
// met again in the phase that just resumed it.
Routine AwaitEndOfFrame() {
    Mark("a");
    co_await EndOfFrame();
    Mark("b");
    co_await EndOfFrame();
    Mark("c");
}
// With the test's frame length the first frame has no fixed step, so this resumes in frame 2 and
// not in frame 1.
Routine AwaitFixedStep() {
    Mark("a");
    co_await NextFixedStep();
    Mark("b");
}
Routine Inner() {
    Mark("inner");
    co_await NextFrame();
    Mark("inner done");
}
// Awaiting another routine starts it at once. When it finishes, this one goes on in the same
// phase, so "inner done" and "b" share a frame number.
Routine AwaitNested() {
    Mark("a");
    co_await Inner();
    Mark("b");
}
// The co_return is what makes this a coroutine. Without it the body would be an ordinary function
// that returns no Routine.
Routine ImmediateInner() {
    Mark("inner");
    co_return;
}
Routine AwaitImmediateNested() {
    co_await ImmediateInner();
    Mark("b");
}
// Both conditions are already met when awaited, so neither wait may cost a frame and both marks
// carry frame 0.
Routine AwaitSatisfiedUntil() {
    co_await WaitUntil([] { return true; });
    Mark("b");
    co_await WaitWhile([] { return false; });
    Mark("c");
}

class RoutineYield : public ::testing::TestWithParam<YieldCase> {};

// Frame 1's fixed step count with 1/60 s frames and 0.02 s steps: frame 1 has
// none (0.0167 s), frame 2 has one.
TEST_P(RoutineYield, ResumesWhereTheKindSays) {
    TestWorld world;
    g_log.clear();
    Host* h = MakeHost();
    h->StartRoutine(GetParam().routine());
    world.Step(GetParam().frames);
    EXPECT_EQ(g_log, GetParam().expected);
}

// The "0:" lines come from StartRoutine, which runs a routine up to its first real wait. For
// NextFrame, "b" stands between update and late in frame 1. For EndOfFrame it comes after late,
// and for NextFixedStep it comes right after "2:fixed" and ahead of that frame's update.
INSTANTIATE_TEST_SUITE_P(
    Table, RoutineYield,
    ::testing::Values(
        YieldCase{"NextFrameResumesAfterUpdateBeforeLateUpdate",
                  AwaitNextFrame,
                  2,
                  {"0:a", "1:update", "1:b", "1:late", "2:fixed", "2:update", "2:late"}},
        YieldCase{"EndOfFrameResumesAfterLateUpdateOfTheSameFrame",
                  AwaitEndOfFrame,
                  2,
                  {"0:a", "1:update", "1:late", "1:b", "2:fixed", "2:update", "2:late", "2:c"}},
        YieldCase{"NextFixedStepResumesAfterTheStepsFixedUpdate",
                  AwaitFixedStep,
                  2,
                  {"0:a", "1:update", "1:late", "2:fixed", "2:b", "2:update", "2:late"}},
        YieldCase{"NestedRoutineRunsAtOnceAndTheOuterGoesOnInTheSameStep",
                  AwaitNested,
                  1,
                  {"0:a", "0:inner", "1:update", "1:inner done", "1:b", "1:late"}},
        YieldCase{"FinishedNestedRoutineContinuesAtOnce", AwaitImmediateNested, 0, {"0:inner", "0:b"}},
        YieldCase{"SatisfiedWaitsContinueAtOnce", AwaitSatisfiedUntil, 0, {"0:b", "0:c"}}),
    [](const ::testing::TestParamInfo<YieldCase>& i) { return std::string(i.param.name); });

// The result goes out through a pointer, so the caller's variable must outlive the routine. Tests
// start it at -1, which means not resumed yet.
Routine Seconds(double s, double* resumedAt) {
    co_await WaitSeconds(s);
    *resumedAt = Time::timeAsDouble();
}
// The same as Seconds but on the real-time clock, which time scale does not touch.
Routine Realtime(double s, double* resumedAt) {
    co_await WaitRealtime(s);
    *resumedAt = Time::realtimeSinceStartupAsDouble();
}

TEST(Routine, WaitSecondsUsesScaledTimeAndStallsAtTimeScaleZero) {
    TestWorld world;
    Host* h = MakeHost(false);
    world.Step();
    double start = Time::timeAsDouble(), resumed = -1;
    h->StartRoutine(Seconds(0.5, &resumed));
    // 29 frames of 1/60 s are about 0.483 s, just short of the wait. Two more make about 0.517 s,
    // so it must have ended by then, at most one frame late. The 1e-6 takes up rounding.
    world.Step(29);
    EXPECT_LT(resumed, 0) << "not before half a second";
    world.Step(2);
    EXPECT_GE(resumed - start, 0.5 - 1e-6);
    EXPECT_LT(resumed - start, 0.5 + 1.0 / 60 + 1e-6);

    double r2 = -1;
    h->StartRoutine(Seconds(0.1, &r2));
    Time::SetTimeScale(0.0f);
    // Two seconds of frames at scale 0 add nothing to scaled time, so even a wait of 0.1 s must
    // not end.
    world.StepSeconds(2.0);
    EXPECT_LT(r2, 0) << "scaled time stands still";
    Time::SetTimeScale(2.0f);
    // That is about 0.133 s of scaled time, enough for the 0.1 s wait that stood still before. The
    // wait continues and need not be started again.
    world.Step(4);  // 4 frames of 1/30 s scaled
    EXPECT_GT(r2, 0);
}

TEST(Routine, WaitRealtimeRunsAtTimeScaleZero) {
    TestWorld world;
    Host* h = MakeHost(false);
    Time::SetTimeScale(0.0f);
    double resumed = -1;
    h->StartRoutine(Realtime(0.25, &resumed));
    // 0.2 s falls short of the 0.25 s wait and the next 0.1 s goes past it, so the wait has to end
    // within the second stretch.
    world.StepSeconds(0.2);
    EXPECT_LT(resumed, 0);
    world.StepSeconds(0.1);
    EXPECT_GE(resumed, 0.25 - 1e-6);
}

// Counts after the wait, so n is the number of fixed steps that have run and starting the routine
// adds nothing.
Routine FixedCounter(int* n) {
    while (true) {
        co_await NextFixedStep();
        ++*n;
    }
}

TEST(Routine, NoFixedStepsWhileTimeScaleIsZero) {
    TestWorld world;
    Host* h = MakeHost(false);
    int n = 0;
    h->StartRoutine(FixedCounter(&n));
    world.StepSeconds(1.0);
    // One second divided by 0.02 s gives 50 steps. At scale 0 none are added, and at 0.5 one
    // second holds 25, which makes the 75 below.
    EXPECT_EQ(n, 50) << "0.02 s steps of scaled time";
    Time::SetTimeScale(0.0f);
    world.StepSeconds(1.0);
    EXPECT_EQ(n, 50);
    Time::SetTimeScale(0.5f);
    world.StepSeconds(1.0);
    EXPECT_EQ(n, 75);
}

Routine UntilFlag(const bool* flag, int* resumedFrame) {
    // The lambda copies the pointer and reads the flag anew at each check, so a change made by the
    // test between frames is seen.
    co_await WaitUntil([flag] { return *flag; });
    *resumedFrame = Time::frameCount();
}

TEST(Routine, WaitUntilChecksEveryFrameAfterTheAwait) {
    TestWorld world;
    Host* h = MakeHost(false);
    bool flag = false;
    int resumed = -1;
    h->StartRoutine(UntilFlag(&flag, &resumed));
    world.Step(3);
    EXPECT_EQ(resumed, -1);
    flag = true;
    world.Step();
    // Frames 1 to 3 find the flag unset. It is set between frames, so the check in frame 4 is the
    // first to pass.
    EXPECT_EQ(resumed, 4);
}

Routine Forever() {
    while (true) co_await NextFrame();
}
// Takes the handle by value, so the coroutine keeps its own copy for as long as it waits.
Routine AwaitTask(TaskHandle other, int* resumedFrame) {
    co_await other;
    *resumedFrame = Time::frameCount();
}

TEST(Routine, AwaitingATaskHandleWaitsUntilItStops) {
    TestWorld world;
    Host* h = MakeHost(false);
    TaskHandle forever = h->StartRoutine(Forever());
    int resumed = -1;
    TaskHandle waiter = h->StartRoutine(AwaitTask(forever, &resumed));
    world.Step(2);
    EXPECT_EQ(resumed, -1);
    EXPECT_TRUE(waiter.running());
    h->StopRoutine(forever);
    EXPECT_FALSE(forever.running());
    world.Step();
    // Stopping the awaited task does not resume the waiter inside StopRoutine, or this would read
    // 2. It goes on in the next frame.
    EXPECT_EQ(resumed, 3);
    EXPECT_FALSE(waiter.running());
}

// Counts before it waits, so n is 1 right after the start and then grows by one for each frame in
// which the routine is still alive.
Routine Counter(int* n) {
    while (true) {
        ++*n;
        co_await NextFrame();
    }
}

TEST(Routine, TasksDieWithTheirHost) {
    struct Case {
        const char* name;
        std::function<void(Host*)> act;
        bool survives;
        int steps;  // steps run over 3 frames
    };
    // The step counts follow from Counter. A routine that lives on gets its first step and three
    // frames, which is 4. One stopped before any frame stays at 1. A destroyed host allows one
    // more frame, which is 2.
    const Case cases[] = {
        {"disabling the behaviour keeps it", [](Host* h) { h->SetEnabled(false); }, true, 4},
        {"deactivating the object stops it", [](Host* h) { h->gameObject()->SetActive(false); }, false, 1},
        {"deactivating a parent stops it",
         [](Host* h) {
             // The host's own object stays switched on here. It is inactive only through its
             // parent, and that has to stop the routine as well.
             GameObject* p = GameObject::Create("Parent");
             h->transform()->SetParent(p->transform());
             p->SetActive(false);
         },
         false, 1},
        // Destroy is carried out at the end of the frame: one more step runs first.
        {"destroying the behaviour stops it", [](Host* h) { Destroy(h); }, false, 2},
        {"destroying the object stops it", [](Host* h) { Destroy(h->gameObject()); }, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that no host or routine carries over from the one before.
        TestWorld world;
        Host* h = MakeHost(false);
        int n = 0;
        TaskHandle t = h->StartRoutine(Counter(&n));
        EXPECT_EQ(n, 1) << "the first step runs at once";
        c.act(h);
        world.Step(3);
        EXPECT_EQ(t.running(), c.survives);
        EXPECT_EQ(n, c.steps);
    }
}

TEST(Routine, StartOnAnInactiveObjectIsRefused) {
    TestWorld world;
    Host* h = MakeHost(false);
    h->gameObject()->SetActive(false);
    int n = 0;
    // The refusal comes before the first step, so n stays 0. The handle returned can still be
    // asked and reports that nothing is running.
    TaskHandle t = h->StartRoutine(Counter(&n));
    EXPECT_FALSE(t.running());
    EXPECT_EQ(n, 0);
    EXPECT_EQ(world.errorCount(), 1u);
}

// Calling stop from inside cannot cut the running code short. The routine goes on to its next
// await and is ended there, so n reaches 2 and the last increment does not run.
Routine StopsItself(Host* h, int* n) {
    ++*n;
    co_await NextFrame();
    h->StopAllRoutines();
    ++*n;  // runs to the next await
    co_await NextFrame();
    ++*n;
}

TEST(Routine, StoppingItselfFromInsideEndsAtTheNextAwait) {
    TestWorld world;
    Host* h = MakeHost(false);
    int n = 0;
    TaskHandle t = h->StartRoutine(StopsItself(h, &n));
    world.Step(3);
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(t.running());
}

// Waits a frame before throwing, so the exception comes out of a resumed routine during Step and
// not out of StartRoutine.
Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("routine broke");
}
Routine CatchesNested(bool* caught) {
    try {
        co_await Throws();
    } catch (const std::runtime_error&) {
        *caught = true;
    }
}

TEST(Routine, EscapingExceptionEndsTheTaskAndIsLogged) {
    TestWorld world;
    Host* h = MakeHost(false);
    TaskHandle t = h->StartRoutine(Throws());
    int n = 0;
    // A second routine on the same host shows that the failure is confined to its own task. Its
    // count is 1 at the start plus two frames.
    TaskHandle other = h->StartRoutine(Counter(&n));
    world.Step(2);
    EXPECT_FALSE(t.running());
    EXPECT_TRUE(t.failed());
    EXPECT_TRUE(world.log().Contains("routine broke"));
    EXPECT_TRUE(other.running()) << "the others go on";
    EXPECT_EQ(n, 3);

    bool caught = false;
    TaskHandle c = h->StartRoutine(CatchesNested(&caught));
    world.Step(2);
    EXPECT_TRUE(caught) << "a nested routine's exception reaches the co_await";
    // The exception is handled inside the outer routine, so the task counts as finished normally
    // and not as failed.
    EXPECT_FALSE(c.failed());
}

TEST(Routine, WorldHostedTasksRunWithoutABehaviour) {
    TestWorld world;
    int n = 0;
    // Started without a host, so no behaviour's lifetime ends it and the handle is used to stop
    // it.
    TaskHandle t = Tasks::Start(Counter(&n));
    world.Step(2);
    EXPECT_EQ(n, 3);
    t.Stop();
    world.Step();
    // The count still stands at 1 plus two frames, so the frame after Stop gave the routine no
    // further step.
    EXPECT_EQ(n, 3);
}

}  // namespace
