// Hierarchy helpers and the safe tween kills.

#include "core/ETransform.h"

#include <gtest/gtest.h>

#include <optional>
#include <stack>
#include <string>
#include <vector>

#include "core/Extensions.h"
#include "core/TweenExtensions.h"
#include "engine/object/GameObject.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tasks/Routine.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Transform;
using Extensions::ETransform;

namespace {

// gtest builds a new fixture object for each test, so every test gets its own `world` and never
// sees objects or tweens left in another test's world.
class ETransformTest : public ::testing::Test {
  protected:
    engine::TestWorld world;

    // Only an object given `spriteAlpha` gets a sprite, which is how a test decides which objects
    // the helpers can fade, collect or reorder. The colour channels differ from one another, so a
    // fade that touched more than the alpha would show up.
    GameObject* Make(const std::string& name, GameObject* parent = nullptr,
                     std::optional<float> spriteAlpha = {}) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        if (spriteAlpha) {
            auto* s = go->AddComponent<SpriteRenderer>();
            s->SetColor(engine::Color(1.f, 0.5f, 0.25f, *spriteAlpha));
        }
        return go;
    }
    // Reads the component without a null check, so call it only for objects made with a sprite
    // alpha.
    static float Alpha(GameObject* go) { return go->GetComponent<SpriteRenderer>()->color().a; }
};

TEST_F(ETransformTest, FadeToActiveRecursivelyRestoresAlphaAndSwitchesObjects) {
    GameObject* top = Make("Top", nullptr, 0.8f);
    GameObject* child = Make("Child", top, 0.5f);
    GameObject* bare = Make("Bare", top);  // no sprite: neither faded nor switched
    GameObject* grandchild = Make("Grandchild", bare, 1.f);
    // Switched off beforehand, so that finding it active at the end proves the helper switched it
    // on and did not merely leave it alone.
    child->SetActive(false);

    ETransform::FadeToActiveRecursively(top->transform(), 0.f, 0.5f, false);
    // Half of the 0.5 s fade. The checks only ask for a value between start and target, so they
    // hold whatever easing curve the fade uses.
    world.StepSeconds(0.25);
    EXPECT_LT(Alpha(top), 0.8f);
    EXPECT_GT(Alpha(top), 0.f);
    EXPECT_LT(Alpha(grandchild), 1.f);
    EXPECT_TRUE(top->activeSelf());

    // 0.75 s in all, well past the fade. By now the alphas are back at their own starting values
    // and not at the faded 0, so the objects look right when they are next shown.
    world.StepSeconds(0.5);
    EXPECT_FALSE(top->activeSelf()) << "the top object takes `active`";
    // `activeSelf` is the object's own flag, so it can be true here although the inactive top
    // hides the whole tree.
    EXPECT_TRUE(child->activeSelf()) << "descendants with a sprite end active";
    EXPECT_TRUE(grandchild->activeSelf());
    EXPECT_TRUE(bare->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(top), 0.8f);
    EXPECT_FLOAT_EQ(Alpha(child), 0.5f);
    EXPECT_FLOAT_EQ(Alpha(grandchild), 1.f);
}

