// The stir: progress from the pointer's travel, the clip scrubbed and wrapped,
// a release that keeps what was stirred, and the spent budget's hand-over.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/object/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "gameplay/input/AInputMain.h"
#include "recipes/StirDrag.h"
#include "tests/recipes/CookScript.h"
#include "tests/recipes/RecipeWorld.h"

using namespace KIV::Recipes;

namespace {

struct StirWorld {
    engine::TestWorld world{recipe_test::Options()};
    engine::Animator* spoon = nullptr;
    engine::Animator* bowl = nullptr;
    engine::Collider2D* collider = nullptr;
    engine::Vector2 delta{};
    int spent = 0;
    std::vector<std::string> frames;  // onFrame (with the budget it sees) and onSpent, in order
    std::unique_ptr<StirDrag> stir;

    explicit StirWorld(float budget = 3.0f) {
        recipe_test::MakeCamera();
        auto* go = engine::GameObject::Create("Spoon");
        go->transform()->SetPosition({2, 1, 0});
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize({2, 2});
        collider = box;
        spoon = go->AddComponent<engine::Animator>();
        spoon->SetController(engine::Resources::Load<engine::AnimatorController>("Fixture/Spoon"));
        spoon->SetSpeed(0.0f);
        auto* b = engine::GameObject::Create("Bowl");
        bowl = b->AddComponent<engine::Animator>();
        bowl->SetController(engine::Resources::Load<engine::AnimatorController>("Fixture/Spoon"));
        bowl->SetSpeed(0.0f);
        StirDrag::Settings s;
        s.collider = collider;
        s.budget = budget;
        s.stirAnimator = spoon;
        s.stirState = "stir";
        s.bowlAnimator = bowl;
        s.bowlState = "pour";
        s.mouseDeltaWorld = [this] { return delta; };
        s.onFrame = [this] {
            char left[32];
            std::snprintf(left, sizeof left, "frame %.2f", stir->budgetLeft());
            frames.push_back(left);
        };
        s.onSpent = [this] {
            ++spent;
            frames.push_back("spent");
        };
        stir = std::make_unique<StirDrag>(s);
        world.Step();
    }
    float SpoonTime() const { return spoon->GetCurrentAnimatorStateInfo(0).normalizedTime; }
};

TEST(StirDrag, ProgressScrubsAndWraps) {
    StirWorld w;
    // A frame moving (3, 4): 0.05 x 5 = 0.25 of the clip and of the budget.
    w.stir->Advance({3, 4});
    w.world.Step();
    EXPECT_NEAR(w.SpoonTime(), 0.25f, 1e-4);
    EXPECT_NEAR(w.stir->budgetLeft(), 2.75f, 1e-4);
    EXPECT_NEAR(w.bowl->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f - 2.75f / 3.0f, 1e-4);
    // From 0.9, another 0.3 wraps to 0.2.
    w.spoon->Play("stir", 0, 0.9f);
    w.world.Step();
    w.stir->Advance({6, 0});
    w.world.Step();
    EXPECT_NEAR(w.SpoonTime(), 0.2f, 1e-4);
    EXPECT_EQ(w.spent, 0);
}

TEST(StirDrag, ReleaseKeepsTheBudgetAndTheSpentStirGoesBack) {
    StirWorld w(0.5f);
    cook::CookScript cook(w.world);
    AInput::AInputMain::SetAction(w.stir->action());
    // Held frames move the spoon with the pointer; released halfway, it drops back at once.
    w.delta = {2, 0};  // 0.1 a held frame
    w.world.DragWorld({2, 1, 0}, {4, 1, 0}, 3);
    w.world.Step();
    w.world.Step();
    float left = w.stir->budgetLeft();
    EXPECT_LT(left, 0.5f);
    EXPECT_GT(left, 0.0f);
    EXPECT_NEAR(w.collider->transform()->position().x, 2.0f, 1e-4) << "dropped back where it was taken";
    // Taken again, the stir goes on from what was left until spent.
    w.world.Step();
    ASSERT_TRUE(cook::CookScript::Accepted(w.collider));
    w.world.DragWorld({2, 1, 0}, {5, 1, 0}, 8);
    w.world.Step();
    EXPECT_LE(w.stir->budgetLeft(), 0.0f);
    EXPECT_GT(w.stir->budgetLeft(), left - 0.1f * 9);
    EXPECT_EQ(w.spent, 1);
    EXPECT_TRUE(cook::CookScript::Armed().empty()) << "the spent stir clears the armed actions";
    EXPECT_NEAR(w.collider->transform()->position().x, 2.0f, 1e-4) << "put back at once";
    EXPECT_EQ(w.world.errorCount(), 0u);
}

// The recipe's own per-frame work sees the frame's progress, and comes before a spent budget hands over.
TEST(StirDrag, FrameHookRunsEveryHeldFrameBeforeTheHandOver) {
    StirWorld w(0.5f);
    w.stir->Advance({0, 0});
    w.stir->Advance({4, 0});
    w.stir->Advance({10, 0});
    w.stir->Advance({10, 0});
    EXPECT_EQ(w.frames, (std::vector<std::string>{"frame 0.50", "frame 0.30", "frame -0.20", "spent"}))
        << "a still frame counts too; nothing after the hand-over";
}

}  // namespace
