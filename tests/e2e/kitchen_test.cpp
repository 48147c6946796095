// The kitchen in the running game: from the start scene into the kitchen, then by taps into each
// recipe, and out to the channel's main page and back.

#include <gtest/gtest.h>

#include "../channel/KitchenTestKit.h"
#include "gameplay/PrototypeHelpers.h"

using namespace kitchentest;
using KIV::Scenes;

namespace {

// Errors other than the ads manager's: the test world's manager has no mediation bridge, so the
// interstitial offered on the way into a recipe reports that it cannot show.
std::size_t KitchenErrors(Kitchen& k) {
    std::size_t n = 0;
    for (const std::string& e : k.world.errors())
        if (e.rfind("KIV ADS", 0) != 0) ++n;
    return n;
}

// The game starts, and the kitchen is reached by the common scene switch (the menu's Play in the game).
void StartInTheKitchen(Kitchen& k) {
    ASSERT_TRUE(k.world.LoadScene("InitScene"));
    ASSERT_TRUE(k.world.WaitUntil(
        [] { return KIV::SceneLoader::GetCurrentScene() == Scenes::MainMenu && !SceneLoaderBase::IsLoadingLevel(); },
        10.0));
    Kitchen::OpenVideo();
    KIV::PrototypeHelpers::ChangeLevel(Scenes::RecipeSelection);
    ASSERT_TRUE(k.world.WaitUntil(
        [] { return KIV::SceneLoader::GetCurrentScene() == Scenes::RecipeSelection && !SceneLoaderBase::IsLoadingLevel(); },
        10.0));
    k.StockShelf();
    k.world.StepSeconds(0.6);
    ASSERT_NE(Kitchen::Controller(), nullptr);
    ASSERT_EQ(Kitchen::Controller()->State(), State::Start);
}

const std::pair<const char*, Scenes> kStickers[] = {
    {"Image_Recipe_Cookies", Scenes::CookingCookies},     {"Image_Recipe_Cupcakes", Scenes::CookingCupcakes},
    {"Image_Recipe_Eclairs", Scenes::CookingEclairs},     {"Image_Recipe_Eggs", Scenes::CookingOmelette},
    {"Image_Recipe_Jam", Scenes::CookingJam},             {"Image_Recipe_Cake", Scenes::CookingCake},
    {"Image_Recipe_Smoothies", Scenes::CookingSmoothies}, {"Image_Recipe_Pancakes", Scenes::CookingPancakes},
};

// Stickers [first, last) of the table, each in a new run of the game.
void StartRecipes(std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
        auto& [name, scene] = kStickers[i];
        SCOPED_TRACE(name);
        Kitchen k(1.0f, 0.5f, false);
        StartInTheKitchen(k);
        if (::testing::Test::HasFatalFailure()) return;
        k.Tap(Points::fridge);
        k.world.StepSeconds(1.6);
        ASSERT_EQ(Kitchen::Controller()->State(), State::CloseupFridge);
        k.Tap(Kitchen::Sticker(name)->transform()->position());
        k.world.StepSeconds(1.1);
        ASSERT_EQ(Kitchen::Controller()->State(), State::RecipeActive);
        EXPECT_FALSE(k.recordFrame->activeSelf());
        k.Tap(Points::centre);
        EXPECT_TRUE(k.recordFrame->activeSelf());
        // A second tap while the switch runs is refused by the loader; the frame stays on.
        k.Tap(Points::centre);
        EXPECT_EQ(k.world.log().CountContaining("There is still a transition to the scene", engine::LogType::Error),
                  1u);
        ASSERT_TRUE(k.world.WaitUntil(
            [&] { return KIV::SceneLoader::GetCurrentScene() == scene && !SceneLoaderBase::IsLoadingLevel(); }, 10.0));
        EXPECT_TRUE(k.recordFrame->activeSelf()) << "the overlay persists into the cooking scene";
        EXPECT_TRUE(k.recordFrame->activeInHierarchy());
        EXPECT_EQ(KitchenErrors(k), 1u) << ::testing::PrintToString(k.world.errors());
    }
}

TEST(KitchenEndToEnd, TheFirstFourStickersStartTheirRecipesWithTheRecordFrameOn) { StartRecipes(0, 4); }
TEST(KitchenEndToEnd, TheLastFourStickersStartTheirRecipesWithTheRecordFrameOn) { StartRecipes(4, 8); }

TEST(KitchenEndToEnd, NotebookOpensTheChannelAndTheWayBackShowsTheWholeKitchen) {
    Kitchen k(1.0f, 0.5f, false);
    StartInTheKitchen(k);
    if (HasFatalFailure()) return;
    k.Tap(Points::notebook);
    ASSERT_EQ(Kitchen::Controller()->State(), State::CloseupNotebook);
    ASSERT_TRUE(k.world.WaitUntil(
        [] { return KIV::SceneLoader::GetCurrentScene() == Scenes::YouTubeMainPage && !SceneLoaderBase::IsLoadingLevel(); },
        10.0));
    // The back button's default target (the back button itself is not in the game yet).
    KIV::PrototypeHelpers::ChangeLevel(Scenes::RecipeSelection);
    ASSERT_TRUE(k.world.WaitUntil(
        [] { return KIV::SceneLoader::GetCurrentScene() == Scenes::RecipeSelection && !SceneLoaderBase::IsLoadingLevel(); },
        10.0));
    k.world.StepSeconds(0.6);
    EXPECT_EQ(Kitchen::Controller()->State(), State::Start);
    engine::Camera* cam = engine::Camera::main();
    EXPECT_NEAR(cam->orthographicSize(), 5.0f, 1e-3);
    EXPECT_NEAR(cam->transform()->position().x, 0.0f, 1e-3);
    EXPECT_TRUE(Kitchen::Controller()->_notebookButton->enabled());
    EXPECT_TRUE(Kitchen::Controller()->_fridgeButton->enabled());
    EXPECT_EQ(KitchenErrors(k), 0u) << ::testing::PrintToString(k.world.errors());
}

}  // namespace
