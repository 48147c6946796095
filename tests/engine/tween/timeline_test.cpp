// The tween timeline driven directly (no engine frame): loops, delays,
// sequences, kill, pause-all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Tweens is static and shared by the whole process, so each test resets it on both sides. A tween
// left over would be counted by TotalActive and would write into a local variable of a test that
// has ended.
class TimelineTest : public ::testing::Test {
  protected:
    void SetUp() override { Tweens::Reset(); }
    void TearDown() override { Tweens::Reset(); }

    // The getter and setter hold a reference to x, so x must outlive the tween. The linear ease
    // makes the value proportional to time, which lets tests work out values part way.
    Tween FloatTween(float& x, float to, float duration) {
        return Tweens::To<float>([&x] { return x; }, [&x](const float& v) { x = v; }, to, duration)
            .SetEase(Ease::Linear);
    }
    // A tween made now first advances at the second update (see Tweens).
    static void Run(float seconds, float dt = kFrame) {
        // The zero-length update uses up that first one without moving time, so the whole of the
        // given length counts for the tweens.
        Tweens::Update(0.0f, 0.0f);
        // The margin of 1e-4 keeps rounding in t from adding a frame: 0.5 s at 1/60 is 30 updates,
        // not 31.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) Tweens::Update(dt, dt);
    }
};

