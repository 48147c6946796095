// The one back button of the running game, walked by taps: it skips a cut scene into the kitchen,
// and from the channel's pages leads back to the kitchen and from there to the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/Road.h"
#include "tests/gameplay/OpenVideoQuietly.h"
#include "channel/SceneSwitchButtonsUI.h"
#include "channel/VideoPreview.h"
#include "channel/YouTubeMainPageController.h"
#include "channel/YouTubePageController.h"
#include "core/SceneLoaderBase.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"

using KIV::SceneManagement::SceneLoaderBase;

namespace {

constexpr engine::Vector2 kPlay{1280 - 170, 150};
constexpr engine::Vector3 kNotebook{-2.9f, 0.1f, 0};

bool SettledIn(const char* scene) {
    return SceneLoaderBase::GetCurrentSceneName() == scene && !SceneLoaderBase::IsLoadingLevel();
}

using road::TapBack;

TEST(BackButtonWalk, SkipsTheCutSceneThenLeadsFromTheChannelToTheKitchenAndTheMenu) {
    engine::TestWorld world;
    std::vector<std::string> trail;
    engine::SceneManager::sceneLoaded().Add(
        [&](engine::Scene s, engine::LoadSceneMode) { trail.push_back(std::string(s.name())); });
    ASSERT_TRUE(world.LoadScene("InitScene"));
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("MainMenu"); }, 10.0));
    world.StepSeconds(0.5);
    EXPECT_FALSE(KIV::SceneSwitchButtonsUI::Instance()->_backButton->gameObject()->activeInHierarchy())
        << "no back button in the menu";
    // With a video published the kitchen opens at its start view, where the notebook answers.
    testkit::OpenVideoQuietly(*KIV::DataController::Instance()->currentPlayerData()->videoInfos().front());

    world.TapScreen(kPlay);
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("IWantToBecomeAStarCutScene"); }, 10.0));
    world.StepSeconds(0.6);
    TapBack(world);
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("RecipeSelection"); }, 10.0));
    EXPECT_EQ(std::count(trail.begin(), trail.end(), "LetsMakeAVideoCutScene"), 0) << "the cut scenes are skipped";
    world.StepSeconds(0.6);

    engine::Vector3 notebook = engine::Camera::main()->WorldToScreenPoint(kNotebook);
    world.TapScreen({notebook.x, notebook.y});
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("YouTubeMainPage"); }, 10.0));
    world.StepSeconds(0.6);
    TapBack(world);
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("RecipeSelection"); }, 10.0));
    world.StepSeconds(0.6);
    TapBack(world);
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("MainMenu"); }, 10.0));

    // The skip marked the intro as seen: Play now goes straight to the kitchen.
    world.StepSeconds(0.6);
    world.TapScreen(kPlay);
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("RecipeSelection"); }, 10.0));
}

// The first cut scene watched to its end, then the back button from the second one through the
// kitchen, the main page and the video page, and back out to the menu.
TEST(BackButtonWalk, FromTheSecondCutSceneThroughBothChannelPagesBackToTheMenu) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("InitScene"));
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("MainMenu"); }, 10.0));
    world.StepSeconds(0.5);
    auto eggs = KIV::DataController::Instance()->currentPlayerData()->GetInfoByType(KIV::VideoType::Eggs);
    testkit::OpenVideoQuietly(*eggs);

    world.TapScreen(kPlay);
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("LetsMakeAVideoCutScene"); }, 60.0));
    world.StepSeconds(0.6);
    TapBack(world);
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("RecipeSelection"); }, 10.0));
    world.StepSeconds(0.6);

    engine::Vector3 notebook = engine::Camera::main()->WorldToScreenPoint(kNotebook);
    world.TapScreen({notebook.x, notebook.y});
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("YouTubeMainPage"); }, 10.0));
    world.StepSeconds(0.6);
    auto* tile = KIV::YouTubeMainPageController::Instance()->previews()[static_cast<int>(KIV::VideoType::Eggs)];
    engine::Vector3 at = tile->button->transform()->position();
    world.TapScreen({at.x, at.y});
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("YouTubeVideoPage"); }, 10.0));
    world.StepSeconds(0.6);

    for (const char* scene : {"YouTubeMainPage", "RecipeSelection", "MainMenu"}) {
        SCOPED_TRACE(scene);
        TapBack(world);
        ASSERT_TRUE(world.WaitUntil([&] { return SettledIn(scene); }, 10.0));
        world.StepSeconds(0.6);
    }
    EXPECT_FALSE(KIV::SceneSwitchButtonsUI::Instance()->_backButton->gameObject()->activeInHierarchy())
        << "no back button in the menu";
}

}  // namespace
