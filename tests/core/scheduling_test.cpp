/*
 * Checks the ways of running code later: a queue emptied once a frame, delayed calls that use
 * either that queue or a coroutine, and the coroutine host itself. A test queues work, looks at
 * the state before any frame has run, then steps its world and looks again. Delayed calls are tied
 * to the current scene unless asked otherwise, so several tests change scenes while a call is
 * pending. Failures inside callbacks are expected in the log, while wrong arguments to delayed
 * calls are thrown back to the caller.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/CoroutineHandler.h"
#include "core/DelayedCallHandler.h"
#include "core/NextFrameCall.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"

using KIV::Action;
using KIV::CoroutineHandler;
using KIV::DelayedCallHandler;
using KIV::NextFrameCall;

namespace {

// The fixture worlds come first and the asset directory second. Both paths are macros that the
// build has to define.
engine::WorldOptions World() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/core/world", KIV_TEST_ASSET_DIR};
    return o;
}

TEST(NextFrameCallTest, ExistsFromStartUpAndRunsActionsAtTheNextFrameInOrder) {
    engine::TestWorld world(World());
    EXPECT_NE(NextFrameCall::Instance(), nullptr);
    std::vector<std::string> calls;
    NextFrameCall::Add([&] {
        calls.push_back("a");
        // Queued while the queue is being run, so it must wait for the next frame. Otherwise an
        // action that queues itself again would never let the frame end.
        NextFrameCall::Add([&] { calls.push_back("queued inside"); });
    });
    // Placed between "a" and "b" so that "b" proves that a throwing action does not stop the ones
    // behind it.
    NextFrameCall::Add([&] { throw std::runtime_error("broken action"); });
    NextFrameCall::Add([&] { calls.push_back("b"); });
    EXPECT_TRUE(calls.empty());
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "queued inside"}));
    // The whole list is compared after two frames, so the broken action ran once and was not tried
    // again.
    EXPECT_EQ(world.log().lines(engine::LogType::Exception),
              std::vector<std::string>{"NextFrameCall runtime_error - broken action"});
}

TEST(NextFrameCallTest, EmptyActionIsRefused) {
    engine::TestWorld world(World());
    // Both ways of adding refuse an empty action with a logged error and do not throw. Delayed
    // calls differ here: they throw for an empty callback.
    NextFrameCall::Add(Action());
    NextFrameCall::AddOneTimeCall(nullptr);
    EXPECT_EQ(NextFrameCall::queuedCount(), 0u);
    EXPECT_EQ(world.log().CountContaining("NextFrameCall Please remove call to empty Action",
                                          engine::LogType::Error),
              2u);
}

TEST(NextFrameCallTest, PreferenceSavesCollapseToOneAFrame) {
    engine::TestWorld world(World());
    // Runs what may be waiting since start-up, so the count of 1 below stands for the saves alone.
    world.Step();
    // The second round shows that a save can be queued again once the earlier one has run.
    for (int frame = 0; frame < 2; ++frame) {
        engine::PlayerPrefs::SetInt("k", frame);
        for (int i = 0; i < 10; ++i) NextFrameCall::SavePrefs();
        // Ten requests leave one entry, and the preferences stay dirty until the frame runs it.
        EXPECT_EQ(NextFrameCall::queuedCount(), 1u);
        EXPECT_TRUE(engine::PlayerPrefs::dirty());
        world.Step();
        EXPECT_FALSE(engine::PlayerPrefs::dirty());
        EXPECT_EQ(NextFrameCall::queuedCount(), 0u);
    }
    // Equality is by function and target: two different actions both queue.
    int owner = 0;
    auto body = [] {};
    NextFrameCall::AddOneTimeCall(Action(&owner, body));
    NextFrameCall::AddOneTimeCall(Action(&owner, body));
    NextFrameCall::AddOneTimeCall(Action(body));
    // The first two share function and target and become one entry. The third has the same
    // function but no target, so three calls leave 2.
    EXPECT_EQ(NextFrameCall::queuedCount(), 2u);
}

TEST(NextFrameCallTest, ManyProducerThreadsEachActionRunsOnceOnTheMainThread) {
    engine::TestWorld world(World());
    // Start without an agent, so the producers also exercise its creation from other threads.
    engine::Destroy(NextFrameCall::Instance());
    // The destroyed agent is gone after this step; the check that follows makes sure the producers
    // really start without one.
    world.Step();
    ASSERT_EQ(NextFrameCall::Instance(), nullptr);

    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    // 4000 counters that start at zero, one for each action, so a lost action and a doubled one
    // can be told apart.
    std::vector<std::atomic<int>> hits(kThreads * kPerThread);
    std::atomic<int> offMain{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop changes it while the threads run. `id` below
        // is copied too, since the action runs after its iteration has ended.
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Gives each action its own slot: thread 3 at i = 6 uses 3 * 500 + 6 = 1506, and
                // the last one is 7 * 500 + 499 = 3999.
                int id = t * kPerThread + i;
                NextFrameCall::Add([&, id] {
                    hits[id]++;
                    if (!engine::MainThread::IsMainThread()) offMain++;
                });
            }
        });
    }
    // The main thread keeps stepping while the producers run.
    for (int i = 0; i < 5; ++i) world.Step();
    // Once the threads have ended nothing more is added, so the wait below is for a fixed set of
    // actions.
    for (auto& p : producers) p.join();
    ASSERT_TRUE(world.WaitUntil(
        [&] {
            for (auto& h : hits)
                if (h.load() == 0) return false;
            return true;
        },
        2.0));
    // The wait proves that each action ran at least once. Two more frames give a doubled one the
    // chance to show before the exact check.
    world.Step(2);
    for (std::size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i].load(), 1) << "action " << i;
    EXPECT_EQ(offMain.load(), 0);
    EXPECT_NE(NextFrameCall::Instance(), nullptr);
}

TEST(DelayedCallTest, ShortDelaysGoThroughTheQueueUnlessTimeIsFrozen) {
    engine::TestWorld world(World());
    world.Step();
    int calls = 0;
    engine::TaskHandle h = DelayedCallHandler::Invoke(
        nullptr, [&] { ++calls; }, 0.0f);
    // The call went into the next-frame queue, so there is no task behind the handle and nothing
    // to stop through it.
    EXPECT_FALSE(h.valid());
    EXPECT_EQ(NextFrameCall::queuedCount(), 1u);
    world.Step();
    EXPECT_EQ(calls, 1);

    // A real-time call is compared with the scaled frame time as well.
    h = DelayedCallHandler::Invoke(
        nullptr, [&] { ++calls; }, 0.001f, true);
    EXPECT_FALSE(h.valid());

    // With scaled time frozen the frame time is 0, and a delay of 0 is no longer shorter than a
    // frame. The same call that was queued above now gets a running task.
    engine::Time::SetTimeScale(0.0f);
    world.Step();
    world.Step();
    // The call queued before the freeze still ran, because the queue works by frames and not by
    // time.
    EXPECT_EQ(calls, 2);
    h = DelayedCallHandler::Invoke(
        nullptr, [&] { ++calls; }, 0.0f);
    EXPECT_TRUE(h.valid());
    EXPECT_TRUE(h.running());
}

TEST(DelayedCallTest, ArgumentErrorsReachTheCaller) {
    engine::TestWorld world(World());
    try {
        DelayedCallHandler::InvokeRepeating(
            nullptr, [] {}, 0.0f);
        // Reached when nothing was thrown; without it a missing exception would pass unnoticed.
        FAIL() << "no error";
    } catch (const KIV::ArgumentException& e) {
        EXPECT_EQ(e.paramName(), "repeat_rate");
        EXPECT_NE(std::string(e.what()).find("cannot be zero"), std::string::npos);
    }
    // The rate is valid here, so the empty callback is the sole cause of the error.
    EXPECT_THROW(DelayedCallHandler::InvokeRepeating(nullptr, Action(), 1.0f), KIV::ArgumentNullException);
    try {
        DelayedCallHandler::Invoke(nullptr, Action(), 1.0f);
        FAIL() << "no error";
    } catch (const KIV::ArgumentNullException& e) {
        EXPECT_EQ(e.paramName(), "callback");
    }
}

TEST(DelayedCallTest, SceneBoundCallsDieWithTheirSceneUndestroyableOnesDoNot) {
    engine::TestWorld world(World());
    ASSERT_TRUE(world.LoadScene("CoreTestA"));
    int bound = 0, kept = 0, scaledKept = 0;
    DelayedCallHandler::Invoke(
        nullptr, [&] { ++bound; }, 0.5f);
    DelayedCallHandler::Invoke(
        nullptr, [&] { ++kept; }, 0.5f, false, true);
    // Takes no flag for surviving a scene change, yet must outlive the scene like the call above
    // it.
    DelayedCallHandler::DelayedCallScaled([&] { ++scaledKept; }, 0.5f);
    EXPECT_NE(engine::GameObject::Find("CoroutineOnScene"), nullptr);
    ASSERT_TRUE(world.LoadScene("CoreTestB"));
    // Twice the delay of 0.5 seconds, so a call that was merely late would have fired by now.
    world.StepSeconds(1.0);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(scaledKept, 1);

    // The next scene-bound call makes a new host in the new scene.
    DelayedCallHandler::Invoke(
        nullptr, [&] { ++bound; }, 0.2f);
    world.StepSeconds(0.5);
    EXPECT_EQ(bound, 1);
}

// Makes a scene-bound delayed call from its Awake, while its scene is being loaded.
struct SceneBoundCallerProbe : engine::Behaviour {
    // Static because the scene creates the component and the test holds no instance. It keeps its
    // value between worlds, so the test resets it.
    static inline int fired = 0;
    void Awake() override {
        DelayedCallHandler::Invoke(
            this, [] { ++fired; }, 0.3f);
    }
};
ENGINE_REGISTER_COMPONENT(SceneBoundCallerProbe);

TEST(DelayedCallTest, ACallBoundFromANewScenesAwakeLivesWithThatScene) {
    engine::TestWorld world(World());
    ASSERT_TRUE(world.LoadScene("CoreTestA"));
    // A host already exists in the scene that is about to go.
    DelayedCallHandler::Invoke(
        nullptr, [] {}, 10.0f);
    // The call above waits 10 seconds, which keeps it from firing during the test. The pointer is
    // kept for comparison and is not followed after the scene change.
    CoroutineHandler::ForThisScene* oldHost = CoroutineHandler::sceneHost();
    ASSERT_NE(oldHost, nullptr);
    SceneBoundCallerProbe::fired = 0;
    ASSERT_TRUE(world.LoadScene("CoreTestAwake"));
    ASSERT_NE(CoroutineHandler::sceneHost(), nullptr);
    EXPECT_NE(CoroutineHandler::sceneHost(), oldHost);
    // A different host is not enough: it must belong to the scene now active, or the call made in
    // Awake would die with the old one.
    EXPECT_EQ(CoroutineHandler::sceneHost()->gameObject()->scene(), engine::SceneManager::GetActiveScene());
    // Twice the delay of 0.3 seconds, and the call must have fired exactly once.
    world.StepSeconds(0.6);
    EXPECT_EQ(SceneBoundCallerProbe::fired, 1);
}

TEST(DelayedCallTest, RepeatingRealtimeCallsMeasureFromTheLastCallAndStop) {
    engine::TestWorld world(World());
    world.Step();
    std::vector<double> at;
    auto h = DelayedCallHandler::InvokeRepeating(
        nullptr, [&] { at.push_back(engine::Time::unscaledTimeAsDouble()); }, 0.25f, true);
    engine::Time::SetTimeScale(0.0f);  // real time runs on
    world.StepSeconds(1.05);
    // Calls are due near 0.25, 0.5, 0.75 and 1.0 seconds, but each wait starts at the previous
    // call, which may land up to a frame late. Four such delays can reach 4 * (0.25 + 1/60), about
    // 1.07 seconds, so three calls are accepted as well.
    ASSERT_GE(at.size(), 3u);
    ASSERT_LE(at.size(), 4u);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.25, 1.0 / 60.0 + 1e-6);
    DelayedCallHandler::StopDelayedCall(h);
    std::size_t n = at.size();
    // Long enough for two more calls if stopping had failed.
    world.StepSeconds(0.6);
    EXPECT_EQ(at.size(), n);
}

TEST(CoroutineHandlerTest, WaitCallbackFailuresAreLoggedAndRepeatingGoesOn) {
    engine::TestWorld world(World());
    world.Step();
    int calls = 0;
    CoroutineHandler::Start(
        CoroutineHandler::Instruction::NextFrame(),
        [&] {
            ++calls;
            // Thrown on each tick. It must be caught around the single call, since an exception
            // that escaped would end the repetition after the first.
            throw std::runtime_error("tick failed");
        },
        true, true);
    world.Step(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(world.log().CountContaining("CoroutineHandler runtime_error - tick failed",
                                          engine::LogType::Exception),
              3u);
}

TEST(CoroutineHandlerTest, OnCompleteFollowsATaskAndStopIsHarmlessForStrangers) {
    engine::TestWorld world(World());
    world.Step();
    bool done = false;
    auto task = CoroutineHandler::Start(CoroutineHandler::Wait(0.1f, [] {}).Run());
    KIV::CoroutineExtensions::OnComplete(task, [&] { done = true; });
    // One frame is shorter than the wait of 0.1 seconds, so the completion must not have been
    // reported yet.
    world.Step();
    EXPECT_FALSE(done);
    world.StepSeconds(0.3);
    EXPECT_TRUE(done);

    // Neither an empty handle nor a scene without bound calls is an error.
    CoroutineHandler::Stop(engine::TaskHandle());
    CoroutineHandler::StopAllOnScene();
    EXPECT_EQ(world.errorCount(), 0u);

    // A task of another behaviour is not the task host's to stop.
    struct Runner : engine::Behaviour {};
    auto* runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
    // Started on the runner itself, so that behaviour owns the task. Both waits last 10 seconds,
    // so neither ends by itself before the checks.
    auto foreign = runner->StartRoutine(CoroutineHandler::Wait(10.0f, [] {}).Run());
    auto own = CoroutineHandler::Start(CoroutineHandler::Wait(10.0f, [] {}).Run());
    CoroutineHandler::Stop(foreign);
    CoroutineHandler::Stop(own);
    // Checked without a step: stopping takes effect at once, and the foreign task is left running.
    EXPECT_TRUE(foreign.running());
    EXPECT_FALSE(own.running());
}

}  // namespace
