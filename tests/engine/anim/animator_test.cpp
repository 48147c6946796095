/*
 * Builds a small animated scene from JSON text and checks the Animator's state, clock and the
 * poses it writes. Time reaches the animator in two ways: Update(dt) moves it by an exact number
 * of seconds, while world.Step() runs whole frames, which also bring in the time scale and the
 * enabled state. Play, the parameters and enabling pick the state, and the results are read back
 * from the transform, the sprite renderer and GetCurrentAnimatorStateInfo. With "open" at its
 * default of false, "slide" has a true condition back to "move", so tests that advance time in
 * "slide" set "open" first.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// "move": x from 0 to 10 over 1 s, looping. "slide": y from 0 to 4 over 2 s, once.
// "blink" on the child "Lamp": active false at 0.5 s, colour to red, sprite renderer disabled at 0.75 s.
const char* kController = R"({
  "parameters": [{"name": "open", "type": "bool"}, {"name": "go", "type": "trigger"},
                 {"name": "level", "type": "int", "default": 2}],
  "layers": [{
    "defaultState": "move",
    "states": [
      {"name": "move", "clip": {"length": 1, "loop": true,
        "tracks": [{"path": "", "property": "position.x", "keys": [[0, 0], [1, 10]]}]}},
      {"name": "slide", "clip": {"length": 2, "loop": false,
        "tracks": [{"path": "", "property": "position.y", "keys": [[0, 0], [2, 4]]}]}},
      {"name": "blink", "clip": {"length": 1,
        "tracks": [{"path": "Lamp", "property": "active", "keys": [[0, true], [0.5, false]]},
                   {"path": "Lamp", "property": "color", "keys": [[0, [1, 1, 1, 1]], [1, [1, 0, 0, 1]]]},
                   {"path": "Lamp", "property": "enabled", "component": "SpriteRenderer",
                    "keys": [[0, true], [0.75, false]]}]}}
    ],
    "transitions": [
      {"from": "move", "to": "slide", "conditions": [{"parameter": "open", "mode": "if"}]},
      {"from": "slide", "to": "move", "conditions": [{"parameter": "open", "mode": "ifNot"}]},
      {"from": "any", "to": "blink", "conditions": [{"parameter": "go", "mode": "if"}]}
    ]
  }]
})";

// The scene is a "Door" object holding the animator, with a child "Lamp" holding the sprite
// renderer. The world is a member, so it exists before SetUp creates the objects, and the raw
// pointers are never deleted here.
struct AnimatorFixture : ::testing::Test {
    TestWorld world;
    GameObject* go = nullptr;
    GameObject* lamp = nullptr;
    Animator* anim = nullptr;

    void SetUp() override {
        go = GameObject::Create("Door");
        lamp = GameObject::Create("Lamp");
        // The parent link must exist for the "Lamp" tracks to find their target: an empty path
        // means the animator's own object, and other paths lead down from it.
        lamp->transform()->SetParent(go->transform(), false);
        lamp->AddComponent<SpriteRenderer>();
        anim = go->AddComponent<Animator>();
        anim->SetController(AnimatorController::FromJsonText(kController, "Door"));
        // The component was added before it had a controller, so it is switched off and on to go
        // through enabling again now that there is a state to play.
        anim->SetEnabled(false);
        anim->SetEnabled(true);  // enabling plays the default state
    }
    // Tracks with an empty path write to the Door's local position, which x() and y() read back.
    float x() const { return go->transform()->localPosition().x; }
    float y() const { return go->transform()->localPosition().y; }
    // The 0 is the layer index; the controller has one layer.
    std::string state() const { return anim->GetCurrentAnimatorStateInfo(0).name; }
    float normalized() const { return anim->GetCurrentAnimatorStateInfo(0).normalizedTime; }
};

TEST_F(AnimatorFixture, NormalizedTimeKeepsCountingAndLoopingClipWraps) {
    // 1.25 s of a 1 s clip is normalized time 1.25. The count is not wrapped, but the sampling is:
    // 0.25 of the way from 0 to 10 gives x = 2.5.
    anim->Update(1.25f);
    EXPECT_NEAR(normalized(), 1.25f, 1e-4f);
    EXPECT_NEAR(x(), 2.5f, 1e-3f);  // sampled at 0.25 of the loop

    anim->SetBool("open", true);  // keeps "slide" from going back to "move"
    anim->Play("slide", 0, 0.0f);
    // 3 s over a length of 2 s is normalized time 1.5, so the clock runs on past the end while y
    // stays on the last key's value, 4.
    anim->Update(3.0f);  // past the end of a non-looping clip: holds its end
    EXPECT_NEAR(normalized(), 1.5f, 1e-4f);
    EXPECT_NEAR(y(), 4.0f, 1e-3f);
}

TEST_F(AnimatorFixture, PlayAtNormalizedTimeTakesEffectAtOnce) {
    anim->SetBool("open", true);
    // A quarter of the 2 s clip is 0.5 s, where y is 4 * 0.25 = 1. State and time are checked
    // before a frame has run, y after one.
    anim->Play("slide", 0, 0.25f);
    EXPECT_EQ(state(), "slide");
    EXPECT_NEAR(normalized(), 0.25f, 1e-5f);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).length, 2.0f, 1e-6f);
    // Without this the step would move the clip on by one frame, and y would no longer be exactly
    // 1.
    anim->SetSpeed(0.0f);
    world.Step();
    EXPECT_NEAR(y(), 1.0f, 1e-4f);  // pose applied in the frame's animator phase
}

TEST_F(AnimatorFixture, SpeedZeroScrubsWithoutAdvancing) {
    anim->SetSpeed(0.0f);
    struct Case {
        float normalized;
        float expectX;
    };
    // The times jump forwards and backwards, so a pose left over from the previous case would be
    // noticed. The last goes past the end: 1.3 is reported as it stands, while x is sampled at 0.3
    // of the loop, giving 3.
    const std::vector<Case> cases = {{0.5f, 5.0f}, {0.9f, 9.0f}, {0.1f, 1.0f}, {1.3f, 3.0f}};
    for (const auto& c : cases) {
        anim->Play("move", 0, c.normalized);
        // Several frames, so that even a small advance per frame would add up beyond the
        // tolerance.
        world.Step(3);
        EXPECT_NEAR(normalized(), c.normalized, 1e-5f) << c.normalized;
        EXPECT_NEAR(x(), c.expectX, 1e-3f) << c.normalized;
    }
}

TEST_F(AnimatorFixture, PlayWithoutTimeContinuesTheCurrentState) {
    anim->Update(0.4f);
    // Naming the state that is already current keeps its time at 0.4; naming a different one, as
    // below, starts that one at 0.
    anim->Play("move");
    EXPECT_NEAR(normalized(), 0.4f, 1e-4f);
    anim->Play("slide");
    EXPECT_NEAR(normalized(), 0.0f, 1e-6f);
}

TEST_F(AnimatorFixture, EnablingResetsToTheDefaultState) {
    // State, time and "open" are all moved away from their defaults first, so that the reset shows
    // in each of them.
    anim->Play("slide", 0, 0.5f);
    anim->SetBool("open", true);
    anim->SetEnabled(false);
    anim->SetEnabled(true);
    EXPECT_EQ(state(), "move");
    EXPECT_NEAR(normalized(), 0.0f, 1e-6f);
    EXPECT_FALSE(anim->GetBool("open"));  // parameters back to their defaults
    EXPECT_EQ(anim->GetInteger("level"), 2);
}

TEST_F(AnimatorFixture, PlayWhileDisabledTakesEffectOnEnable) {
    anim->SetEnabled(false);
    // The request is kept while the animator is off: state() still gives "move", and the next
    // enabling applies the request in place of the default state.
    anim->Play("slide", 0, 0.5f);
    EXPECT_EQ(state(), "move");
    world.Step(5);  // disabled: nothing advances or applies
    EXPECT_NEAR(y(), 0.0f, 1e-6f);
    anim->SetEnabled(true);
    // No frame runs between enabling and these checks, so the transition from "slide" back to
    // "move", whose condition holds here, does not come into play.
    EXPECT_EQ(state(), "slide");
    EXPECT_NEAR(normalized(), 0.5f, 1e-5f);

    // The same on an inactive object.
    go->SetActive(false);
    anim->Play("move", 0, 0.2f);
    go->SetActive(true);
    EXPECT_EQ(state(), "move");
    EXPECT_NEAR(normalized(), 0.2f, 1e-5f);
}

TEST_F(AnimatorFixture, TransitionsOnBoolAndTrigger) {
    anim->SetBool("open", true);
    world.Step();
    EXPECT_EQ(state(), "slide");
    world.Step();
    EXPECT_EQ(state(), "slide");  // stays while the bool holds
    anim->SetBool("open", false);
    world.Step();
    EXPECT_EQ(state(), "move");

    anim->SetTrigger("go");
    world.Step();
    EXPECT_EQ(state(), "blink");
    // No transition leads out of "blink", so Play has to leave it. Were the trigger still set, the
    // "any" transition would return to "blink" in the next step.
    anim->Play("move", 0, 0.0f);
    world.Step();
    EXPECT_EQ(state(), "move");  // the trigger was consumed by the first transition
}

TEST_F(AnimatorFixture, TracksOnAChildPath) {
    anim->Play("blink", 0, 0.0f);
    auto* sr = lamp->GetComponent<SpriteRenderer>();
    // The three updates reach 0.25, 0.55 and 0.8 s, on either side of the keys at 0.5 and 0.75
    // rather than on them. Green falls from 1 to 0 over 1 s, so it is 0.75 here; the true/false
    // tracks hold their value until the next key.
    anim->Update(0.25f);
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_NEAR(sr->color().g, 0.75f, 1e-3f);
    anim->Update(0.3f);
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_TRUE(sr->enabled());
    // The Lamp is already inactive, yet its tracks must still be applied for the renderer to
    // become disabled.
    anim->Update(0.25f);
    EXPECT_FALSE(sr->enabled());
}

TEST_F(AnimatorFixture, TimeScaleZeroFreezesScaledAnimatorsOnly) {
    GameObject* other = GameObject::Create("Unscaled");
    auto* unscaled = other->AddComponent<Animator>();
    // Both animators share one controller but keep separate clocks, as the different times below
    // show.
    unscaled->SetController(anim->runtimeAnimatorController());
    unscaled->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    unscaled->Play("move", 0, 0.0f);
    anim->Play("move", 0, 0.0f);
    Time::SetTimeScale(0.0f);
    // Six frames at 60 Hz are 0.1 s, or 0.1 of the 1 s clip, for the unscaled animator; the scaled
    // one gets 0 s.
    world.Step(6);
    EXPECT_NEAR(normalized(), 0.0f, 1e-6f);
    EXPECT_NEAR(unscaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-3f);
    Time::SetTimeScale(1.0f);
    world.Step(6);
    EXPECT_NEAR(normalized(), 0.1f, 1e-3f);
}

TEST_F(AnimatorFixture, ClipListWithLengthsByExactName) {
    const auto& clips = anim->runtimeAnimatorController()->animationClips();
    struct Case {
        const char* name;
        float length;
    };
    const std::vector<Case> expected = {{"move", 1.0f}, {"slide", 2.0f}, {"blink", 1.0f}};
    // Stops the test on a size mismatch, since the loop indexes both lists. The clips have no
    // names in the JSON: they carry their states' names, in the order of the states.
    ASSERT_EQ(clips.size(), expected.size());
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(clips[i]->name, expected[i].name);
        EXPECT_FLOAT_EQ(clips[i]->length, expected[i].length);
    }
}

TEST_F(AnimatorFixture, UnknownStateLogsOneErrorAndChangesNothing) {
    // Clearing first makes the count below cover the failed Play alone.
    world.log().Clear();
    anim->Play("Move", 0, 0.5f);  // names match exactly
    EXPECT_EQ(state(), "move");
    EXPECT_EQ(world.log().Count(LogType::Error), 1u);
    EXPECT_TRUE(world.log().Contains("Move"));
}

}  // namespace