TEST_F(ETransformTest, FadeToActiveRecursivelyNeverSwitchesATopWithoutSprite) {
    GameObject* top = Make("Top");
    GameObject* child = Make("Child", top, 1.f);
    child->SetActive(false);
    top->SetActive(true);
    // The same `false` switches off a top that has a sprite, as in the test above. Without a
    // sprite the top keeps its state, but its descendants are still handled.
    ETransform::FadeToActiveRecursively(top->transform(), 0.f, 0.2f, false);
    world.StepSeconds(0.5);
    EXPECT_TRUE(top->activeSelf());
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(ETransformTest, FindByNamePartOrder) {
    // Root: [A: [KeyA, Sub: [KeyDeep]], B: [KeyB], Plain]
    GameObject* root = Make("Root");
    GameObject* a = Make("A", root);
    Make("KeyA", a);
    // The inner Make runs first and returns Sub, so KeyDeep sits two levels below A, deeper than
    // the other keys.
    Make("KeyDeep", Make("Sub", a));
    Make("KeyB", Make("B", root));
    Make("Plain", root);

    struct Case {
        const char* part;
        bool lower;
        const char* found;  // null: none
    };
    // Trace for "Key": A, B and Plain do not contain it, so the subtrees are searched from the
    // last child back. Plain has no children, B holds KeyB, and the search ends before it reaches
    // KeyA under A.
    const std::vector<Case> cases = {
        {"Key", false, "KeyB"},  // no direct child matches: the last child's subtree first
        {"Deep", false, "KeyDeep"},  {"Pla", false, "Plain"},  // a direct child wins over deeper matches
        {"key", false, nullptr},                               // case-sensitive
        {"key", true, "KeyB"},                                 // the names are lower-cased
        {"KEY", true, nullptr},                                // the text is not
        {"Nothing", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        // Both searches receive the text exactly as written; they differ only in whether the
        // object names are lower-cased before the comparison. That is why "KEY" fails even in the
        // lower-casing search.
        Transform* t = c.lower ? ETransform::FindByNamePartToLowerInChildren(root->transform(), c.part)
                               : ETransform::FindByNamePartInChildren(root->transform(), c.part);
        if (c.found) {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->gameObject()->name(), c.found);
        } else {
            EXPECT_EQ(t, nullptr);
        }
    }
    // A matching direct child changes the answer of the very search that returned KeyB above: the
    // direct children are compared before the search goes down a level.
    Make("Key0", root);
    EXPECT_EQ(ETransform::FindByNamePartInChildren(root->transform(), "Key")->gameObject()->name(), "Key0");

    // Cyrillic names are lower-cased too ("Ёлка Торт" holds "ёлка торт").
    Make("\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xD0\xA2\xD0\xBE\xD1\x80\xD1\x82", root);
    // The text stops in the middle of the second word, so this is still a partial match. In UTF-8
    // both bytes of the first letter change with its case (D0 81 to D1 91), so lower-casing only
    // ASCII letters would miss it.
    Transform* cake = ETransform::FindByNamePartToLowerInChildren(
        root->transform(), "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0 \xD1\x82\xD0\xBE\xD1\x80");
    ASSERT_NE(cake, nullptr);
    // The stored name keeps its capitals: lower-casing serves the comparison and does not rename
    // the object.
    EXPECT_EQ(cake->gameObject()->name(),
              "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xD0\xA2\xD0\xBE\xD1\x80\xD1\x82");
    EXPECT_EQ(ETransform::FindByNamePartToLowerInChildren(root->transform(), "\xD0\xA2\xD0\xBE\xD1\x80"),
              nullptr)
        << "the text is not lower-cased";
}

TEST_F(ETransformTest, ComponentsInChildrenArePushedSubtreesFirst) {
    GameObject* root = Make("Root", nullptr, 1.f);
    GameObject* a = Make("A", root, 1.f);
    Make("A1", a, 1.f);
    Make("A2", a, 1.f);
    Make("B", root, 1.f);
    std::stack<SpriteRenderer*> stack;
    ETransform::GetComponentsInChildrenRecursively(root->transform(), stack);
    std::vector<std::string> popped;
    // Popping reverses the order of pushing, so the list below means A1, A2, A, B were pushed: an
    // object's children go in before the object itself, and siblings go in from first to last.
    for (; !stack.empty(); stack.pop()) popped.push_back(stack.top()->gameObject()->name());
    EXPECT_EQ(popped, (std::vector<std::string>{"B", "A", "A2", "A1"})) << "the root's own is never pushed";
}

TEST_F(ETransformTest, ChangeOrderIgnoresOnlyDirectChildren) {
    GameObject* root = Make("Root", nullptr, 1.f);
    GameObject* skipped = Make("Skipped", root, 1.f);
    GameObject* under = Make("Under", skipped, 1.f);
    GameObject* kept = Make("Kept", root, 1.f);
    GameObject* grand = Make("Grand", kept, 1.f);
    auto order = [](GameObject* g) { return g->GetComponent<SpriteRenderer>()->sortingOrder(); };

    // The list names one direct child and one grandchild, to show that it is consulted only for
    // the children of the transform passed in.
    ETransform::ChangeOrderRecursively(root->transform(), 5, {skipped->transform(), grand->transform()});
    EXPECT_EQ(order(root), 5);
    // Still the order a new sprite starts with, so the ignored child was not touched.
    EXPECT_EQ(order(skipped), 0);
    EXPECT_EQ(order(under), 0) << "skipped with its subtree";
    EXPECT_EQ(order(kept), 5);
    EXPECT_EQ(order(grand), 5) << "a grandchild in the list is not skipped";

    // Adds to the present order and does not replace it: the root goes from 5 to 5 - 2 = 3, and
    // Under from 0 to -2. There is no ignore list here, so the subtree skipped before is shifted
    // too.
    ETransform::ChangeOrder(root->transform(), -2);
    EXPECT_EQ(order(under), -2);
    EXPECT_EQ(order(root), 3);
}

TEST_F(ETransformTest, FadeRecursivelyFromAStartAlphaAndItsDelayedCall) {
    GameObject* root = Make("Root", nullptr, 0.9f);
    GameObject* child = Make("Child", root, 0.4f);
    GameObject* grand = Make("Grand", child, 0.7f);
    struct Case {
        const char* name;
        // Without a value each sprite fades from the alpha it has; with one, the fading sprites
        // jump to it first.
        std::optional<float> start;
        bool includeParent;
        float childAtCall;  // right after the call
        float rootAfter;    // once the fades are done
    };
    const std::vector<Case> cases = {
        {"descendants only", std::nullopt, false, 0.4f, 0.9f},
        {"from a start alpha", 1.f, false, 1.f, 0.9f},
        {"with the parent", 0.f, true, 0.f, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the same three objects, so each case first puts back the alphas that the
        // previous one faded. Only the first element names std::pair; that fixes the list's type,
        // which the plain braces after it then take.
        for (auto [go, a] : {std::pair{root, 0.9f}, {child, 0.4f}, {grand, 0.7f}}) {
            engine::Color col = go->GetComponent<SpriteRenderer>()->color();
            col.a = a;
            go->GetComponent<SpriteRenderer>()->SetColor(col);
        }
        // The completion callback holds a reference to this loop variable, so the delayed call has
        // to finish within the iteration. The 0.55 s stepped below outlasts its 0.5 s.
        int ended = 0;
        engine::Tween done =
            ETransform::FadeRecursively(root->transform(), 0.2f, 0.5f, c.start, c.includeParent)
                .OnComplete([&] { ++ended; });
        // Checked before any step: a start alpha is applied inside the call itself, not on the
        // first frame of the fade.
        EXPECT_FLOAT_EQ(Alpha(child), c.childAtCall);
        EXPECT_FLOAT_EQ(Alpha(grand), c.start ? *c.start : 0.7f);
        // 0.45 s is just short of the 0.5 s duration and the next 0.1 s carries it past, which
        // pins the callback to the end of the fade.
        world.StepSeconds(0.45);
        EXPECT_EQ(ended, 0);
        world.StepSeconds(0.1);
        EXPECT_EQ(ended, 1) << "the delayed call lasts `duration`";
        EXPECT_FLOAT_EQ(Alpha(child), 0.2f);
        EXPECT_FLOAT_EQ(Alpha(grand), 0.2f);
        // The root reaches 0.2 only when the parent is included; otherwise it keeps its 0.9, even
        // if a start alpha was given.
        EXPECT_FLOAT_EQ(Alpha(root), c.rootAfter);
        EXPECT_FLOAT_EQ(child->GetComponent<SpriteRenderer>()->color().g, 0.5f) << "only the alpha moves";
    }
}

// --- Ballistic flight. Default gravity (0, -9.81), 60 frames a second.

struct FlightCase {
    const char* name;
    engine::Vector3 start;
    engine::Vector2 target;
    // Added to the launch velocity, not to the target. With {1, 0.5} on the 4 by 2 flight, vx is
    // 6.2642 + 1 = 7.2642, the flight time 4 / 7.2642 = 0.5507 s and so 34 frames, and x ends at
    // 7.2642 * 34 / 60 = 4.116.
    engine::Vector2 offset;
    float rotationZ;
    int moves;            // frames with a move before the flight ends
    // Slightly past the target, because the flight ends on the first frame whose elapsed time
    // reaches the flight time. For the first case that is 39 / 60 = 0.65 s, so x = 1 + 6.2642 *
    // 0.65 = 5.0717. Each step uses the vertical speed from before that frame's gravity, so y = 1
    // + 5.1321 * 0.65 - 9.81 / 3600 * (0 + 1 + ... + 38) = 2.3166.
    engine::Vector3 end;  // where the transform is then
};

TEST_F(ETransformTest, ProjectileMotionFliesTheBallisticSteps) {
    // dx 4, dy 2: launch angle atan2(2, 4), v = sqrt(4 / (0.8 / 9.81)) = 7.0036,
    // vx = 6.2642, vy = 2 + 3.1321, flight time 4 / vx = 0.63855 s: 39 frames.
    const std::vector<FlightCase> cases = {
        {"up and right", {1, 1, 0}, {5, 3}, {0, 0}, 0.f, 39, {5.07172f, 2.31663f, 0}},
        {"with an offset", {0, 0, 0}, {4, 2}, {1, 0.5f}, 0.f, 34, {4.11637f, 1.66279f, 0}},
        {"up and left", {0, 0, 0}, {-4, 2}, {0, 0}, 0.f, 39, {-4.07172f, 1.31663f, 0}},
        {"steep", {2, -1, 0}, {3, 5}, {0, 0}, 0.f, 67, {3.00964f, 5.73288f, 0}},
        // The steps go along the object's own axes: turned a quarter, its x is the world's y.
        {"turned a quarter", {0, 0, 0}, {4, 2}, {0, 0}, 90.f, 39, {-1.31663f, 4.07172f, 0}},
        // A target below has no launch speed, one straight above no flight time: no move at all.
        {"target below", {0, 0, 0}, {4, -2}, {0, 0}, 0.f, 0, {0, 0, 0}},
        {"straight above", {1, 0, 0}, {1, 3}, {0, 0}, 0.f, 0, {1, 0, 0}},
        {"straight above with an offset", {1, 0, 0}, {1, 3}, {2, 0}, 0.f, 0, {1, 0, 0}},
    };
    world.Step();  // a frame with a time step: the flight starts inside it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* ball = Make("Ball");
        ball->transform()->SetPosition(c.start);
        ball->transform()->SetEulerAngles({0, 0, c.rotationZ});
        ball->transform()->SetLocalScale({2, 2, 2});  // the steps are not scaled
        int landed = 0;
        engine::TaskHandle flight = engine::Tasks::Start(
            ETransform::ProjectileMotion(ball->transform(), c.target, c.offset, false, [&] { ++landed; }));
        // With no flight time the routine runs to its end inside Start, so the callback has
        // already fired before any further frame.
        if (c.moves == 0) {
            EXPECT_EQ(landed, 1) << "at the first step";
        } else {
            world.Step(c.moves - 1);  // the first move came with the start
            EXPECT_EQ(landed, 0);
            // All the moves are done by now. The routine notices that the time is up only when it
            // resumes, so the callback comes one frame after the last move.
            world.Step();
            EXPECT_EQ(landed, 1);
        }
        engine::Vector3 p = ball->transform()->position();
        EXPECT_NEAR(p.x, c.end.x, 2e-3f);
        EXPECT_NEAR(p.y, c.end.y, 2e-3f);
        EXPECT_NEAR(p.z, c.end.z, 1e-5f);
        // Extra frames show that the callback fires once only and that the finished routine no
        // longer moves the ball.
        world.Step(3);
        EXPECT_EQ(landed, 1);
        EXPECT_FALSE(flight.running());
        EXPECT_NEAR(ball->transform()->position().x, p.x, 1e-6f) << "still after the end";
    }
}

TEST_F(ETransformTest, ProjectileMotionShrinksWithChangeScale) {
    world.Step();
    GameObject* ball = Make("Ball");
    bool landed = false;
    engine::Tasks::Start(
        ETransform::ProjectileMotion(ball->transform(), {4, 2}, {0, 0}, true, [&] { landed = true; }));
    // Half of the scale tween's 1.2 s, so the scale must lie between its start of 1 and its end of
    // 0.25.
    world.StepSeconds(0.6);
    engine::Vector3 s = ball->transform()->localScale();
    EXPECT_LT(s.x, 1.f);
    EXPECT_GT(s.x, 0.6f);
    // 1.3 s in total, past both the 0.64 s flight and the 1.2 s scale tween. The scale tween
    // outlasts the flight, so the scale has to be checked this late and not at the landing.
    world.StepSeconds(0.7);
    EXPECT_TRUE(landed);
    s = ball->transform()->localScale();
    EXPECT_FLOAT_EQ(s.x, 0.25f) << "set once the 1.2 s scale tween completes";
    EXPECT_FLOAT_EQ(s.y, 0.25f);
    EXPECT_FLOAT_EQ(s.z, 0.f);
}

// --- Text-mesh colour tweens.

TEST_F(ETransformTest, TextMeshFadeAndColorTweens) {
    auto* text = Make("Timer")->AddComponent<engine::TextMesh>();
    text->SetColor(engine::Color(1.f, 0.5f, 0.f, 1.f));
    engine::Tween fade = AInput::Extensions::TweenExtensions::DOFade(text, 0.2f, 0.5f);
    // Changed after the call: the fade still ends on the colour of the call.
    text->SetColor(engine::Color(0.f, 0.f, 1.f, 1.f));
    world.StepSeconds(0.25);
    EXPECT_LT(text->color().a, 1.f);
    EXPECT_GT(text->color().a, 0.2f);
    world.StepSeconds(0.35);
    EXPECT_FALSE(fade.IsActive());
    // Red, green and blue are back at the values from before the change: the fade drives the whole
    // colour towards an end colour fixed at the call, so a colour set during the fade is
    // overwritten.
    engine::Color c = text->color();
    EXPECT_FLOAT_EQ(c.r, 1.f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.f);
    EXPECT_FLOAT_EQ(c.a, 0.2f);

    int completed = 0;
    AInput::Extensions::TweenExtensions::DOColor(text, engine::Color(0.f, 1.f, 0.f, 0.5f), 0.4f)
        .OnComplete([&] { ++completed; });
    world.StepSeconds(0.2);
    // Green runs from the 0.5 that the fade left to 1, so halfway it lies strictly between them.
    EXPECT_GT(text->color().g, 0.5f);
    EXPECT_LT(text->color().g, 1.f);
    world.StepSeconds(0.3);
    EXPECT_EQ(completed, 1);
    c = text->color();
    EXPECT_FLOAT_EQ(c.r, 0.f);
    EXPECT_FLOAT_EQ(c.g, 1.f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);

    // Scaled game time: nothing moves while the game is paused.
    engine::Time::SetTimeScale(0.f);
    // Started while paused and stepped for three times its duration, the fade still leaves the
    // alpha at 0.5. It runs its 0.1 s only after the time scale is back at 1.
    AInput::Extensions::TweenExtensions::DOFade(text, 0.f, 0.1f);
    world.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(text->color().a, 0.5f);
    // The time scale is set through a static call, not on `world`, so it has to be put back for
    // the rest of this test and for the code that runs after it.
    engine::Time::SetTimeScale(1.f);
    world.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(text->color().a, 0.f);
}

// --- Safe kills.

KIV_ENUM(Topping, int, Cream = 0, Cherry = 5, Nuts)

TEST(EnumSize, CountsTheNamedValues) {
    // The values are 0, 5 and 6. The result is the number of names, 3, not the largest value plus
    // one, which would be 7.
    EXPECT_EQ(Extensions::Extensions::GetEnumSize<Topping>(), 3);
    EXPECT_EQ(Extensions::Extensions::GetEnumSize(Topping::Nuts), 3);
}

// A value for a tween to drive from 0 to 1. The getter and setter capture `this`, so the box must
// stay in place and outlive its tween.
struct TweenBox {
    float value = 0.f;
    engine::Tween Start(float duration = 1.f) {
        return engine::Tweens::To<float>([this] { return value; }, [this](const float& v) { value = v; }, 1.f,
                                         duration);
    }
};

TEST_F(ETransformTest, KillIfPlayingLeavesAPausedTweenKillAndClearKillsIt) {
    struct Case {
        const char* name;
        bool pause;
        bool useKillAndClear;
        bool complete;
        bool aliveAfter;
        // A negative number means that no end value is expected; the loop then requires the value
        // to be the one held just before the kill.
        float valueAfter;  // < 0: not checked
    };
    const std::vector<Case> cases = {
        {"playing, KillIfPlaying", false, false, false, false, -1.f},
        {"playing, KillIfPlaying complete", false, false, true, false, 1.f},
        {"paused, KillIfPlaying", true, false, true, true, -1.f},
        {"paused, KillAndClear", true, true, false, false, -1.f},
        {"paused, KillAndClear complete", true, true, true, false, 1.f},
        {"playing, KillAndClear", false, true, false, false, -1.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TweenBox box;
        engine::Tween t = box.Start();
        // Three frames, 0.05 s of the 1 s tween, so it is under way but far from its end. A jump
        // to 1 can then only come from completing it.
        world.Step(3);
        if (c.pause) t.Pause();
        float before = box.value;
        // The two helpers part ways on a paused tween: KillIfPlaying ignores it, even when asked
        // to complete, while KillAndClear ends it.
        if (c.useKillAndClear)
            Utilities::TweenExtensions::KillAndClear(t, c.complete);
        else
            Extensions::Extensions::KillIfPlaying(t, c.complete);
        EXPECT_EQ(t.IsActive(), c.aliveAfter);
        if (c.valueAfter >= 0.f) {
            EXPECT_FLOAT_EQ(box.value, c.valueAfter);
        } else {
            EXPECT_FLOAT_EQ(box.value, before);
        }
        world.Step(2);
        if (c.aliveAfter) {
            EXPECT_FLOAT_EQ(box.value, before) << "still paused, not killed";
        }
        // Ends the paused tween that KillIfPlaying left alive, before `box` goes out of scope and
        // its setter would write to a dead object.
        t.Kill();
    }
    Extensions::Extensions::KillIfPlaying(engine::Tween{}, true);  // none: nothing
    Utilities::TweenExtensions::KillAndClear(engine::Tween{}, true);
    AInput::Extensions::TweenExtensions::KillIfPlaying(engine::Tween{});
}

TEST_F(ETransformTest, KillIfPlayingOfAFinishedTweenDoesNothing) {
    TweenBox box;
    int completions = 0;
    engine::Tween t = box.Start(0.1f).OnComplete([&] { ++completions; });
    world.StepSeconds(0.3);
    EXPECT_EQ(completions, 1);
    // The handle outlives its tween. Asking to complete it again must not run the callback a
    // second time, so the count stays at 1.
    Extensions::Extensions::KillIfPlaying(t, true);
    Utilities::TweenExtensions::KillAndClear(t, true);
    EXPECT_EQ(completions, 1);
}

}  // namespace
