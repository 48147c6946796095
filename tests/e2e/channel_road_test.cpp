// The channel road with injected taps, from the start of the game: the main
// page, an open tile, the video page on that video, a strip tile, Play and the
// replay request; from the kitchen's notebook, a replay played to its end back
// on its video page and the back buttons home; a locked tile to the fridge.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/Road.h"
#include "tests/gameplay/OpenVideoQuietly.h"
#include "channel/RecipeSelectionSceneController.h"
#include "channel/VideoPreview.h"
#include "channel/YouTubeMainPageController.h"
#include "channel/YouTubePageController.h"
#include "core/SceneLoaderBase.h"
#include "core/TransitionHandler.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/PlayerData.h"
#include "gameplay/PrototypeHelpers.h"
#include "gameplay/YouTubeUI.h"
#include "recipes/omelette/CookingOmeletteController.h"

using namespace KIV;
using KIV::SceneManagement::SceneLoaderBase;

namespace {

using road::Settled;

void Tap(engine::TestWorld& world, engine::Component* c) {
    engine::Vector3 p = c->transform()->position();
    world.TapScreen({p.x, p.y});
    world.Step(2);
}

TEST(ChannelRoad, MainPageOpenTileVideoPagePlayAsksForTheReplay) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("InitScene"));
    ASSERT_TRUE(Settled(world, "MainMenu"));
    auto record = DataController::Instance()->currentPlayerData();
    for (VideoType t : {VideoType::Cookies, VideoType::Jam}) {
        testkit::OpenVideoQuietly(*record->GetInfoByType(t));
        record->GetInfoByType(t)->likes(3);
    }

    // The kitchen's notebook is not built yet: the same switch it makes.
    PrototypeHelpers::ChangeLevel(Scenes::YouTubeMainPage);
    ASSERT_TRUE(Settled(world, "YouTubeMainPage"));
    auto* main = YouTubeMainPageController::Instance();
    ASSERT_TRUE(main);
    VideoPreview* jam = main->previews()[static_cast<int>(VideoType::Jam)];
    EXPECT_EQ(jam->videoName->text(), VideoInfo::GetVideoNameByType(VideoType::Jam));
    EXPECT_NE(jam->videoName->text(), "####") << "localized on the way through InitScene";
    Tap(world, jam->button.get());
    ASSERT_TRUE(Settled(world, "YouTubeVideoPage"));

    auto* page = YouTubePageController::Instance();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->currentVideoInfo()->videoType(), VideoType::Jam);
    ASSERT_EQ(page->previews().size(), 2u);
    Tap(world, page->previews()[0]->button.get());  // the strip's Cookies tile
    EXPECT_EQ(page->currentVideoInfo()->videoType(), VideoType::Cookies);
    EXPECT_EQ(page->_nameText->text(), VideoInfo::GetVideoNameByType(VideoType::Cookies));

    Tap(world, page->_playButton.get());
    world.StepSeconds(1.1);
    auto transition = SceneLoaderBase::GetTransitionHandler();
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->target_scene, "CookingCookies");
    EXPECT_TRUE(BufferController::GetTemporaryDataByKey<bool>(BufferKey::YouTubeEnabled));
    EXPECT_EQ(BufferController::GetMainDataByKey<VideoType>(BufferKey::YouTubePageFirstOpenedVideoType),
              VideoType::Cookies);
}

// The game at 30 frames a second, in its menu, with these videos published by an earlier run.
struct Started {
    engine::TestWorld world{[] {
        engine::WorldOptions o = engine::TestWorld::WithDefaultAssets({});
        o.frameDelta = 1.0 / 30.0;
        return o;
    }()};
    explicit Started(std::initializer_list<VideoType> open) {
        EXPECT_TRUE(world.LoadScene("InitScene"));
        EXPECT_TRUE(Settled(world, "MainMenu", 10.0));
        for (VideoType t : open) testkit::OpenVideoQuietly(*DataController::Instance()->currentPlayerData()->GetInfoByType(t));
    }
    // Into the kitchen by the menu's switch, then the notebook by a tap.
    bool ToMainPageByTheNotebook() {
        PrototypeHelpers::ChangeLevel(Scenes::RecipeSelection);
        if (!Settled(world, "RecipeSelection", 10.0)) return false;
        EXPECT_EQ(RecipeSelectionSceneController::Instance()->State(), RecipeSelectionState::Start);
        engine::Vector3 notebook = engine::Camera::main()->WorldToScreenPoint({-2.9f, 0.1f, 0});
        world.TapScreen({notebook.x, notebook.y});
        return Settled(world, "YouTubeMainPage", 10.0);
    }
};

TEST(ChannelRoad, AnOpenTileReplaysItsRecipeToTheEndBackOnItsVideoPageThenBackHome) {
    Started game({VideoType::Eggs, VideoType::Cookies});
    ASSERT_TRUE(game.ToMainPageByTheNotebook());
    Tap(game.world, YouTubeMainPageController::Instance()->previews()[static_cast<int>(VideoType::Eggs)]->button.get());
    ASSERT_TRUE(Settled(game.world, "YouTubeVideoPage"));
    ASSERT_EQ(YouTubePageController::Instance()->currentVideoInfo()->videoType(), VideoType::Eggs);

    Tap(game.world, YouTubePageController::Instance()->_playButton.get());
    ASSERT_TRUE(Settled(game.world, "CookingOmelette", 10.0));
    ASSERT_TRUE(YouTubeUI::Instance() && YouTubeUI::Instance()->IsEnabled()) << "a replay, not live cooking";
    auto* omelette = Recipes::CookingOmeletteController::Instance();
    ASSERT_TRUE(omelette && omelette->isSimulated());
    float length = omelette->sceneDuration();
    double started = engine::Time::time();
    // Nothing is tapped: the replay plays itself to its end and returns to the page.
    ASSERT_TRUE(Settled(game.world, "YouTubeVideoPage", 90.0));
    EXPECT_GT(engine::Time::time() - started, length - 2.0) << "played to its end, not cut short";
    auto* page = YouTubePageController::Instance();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->currentVideoInfo()->videoType(), VideoType::Eggs);
    EXPECT_EQ(page->_nameText->text(), VideoInfo::GetVideoNameByType(VideoType::Eggs));
    EXPECT_TRUE(page->_playButton->gameObject()->activeInHierarchy()) << "ready to play again";

    road::TapBack(game.world);
    ASSERT_TRUE(Settled(game.world, "YouTubeMainPage"));
    road::TapBack(game.world);
    ASSERT_TRUE(Settled(game.world, "RecipeSelection"));
}

TEST(ChannelRoad, ALockedTileOpensTheKitchenAtTheFridge) {
    Started game({VideoType::Eggs});
    ASSERT_TRUE(game.ToMainPageByTheNotebook());
    Tap(game.world, YouTubeMainPageController::Instance()->previews()[static_cast<int>(VideoType::Cake)]->button.get());
    ASSERT_TRUE(Settled(game.world, "RecipeSelection"));
    auto* kitchen = RecipeSelectionSceneController::Instance();
    ASSERT_TRUE(kitchen);
    EXPECT_EQ(kitchen->State(), RecipeSelectionState::CloseupFridge);
}

}  // namespace
