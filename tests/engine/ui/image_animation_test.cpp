// Sprite tracks of animation clips drive UI images as well as sprite renderers.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Image.h"

TEST(ImageAnimation, SpriteTrackSwapsTheImageSpriteAndHoldsItsLastKey) {
    engine::TestWorld world;
    auto first = engine::Resources::Load<engine::Sprite>("ServicePanels/Play");
    auto second = engine::Resources::Load<engine::Sprite>("WarningPanel/Cross");
    // Two null sprites would make the comparisons below pass without proving anything, so the test
    // stops here if either is absent.
    ASSERT_TRUE(first && second);
    auto controller = engine::AnimatorController::FromJsonText(
        R"({"layers": [{"name": "Base", "defaultState": "swap", "states": [{"name": "swap", "clip":
            {"length": 0.5, "tracks": [{"path": "", "property": "sprite",
              "keys": [[0, "ServicePanels/Play"], [0.25, "WarningPanel/Cross"]]}]}}]}]})",
        "Swap");
    ASSERT_TRUE(controller);
    auto* go = engine::GameObject::Create("Lock");
    auto* image = go->AddComponent<engine::Image>();
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(controller);
    // The first frame is still before the key at 0.25 s, so the sprite of the key at 0 applies.
    world.Step();
    EXPECT_EQ(image->sprite(), first);
    // About 0.3 s in, the clip is past its second key but before its end at 0.5 s.
    world.StepSeconds(0.3);
    EXPECT_EQ(image->sprite(), second);
    // Now well past the end. A clip that wrapped round could show the first sprite again.
    world.StepSeconds(1.0);
    EXPECT_EQ(image->sprite(), second) << "a non-looping clip holds its end";
}