TEST_F(TimelineTest, LoopCountsForRestartAndYoyo) {
    struct Case {
        LoopType type;
        int loops;
        float endValue;
    };
    // Restart ends each loop at 10. Yoyo is back at 0 after two loops and up at 10 after three.
    // Incremental adds 10 a loop, so three loops end at 30.
    const std::vector<Case> cases = {{LoopType::Restart, 3, 10.0f},
                                     {LoopType::Yoyo, 2, 0.0f},
                                     {LoopType::Yoyo, 3, 10.0f},
                                     {LoopType::Incremental, 3, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        // x is new in each pass, so no tween of the pass before may still refer to it.
        Tweens::Reset();
        float x = 0.0f;
        int steps = 0, completes = 0;
        Tween t = FloatTween(x, 10.0f, 0.5f).SetLoops(c.loops, c.type);
        t.OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
        Run(0.5f * static_cast<float>(c.loops) + 0.2f);
        // The step callback fires at the end of every loop, the last one included, while the
        // completion fires once for the whole tween.
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_NEAR(x, c.endValue, 1e-3f);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TimelineTest, YoyoRunsBackwardsOnOddLoops) {
    float x = 0.0f;
    FloatTween(x, 10.0f, 1.0f).SetLoops(2, LoopType::Yoyo);
    // One second up to 10 and half a second back gives 5. A frame moves the value by 10/60, about
    // 0.17, so the tolerance allows for one frame either way.
    Run(1.5f);
    EXPECT_NEAR(x, 5.0f, 0.2f);
}

TEST_F(TimelineTest, DelayHoldsTheStartAndItsValue) {
    float x = 0.0f;
    bool started = false;
    FloatTween(x, 10.0f, 1.0f).SetDelay(0.5f).OnStart([&] { started = true; });
    Run(0.4f);
    EXPECT_FALSE(started);
    x = 4.0f;  // the tween starts from what it finds when its delay has passed
    // The first 0.1 s uses up the rest of the delay and the other 0.5 s plays half of the tween,
    // from 4 towards 10: 4 + 6 * 0.5 = 7. The zero-length update at the start of this second Run
    // changes nothing.
    Run(0.6f);
    EXPECT_TRUE(started);
    EXPECT_NEAR(x, 4.0f + 6.0f * 0.5f, 0.3f);
}

TEST_F(TimelineTest, RelativeAndFrom) {
    float a = 2.0f, b = 2.0f;
    // Relative takes 3 as an offset, so a ends at 2 + 3 = 5. From swaps the ends: b jumps to 10
    // and runs back to the 2 it held before.
    FloatTween(a, 3.0f, 0.5f).SetRelative();
    FloatTween(b, 10.0f, 0.5f).From();
    EXPECT_FLOAT_EQ(b, 10.0f);  // From writes its start at once
    Run(0.6f);
    EXPECT_FLOAT_EQ(a, 5.0f);
    EXPECT_FLOAT_EQ(b, 2.0f);
}

TEST_F(TimelineTest, SequenceTiming) {
    // Each case: a builder and when each of two tweens starts.
    struct Case {
        const char* name;
        std::function<void(Sequence&, Tween, Tween)> build;
        // All in seconds from the start of the sequence.
        float startA, startB, length;
    };
    // Both tweens last 1 s. In the interval case A runs from 0.5 to 1.5, the gap lasts until 1.75,
    // and B ends at 2.75. Insert lets B start half way through A, so the length is 0.5 + 1 = 1.5.
    // Prepend pushes A back by the whole of B.
    const std::vector<Case> cases = {
        {"append", [](Sequence& s, Tween a, Tween b) { s.Append(a).Append(b); }, 0.0f, 1.0f, 2.0f},
        {"join", [](Sequence& s, Tween a, Tween b) { s.Append(a).Join(b); }, 0.0f, 0.0f, 1.0f},
        {"insert", [](Sequence& s, Tween a, Tween b) { s.Append(a).Insert(0.5f, b); }, 0.0f, 0.5f, 1.5f},
        {"interval",
         [](Sequence& s, Tween a, Tween b) {
             s.AppendInterval(0.5f).Append(a).AppendInterval(0.25f).Append(b);
         },
         0.5f, 1.75f, 2.75f},
        {"prepend", [](Sequence& s, Tween a, Tween b) { s.Append(a).Prepend(b); }, 1.0f, 0.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tweens::Reset();
        float x = 0.0f, y = 0.0f;
        // The -1 stands for "not started" and lies outside the tolerance of every case, so a tween
        // that fails to start is caught.
        float startA = -1.0f, startB = -1.0f, clock = 0.0f;
        Tween a = FloatTween(x, 1.0f, 1.0f).OnStart([&] { startA = clock; });
        Tween b = FloatTween(y, 1.0f, 1.0f).OnStart([&] { startB = clock; });
        Sequence s = Tweens::CreateSequence();
        c.build(s, a, b);
        bool done = false;
        s.OnComplete([&] { done = true; });
        EXPECT_FLOAT_EQ(s.Duration(), c.length);
        // Gets the update of creation out of the way, as Run does, but by hand because the loop
        // below has to keep its own clock.
        Tweens::Update(0.0f, 0.0f);
        const float dt = 0.05f;
        // 80 steps of 0.05 are 4 s, more than the longest case of 2.75 s, so the limit ends the
        // loop even if the sequence does not complete.
        for (int i = 0; i < 80 && !done; ++i) {
            // Moved on before the update, so the callbacks read the time at the end of the step. A
            // tween due at 0 therefore reports 0.05, which is why dt is added to the expected
            // starts below.
            clock += dt;
            Tweens::Update(dt, dt);
        }
        EXPECT_NEAR(startA, c.startA + dt, dt + 1e-3f);
        EXPECT_NEAR(startB, c.startB + dt, dt + 1e-3f);
        EXPECT_NEAR(clock, c.length, dt + 1e-3f);
        EXPECT_FLOAT_EQ(x, 1.0f);
        EXPECT_FLOAT_EQ(y, 1.0f);
    }
}

TEST_F(TimelineTest, SequenceCallbacksFireOnceInTimelineOrderOnALongFrame) {
    std::vector<std::string> seen;
    float x = 0.0f;
    Sequence s = Tweens::CreateSequence();
    s.AppendCallback([&] { seen.push_back("first"); })
        .Append(FloatTween(x, 1.0f, 0.5f).OnComplete([&] { seen.push_back("tween"); }))
        .AppendCallback([&] { seen.push_back("last"); });
    Tweens::Update(0.0f, 0.0f);
    // The sequence is 0.5 s long, so a single update crosses both callbacks and the whole tween.
    // They must still fire one by one in timeline order, and the sequence must end.
    Tweens::Update(5.0f, 5.0f);  // one frame far past the end
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "tween", "last"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TimelineTest, KillFromItsOwnCompletion) {
    float x = 0.0f;
    int completes = 0, kills = 0;
    Tween t = FloatTween(x, 1.0f, 0.2f);
    // The handle is captured by reference and used while Run is going, so t has to stay in scope
    // until then.
    t.OnComplete([&] {
        ++completes;
        t.Kill(true);  // completing again from inside the completion is harmless
        t.Kill();
    });
    t.OnKill([&] { ++kills; });
    Run(0.5f);
    EXPECT_EQ(completes, 1);
    // Two kill calls inside the completion and the natural end of the tween still add up to one
    // kill callback.
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(x, 1.0f);
}

TEST_F(TimelineTest, KillByTargetWithAndWithoutCompleting) {
    // These two only lend their addresses as targets; their values are not used.
    int dummyA = 0, dummyB = 0;
    float a = 0.0f, b = 0.0f, other = 0.0f;
    int completedA = 0;
    FloatTween(a, 1.0f, 1.0f).SetTarget(&dummyA).OnComplete([&] { ++completedA; });
    FloatTween(b, 1.0f, 1.0f).SetTarget(&dummyB).SetLoops(-1);
    FloatTween(other, 1.0f, 1.0f);
    Run(0.5f);
    EXPECT_EQ(Tweens::Count(&dummyA), 1);
    // Half way through, completing makes a jump to its end value and fires OnComplete before the
    // tween is dropped.
    EXPECT_EQ(Tweens::Kill(&dummyA, true), 1);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(completedA, 1);
    // An endless tween killed with completion ends at the end of its loop.
    EXPECT_EQ(Tweens::Kill(&dummyB, true), 1);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(Tweens::Count(&dummyA) + Tweens::Count(&dummyB), 0);
    // The third tween has no target of its own here, so the two kills by target leave it running.
    EXPECT_EQ(Tweens::TotalActive(), 1);
    const float before = other;
    EXPECT_EQ(Tweens::KillAll(false), 1);
    Run(0.2f);
    EXPECT_FLOAT_EQ(other, before);  // killed without completing: left where it was
}

TEST_F(TimelineTest, KillAndFindById) {
    float a = 0.0f, b = 0.0f;
    FloatTween(a, 1.0f, 1.0f).SetId("timer");
    FloatTween(b, 1.0f, 1.0f).SetId(7);
    EXPECT_EQ(Tweens::CountById("timer"), 1);
    EXPECT_EQ(Tweens::CountById(TweenId("7")), 0);  // a number is not a text
    // Returns how many tweens it killed. The one with the text id stays, as the count on the next
    // line shows.
    EXPECT_EQ(Tweens::KillById(7), 1);
    EXPECT_EQ(Tweens::TotalActive(), 1);
}

TEST_F(TimelineTest, PauseAllAndPlayTheReturnedList) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    Tween ta = FloatTween(a, 1.0f, 1.0f);
    Tween tb = FloatTween(b, 1.0f, 1.0f);
    Tween tc = FloatTween(c, 1.0f, 1.0f);
    Run(0.1f);
    tb.Pause();  // paused before the pause-all
    std::vector<Tween> paused = Tweens::PauseAll();
    // PauseAll returns the two tweens it stopped itself, while PausedTweens also counts the one
    // paused earlier. Playing the returned list therefore restores the state before the call.
    EXPECT_EQ(paused.size(), 2u);
    EXPECT_EQ(Tweens::PausedTweens().size(), 3u);
    const float heldA = a;
    Run(0.3f);
    EXPECT_FLOAT_EQ(a, heldA);
    Tweens::Play(paused);
    EXPECT_TRUE(ta.IsPlaying());
    EXPECT_TRUE(tc.IsPlaying());
    EXPECT_FALSE(tb.IsPlaying());  // it was paused by someone else
    EXPECT_TRUE(tb.IsActive());
    Run(0.2f);
    EXPECT_GT(a, heldA);
}

TEST_F(TimelineTest, UnscaledTweensRunWhileScaledOnesAreFrozen) {
    int scaled = 0, unscaled = 0;
    Tweens::DelayedCall(0.5f, [&] { ++scaled; });
    Tweens::DelayedCall(
        0.5f, [&] { ++unscaled; }, true);
    Tweens::Update(0.0f, 0.0f);
    // The first argument is the scaled delta and the second the unscaled one. Sixty frames give
    // one second of unscaled time, well past 0.5, and the call must still run just once.
    for (int i = 0; i < 60; ++i) Tweens::Update(0.0f, kFrame);  // time scale 0
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
}

TEST_F(TimelineTest, DelayedCallShorterThanAFrameRunsAtTheNextUpdate) {
    int n = 0;
    Tweens::DelayedCall(0.001f, [&] { ++n; });
    // This delta is longer than the delay of 0.001, yet the call does not run: the update of the
    // frame it was made in does not count towards the delay.
    Tweens::Update(kFrame, kFrame);  // the frame it was made in
    EXPECT_EQ(n, 0);
    Tweens::Update(kFrame, kFrame);
    EXPECT_EQ(n, 1);
}

TEST_F(TimelineTest, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    LogCapture capture(true);
    float x = 0.0f;
    bool completed = false;
    // The callback throws on every update, so reaching the completion shows that an exception
    // neither leaves Tweens::Update nor ends the tween.
    FloatTween(x, 1.0f, 0.2f).OnUpdate([] { throw std::runtime_error("boom"); }).OnComplete([&] {
        completed = true;
    });
    Run(0.4f);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(capture.Contains("boom", LogType::Error));
}

TEST_F(TimelineTest, InitKeepsTheFirstOptions) {
    TweenOptions first;
    first.useSafeMode = true;
    first.logBehaviour = TweenLogBehaviour::Verbose;
    Tweens::Init(first);
    TweenOptions second;
    second.logBehaviour = TweenLogBehaviour::ErrorsOnly;
    // A later Init is ignored and does not replace or merge the options, so the first caller
    // decides.
    Tweens::Init(second);
    EXPECT_EQ(Tweens::options().logBehaviour, TweenLogBehaviour::Verbose);
    Tweens::SetCapacity(2, 1);
    // Sized in full before the tweens are made, since each holds a reference to its element and a
    // growing vector would move them.
    std::vector<float> xs(10, 0.0f);
    for (float& x : xs) FloatTween(x, 1.0f, 0.1f);  // grows past the capacity
    Run(0.2f);
    for (float x : xs) EXPECT_FLOAT_EQ(x, 1.0f);
}

}  // namespace
}  // namespace engine
