// Shortcut tweens on real objects, updated by the engine's frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Hands back the transform and not the object, because the transform is what the shortcuts take as
// their target.
Transform* MakeObject(const char* name, Vector3 pos = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    return go->transform();
}

TEST(TransformTweens, MoveReachesTheTargetInTheTweensPhase) {
    TestWorld world;
    Transform* t = MakeObject("mover");
    tweens::Move(t, {3, 4, 0}, 0.5f).SetEase(Ease::Linear);
    // The tween needs 0.5 s; the rest covers the frame it is made in. By then it has finished and
    // left the active list.
    world.StepSeconds(0.6);
    EXPECT_EQ(t->position(), Vector3(3, 4, 0));
    EXPECT_EQ(Tweens::TotalActive(), 0);
}

TEST(TransformTweens, DestroyedTargetIsDroppedWithoutCallbacks) {
    TestWorld world;
    Transform* t = MakeObject("doomed");
    int updates = 0, completes = 0, kills = 0;
    Tween tw = tweens::MoveX(t, 10.0f, 1.0f)
                   .OnUpdate([&] { ++updates; })
                   .OnComplete([&] { ++completes; })
                   .OnKill([&] { ++kills; });
    world.StepSeconds(0.3);
    // Makes sure the tween was running before the destroy. Otherwise the unchanged count below
    // would prove nothing.
    ASSERT_GT(updates, 0);
    Destroy(t->gameObject());
    const int before = updates;
    // Longer than what was left of the tween, so it would have completed by now if it were still
    // alive.
    world.StepSeconds(1.0);
    EXPECT_EQ(updates, before);
    EXPECT_EQ(completes, 0);
    // Losing the target is not a kill as far as callbacks go: code that must run when a tween ends
    // cannot rely on OnKill here.
    EXPECT_EQ(kills, 0);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(TransformTweens, KillByTransformTarget) {
    TestWorld world;
    Transform* a = MakeObject("a");
    Transform* b = MakeObject("b");
    tweens::Scale(a, 2.0f, 1.0f);
    tweens::Move(a, {1, 0, 0}, 1.0f);
    tweens::Scale(b, 2.0f, 1.0f);
    world.Step(2);
    EXPECT_EQ(Tweens::Count(a), 2);
    // Both tweens of a are completed first, so scale and position jump to their ends after just
    // two frames. The single 2.0 stands for all three axes.
    EXPECT_EQ(Tweens::Kill(a, true), 2);
    EXPECT_EQ(a->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(a->position(), Vector3(1, 0, 0));
    EXPECT_EQ(Tweens::Count(b), 1);
}

TEST(TransformTweens, TimeScaleZeroFreezesScaledDelayedCallsOnly) {
    TestWorld world;
    int scaled = 0, unscaled = 0;
    Time::SetTimeScale(0.0f);
    Tweens::DelayedCall(
        0.5f, [&] { ++scaled; }, false);
    Tweens::DelayedCall(
        0.5f, [&] { ++unscaled; }, true);
    // A full second of real time: the unscaled call comes due at 0.5 s, while the scaled one makes
    // no progress at all.
    world.StepSeconds(1.0);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    Time::SetTimeScale(1.0f);
    // The scaled call still has its whole 0.5 s to wait once time runs again, so 0.6 s is enough.
    world.StepSeconds(0.6);
    EXPECT_EQ(scaled, 1);
}

TEST(TransformTweens, RotationModes) {
    struct Case {
        const char* name;
        float startZ;
        float givenZ;
        RotateMode mode;
        bool relative;
        float midZ;  // at half time, linear, in [0, 360)
        float endZ;
    };
    // From 350 to 10 the short way is +20, so half time is at 360, which is 0. From 10 to 300 the
    // short way is -70 and the middle -25, or 335; beyond 360 it is +290 and the middle 10 + 145 =
    // 155. The full turn passes 30 + 180 = 210 and ends where it began. The added turn ends at 30
    // - 75 = -45, or 315.
    const std::vector<Case> cases = {
        {"shortest way across 0", 350.0f, 10.0f, RotateMode::Fast, false, 0.0f, 10.0f},
        {"shortest way back", 10.0f, 300.0f, RotateMode::Fast, false, 335.0f, 300.0f},
        {"beyond 360 goes the long way", 10.0f, 300.0f, RotateMode::FastBeyond360, false, 155.0f, 300.0f},
        {"relative full turn", 30.0f, 360.0f, RotateMode::Fast, true, 210.0f, 30.0f},
        {"added turn", 30.0f, -75.0f, RotateMode::LocalAxisAdd, false, 352.5f, 315.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Transform* t = MakeObject("spinner");
        t->SetEulerAngles({0, 0, c.startZ});
        Tween tw =
            tweens::Rotate(t, {0, 0, c.givenZ}, 1.0f, c.mode).SetEase(Ease::Linear).SetRelative(c.relative);
        // Lets the first frame pass, as it does not advance the tween.
        world.Step();  // the frame the tween was made in
        // Jumps to half time. The tween goes on playing from there, which the run to the end below
        // depends on.
        tw.Goto(0.5f, true);
        // Compared as an angle, so that 359.99 and 0 count as close; a plain difference would be
        // almost 360.
        EXPECT_NEAR(math::DeltaAngle(t->eulerAngles().z, c.midZ), 0.0f, 0.05f);
        world.StepSeconds(1.1);
        EXPECT_NEAR(math::DeltaAngle(t->eulerAngles().z, c.endZ), 0.0f, 0.05f);
    }
}

TEST(TransformTweens, PunchAndShakeReturnToTheStart) {
    TestWorld world;
    Transform* t = MakeObject("punched", {1, 2, 0});
    t->SetLocalScale({1, 1, 1});
    float maxScale = 1.0f;
    // Start and end are the same for a punch and a shake, so the end values would also fit a tween
    // that did nothing. The two update callbacks record the movement in between.
    tweens::PunchScale(t, {0.3f, 0.3f, 0.3f}, 1.0f, 2, 1.0f).OnUpdate([&] {
        maxScale = std::max(maxScale, t->localScale().x);
    });
    // Runs alongside the punch on the same transform. One writes the position and the other the
    // scale, so they do not disturb each other.
    Tween shake = tweens::ShakePosition(t, 1.0f, Vector3(0.5f, 0.5f, 0.0f), 20, 90.0f);
    bool moved = false;
    shake.OnUpdate([&] { moved = moved || t->localPosition() != Vector3(1, 2, 0); });
    world.StepSeconds(1.2);
    EXPECT_GT(maxScale, 1.05f);
    EXPECT_TRUE(moved);
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(t->localPosition(), Vector3(1, 2, 0));
}

TEST(TransformTweens, EndlessPunchKilledWithCompletionRestsAtTheStart) {
    TestWorld world;
    Transform* t = MakeObject("pulse");
    Tween p = tweens::PunchScale(t, {0.2f, 0.2f, 0.2f}, 1.0f, 1, 1.0f).SetLoops(-1);
    // Stops during the third one-second loop, where the scale may be away from rest, so the kill
    // has to bring it back to the start.
    world.StepSeconds(2.3);
    EXPECT_TRUE(p.IsPlaying());
    p.Kill(true);
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(p.IsActive());
}

TEST(TransformTweens, PathReportsEveryWaypointInOrder) {
    TestWorld world;
    Transform* t = MakeObject("pen");
    std::vector<int> reached;
    const std::vector<Vector3> points = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    bool passedCorner = false;
    // Index 0 is the starting point and the given points count from 1, so three points make four
    // reports and index 2 is the corner {1, 1, 0}. The path is 3 units long over 2 s, or 0.025 a
    // frame, so the 0.1 margin allows for about four frames of travel.
    tweens::Path(t, points, 2.0f, PathType::Linear).SetEase(Ease::Linear).OnWaypointChange([&](int i) {
        reached.push_back(i);
        if (i == 2)
            passedCorner =
                t->position() == Vector3(1, 1, 0) || Vector3::Distance(t->position(), {1, 1, 0}) < 0.1f;
    });
    world.StepSeconds(2.2);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(passedCorner);
    EXPECT_EQ(t->position(), Vector3(0, 1, 0));
}

TEST(TransformTweens, CurvedPathPassesThroughItsWaypoints) {
    TestWorld world;
    Transform* t = MakeObject("curve");
    tweens::Path(t, {{1, 1, 0}, {2, 0, 0}}, 1.0f, PathType::CatmullRom, 20).SetEase(Ease::Linear);
    float bestToMiddle = 10.0f;
    // 70 frames are about 1.17 s, enough for the one-second path to finish.
    for (int i = 0; i < 70; ++i) {
        world.Step();
        bestToMiddle = std::min(bestToMiddle, Vector3::Distance(t->position(), {1, 1, 0}));
    }
    // Positions are sampled once a frame. The straight legs add up to about 2.83 units, or 0.047 a
    // frame at even speed, so the nearest sample can miss the waypoint by about half of that.
    EXPECT_LT(bestToMiddle, 0.05f);
    EXPECT_EQ(t->position(), Vector3(2, 0, 0));
}

}  // namespace
}  // namespace engine
