// The channel road with injected taps, from the start of the game: the main
// page (reached as the kitchen's notebook will reach it), an open tile, the
// video page on that video, a strip tile, Play and the replay request.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/Road.h"
#include "tests/gameplay/OpenVideoQuietly.h"
#include "channel/VideoPreview.h"
#include "channel/YouTubeMainPageController.h"
#include "channel/YouTubePageController.h"
#include "core/SceneLoaderBase.h"
#include "core/TransitionHandler.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/PlayerData.h"
#include "gameplay/PrototypeHelpers.h"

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

}  // namespace
