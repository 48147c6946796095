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
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "engine/tween/Tweens.h"

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Transform;
using Extensions::ETransform;

namespace {

class ETransformTest : public ::testing::Test {
  protected:
    engine::TestWorld world;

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
    static float Alpha(GameObject* go) { return go->GetComponent<SpriteRenderer>()->color().a; }
};

TEST_F(ETransformTest, FadeToActiveRecursivelyRestoresAlphaAndSwitchesObjects) {
    GameObject* top = Make("Top", nullptr, 0.8f);
    GameObject* child = Make("Child", top, 0.5f);
    GameObject* bare = Make("Bare", top);  // no sprite: neither faded nor switched
    GameObject* grandchild = Make("Grandchild", bare, 1.f);
    child->SetActive(false);

    ETransform::FadeToActiveRecursively(top->transform(), 0.f, 0.5f, false);
    world.StepSeconds(0.25);
    EXPECT_LT(Alpha(top), 0.8f);
    EXPECT_GT(Alpha(top), 0.f);
    EXPECT_LT(Alpha(grandchild), 1.f);
    EXPECT_TRUE(top->activeSelf());

    world.StepSeconds(0.5);
    EXPECT_FALSE(top->activeSelf()) << "the top object takes `active`";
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
    Make("KeyDeep", Make("Sub", a));
    Make("KeyB", Make("B", root));
    Make("Plain", root);

    struct Case {
        const char* part;
        bool lower;
        const char* found;  // null: none
    };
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
        Transform* t = c.lower ? ETransform::FindByNamePartToLowerInChildren(root->transform(), c.part)
                               : ETransform::FindByNamePartInChildren(root->transform(), c.part);
        if (c.found) {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->gameObject()->name(), c.found);
        } else {
            EXPECT_EQ(t, nullptr);
        }
    }
    Make("Key0", root);
    EXPECT_EQ(ETransform::FindByNamePartInChildren(root->transform(), "Key")->gameObject()->name(), "Key0");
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

    ETransform::ChangeOrderRecursively(root->transform(), 5, {skipped->transform(), grand->transform()});
    EXPECT_EQ(order(root), 5);
    EXPECT_EQ(order(skipped), 0);
    EXPECT_EQ(order(under), 0) << "skipped with its subtree";
    EXPECT_EQ(order(kept), 5);
    EXPECT_EQ(order(grand), 5) << "a grandchild in the list is not skipped";

    ETransform::ChangeOrder(root->transform(), -2);
    EXPECT_EQ(order(under), -2);
    EXPECT_EQ(order(root), 3);
}

// --- Safe kills.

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
        world.Step(3);
        if (c.pause) t.Pause();
        float before = box.value;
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
    Extensions::Extensions::KillIfPlaying(t, true);
    Utilities::TweenExtensions::KillAndClear(t, true);
    EXPECT_EQ(completions, 1);
}

}  // namespace
