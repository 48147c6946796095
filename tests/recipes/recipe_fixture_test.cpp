// A fixture recipe (parent, two sub-scenes, taps, a stir, the kitchen timer)
// cooked through its real input, then replayed unattended.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/time/Time.h"
#include "gameplay/BufferController.h"
#include "tests/recipes/CookScript.h"
#include "tests/recipes/FixtureRecipe.h"
#include "tests/recipes/RecipeWorld.h"

using namespace recipe_fixture;

namespace {

std::vector<std::string> Phrases(std::initializer_list<PName> names) {
    std::vector<std::string> out;
    for (auto n : names) out.push_back(KIV::Enum::Name(n));
    return out;
}

recipe_test::Clips FixtureClips() {
    return recipe_test::Clips({kDoughIntro, kAfterPour, kOvenIntro, PName::MoreCupcakes, PName::TooMany,
                               PName::LetsWait});
}

void Cook(cook::CookScript& cook) {
    ASSERT_TRUE(cook.Tap("Dough/Bowl"));
    ASSERT_TRUE(cook.Stir("Dough/Spoon", 7));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(cook.Tap("Oven/KitchenTimer/Plus"));
    ASSERT_TRUE(cook.Tap("Oven/KitchenTimer/Start"));
    ASSERT_TRUE(cook.RunUntilEnd());
}

TEST(FixtureRecipe, FirstCompletionOpensTheVideoThenTheKitchen) {
    engine::TestWorld world(recipe_test::Options());
    [[maybe_unused]] auto clips = FixtureClips();
    cook::CookScript cook(world);
    Built r = Build();
    cook.WatchStates(*r.dough);
    cook.WatchStates(*r.oven);
    Cook(cook);
    EXPECT_EQ(cook.end, "video Cake, key Cake, pop-up");
    // Plus twice below the needed value asks for more; the third reaches it and says nothing.
    EXPECT_EQ(cook.phrases, Phrases({kDoughIntro, kAfterPour, kOvenIntro, PName::MoreCupcakes, PName::MoreCupcakes,
                                     PName::LetsWait}));
    EXPECT_TRUE(cook.states.empty()) << "the steps of a sub-scene are not states";
    EXPECT_EQ(r.parent->switches, (std::vector<std::string>{"before _2", "after _2"}));
    // The end comes 2 s after the start tap; the count-down (after "let's wait") has taken one step by then.
    EXPECT_EQ(r.oven->timer.currentTime, 2);
    EXPECT_LT(r.dough->_stir->budgetLeft(), 0.0f + 1e-6f);
    EXPECT_EQ(world.errorCount(), 0u) << world.errors().front();

    // Once more: the video is open now, so the recipe goes back to the kitchen.
    engine::Destroy(r.parent->gameObject());
    engine::Destroy(r.dough->gameObject());
    engine::Destroy(r.oven->gameObject());
    cook.Step();
    cook::CookScript again(world);
    Build();
    Cook(again);
    EXPECT_EQ(again.end, "scene RecipeSelection");
}

TEST(FixtureRecipe, ReplaysUnattendedToTheVideoPageAndPausesWholly) {
    engine::TestWorld world(recipe_test::Options());
    KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, true);
    [[maybe_unused]] auto clips = FixtureClips();
    cook::CookScript cook(world);
    Built r = Build();
    ASSERT_TRUE(r.parent->isSimulated());
    float total = r.parent->sceneDuration();

    // Pause inside the timer's count-down: nothing moves while paused.
    int index = -1, time = -1;
    float spoonTime = -1, progress = -1;
    std::string text;
    ASSERT_TRUE(cook.Replay(11.0f, 3.0f, [&] {
        index = r.parent->currentSimulatingIndex();
        time = r.oven->timer.currentTime;
        spoonTime = r.dough->spoonAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        progress = r.parent->currentSimulatingAction()->currentProgress();
        text = r.oven->timer.textLeftL->text();
        EXPECT_EQ(time, 2) << "paused between the count-down steps";
        cook.StepSeconds(2.0f);
        EXPECT_EQ(r.parent->currentSimulatingIndex(), index);
        EXPECT_EQ(r.oven->timer.currentTime, time);
        EXPECT_EQ(r.oven->timer.textLeftL->text(), text);
        EXPECT_FLOAT_EQ(r.dough->spoonAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime, spoonTime);
        EXPECT_FLOAT_EQ(r.parent->currentSimulatingAction()->currentProgress(), progress);
    }));
    EXPECT_EQ(cook.end, "scene YouTubeVideoPage");
    EXPECT_EQ(cook.armings, 0) << "nothing is armed in a replay";
    // No plus or minus phrase: the script presses plus directly.
    EXPECT_EQ(std::count(cook.phrases.begin(), cook.phrases.end(), KIV::Enum::Name(PName::MoreCupcakes)), 0);
    EXPECT_GT(engine::Time::time(), total - 0.5f);
    EXPECT_EQ(world.errorCount(), 0u) << world.errors().front();
}

// A cook step that cannot happen fails and names itself.
TEST(CookScript, StepsFailNamingWhy) {
    engine::TestWorld world(recipe_test::Options());
    [[maybe_unused]] auto clips = FixtureClips();
    cook::CookScript cook(world);
    Built r = Build();
    Box("FarAway", nullptr, {40, 0, 0}, {2, 2});
    Box("Off", nullptr, {0, -3, 0}, {2, 2})->GetComponent<engine::Collider2D>()->SetEnabled(false);
    cook.Step();
    EXPECT_NONFATAL_FAILURE(cook.Tap("Dough/Nothing"), "step Dough/Nothing: no such object");
    EXPECT_NONFATAL_FAILURE(cook.TapNow("Off"), "step Off: no enabled collider");
    EXPECT_NONFATAL_FAILURE(cook.TapNow("FarAway"), "step Tap(FarAway): off screen");
    // The spoon is armed only after the bowl's pour.
    EXPECT_NONFATAL_FAILURE(cook.Tap("Dough/Spoon", 3.0f), "step Tap(Dough/Spoon): never armed");
    EXPECT_TRUE(cook.Tap("Dough/Bowl"));
    EXPECT_EQ(r.dough->_stir->budgetLeft(), 3.0f);
}

// Script entries last their phrase, clip, pause or step; the total is the video's length.
TEST(RecipeScript, EntriesAndTotal) {
    engine::TestWorld world(recipe_test::Options());
    recipe_test::Clips clips({kDoughIntro}, 1.0f);
    for (auto& name : KIV::Phrazes::ClipNames(kAfterPour)) clips.shelf.Add(name, 2.0f);
    int ran = 0;
    RecipeScript s;
    s.Phrase(kDoughIntro, 0.5f).ClipOf(kAfterPour).Pause(0.75f).Step([&] { ++ran; }, 0.25f);
    std::vector<float> lengths;
    for (auto& a : s.actions()) lengths.push_back(a->duration());
    EXPECT_EQ(lengths, (std::vector<float>{1.5f, 2.0f, 0.75f, 0.25f}));
    EXPECT_FLOAT_EQ(s.Total(), 4.5f);
    auto built = s.Build();
    built[0]->Simulate();
    built[3]->Simulate();
    EXPECT_EQ(ran, 1) << "a pause runs nothing";
}

}  // namespace
