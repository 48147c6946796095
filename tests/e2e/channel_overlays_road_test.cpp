// The channel's overlays in the running game, with real taps: the first recipe
// completion starts the growth and a subscriber toast; a toast in the live
// omelette asks before leaving (No cooks on, Yes opens the main page); in the
// omelette's replay a toast leads straight to the main page.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "audio/AudioPlayer.h"
#include "channel/NotificationUI.h"
#include "core/LocalizationManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "gameplay/BufferController.h"
#include "gameplay/CountAchievement.h"
#include "gameplay/DataController.h"
#include "gameplay/PlayerData.h"
#include "gameplay/PrototypeHelpers.h"
#include "recipes/omelette/CookingOmeletteController.h"
#include "tests/e2e/Road.h"
#include "tests/gameplay/OpenVideoQuietly.h"
#include "tests/recipes/CookScript.h"

using namespace KIV;
using KIV::Recipes::CookingOmeletteController;
using KIV::Recipes::CookingOmeletteState;
using road::Settled;

namespace {

engine::WorldOptions ThirtyFps() {
    engine::WorldOptions o = engine::TestWorld::WithDefaultAssets({});
    o.frameDelta = 1.0 / 30.0;
    return o;
}

std::shared_ptr<PlayerData> Record() { return DataController::Instance()->currentPlayerData(); }

// The game started into its menu with these videos published by an earlier run.
void Start(engine::TestWorld& world, std::initializer_list<VideoType> open) {
    ASSERT_TRUE(world.LoadScene("InitScene"));
    ASSERT_TRUE(Settled(world, "MainMenu", 10.0));
    for (VideoType t : open) testkit::OpenVideoQuietly(*Record()->GetInfoByType(t));
}

// The omelette by the game's switch, live or as a replay.
void ToOmelette(engine::TestWorld& world, bool replay) {
    if (replay) BufferController::SetTemporaryData(BufferKey::YouTubeEnabled, true);
    PrototypeHelpers::ChangeLevel(Scenes::CookingOmelette);
    ASSERT_TRUE(Settled(world, "CookingOmelette", 10.0));
    ASSERT_NE(CookingOmeletteController::Instance(), nullptr);
}

// Waits for the toast of this subscriber threshold to come down, then taps it.
bool TapSubscriberToast(engine::TestWorld& world, int threshold) {
    auto* toast = NotificationUI::Instance();
    if (!toast) return false;
    // The growth adds subscribers within its longest delay (4 s); the card rolls down in 0.5 s.
    bool shown = world.WaitUntil(
        [&] {
            auto& a = toast->currentAchievement();
            return a && a->type() == AchievementType::Subscribers && a->count() == threshold &&
                   toast->_notificationButton->interactable();
        },
        8.0);
    if (!shown) return false;
    world.StepSeconds(0.6);
    return cook::PressWhenClickable(world, toast->_notificationButton);
}

// The ask panel is down and answers: the game frozen, its sounds paused, the question in the language.
void ExpectAsking(engine::TestWorld& world) {
    auto* toast = NotificationUI::Instance();
    ASSERT_TRUE(world.WaitUntil([&] { return toast->_askYesButton->interactable(); }, 2.0));
    double gameTime = engine::Time::time();
    world.Step(20);  // the roll-down runs unscaled; the game does not move meanwhile
    EXPECT_EQ(engine::Time::time(), gameTime);
    EXPECT_TRUE(toast->isAskPanelUp());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(AudioPlayer::Instance()->IsSpeechPaused());
    std::string question = LocalizationManager::GetString("stopСooking");
    EXPECT_FALSE(question.empty());
    EXPECT_NE(question, "stopСooking");
    EXPECT_EQ(toast->_askText->text(), question);
    EXPECT_EQ(SceneManagement::SceneLoaderBase::GetCurrentSceneName(), "CookingOmelette");
}

// The threshold's toast, the question, and Yes: the main page with the game running and sounding again.
void TapToastAndAnswerYes(engine::TestWorld& world, int threshold) {
    ASSERT_TRUE(TapSubscriberToast(world, threshold));
    ExpectAsking(world);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(cook::PressWhenClickable(world, NotificationUI::Instance()->_askYesButton));
    ASSERT_TRUE(Settled(world, "YouTubeMainPage", 10.0));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(AudioPlayer::Instance()->IsSpeechPaused());
    EXPECT_FALSE(NotificationUI::Instance()->isAskPanelUp());
}

TEST(ChannelOverlaysRoad, TheFirstCompletionStartsTheGrowthAndASubscriberToastLeadsToTheMainPage) {
    engine::TestWorld world(ThirtyFps());
    Start(world, {});
    if (HasFatalFailure()) return;
    Record()->subscribers(99);  // a save one subscriber short of the first toast
    ToOmelette(world, false);
    if (HasFatalFailure()) return;
    cook::CookScript cook(world);
    world.StepSeconds(5.0);
    EXPECT_EQ(Record()->subscribers(), 99u) << "no published video, no growth";

    for (const char* step : {"OIL", "EGG", "SALT", "PAN"}) ASSERT_TRUE(cook.Tap(step)) << step;
    ASSERT_TRUE(cook.RunUntilEnd());
    ASSERT_EQ(cook.end.rfind("video Eggs", 0), 0u) << cook.end;
    EXPECT_GE(Record()->subscribers(), 100u) << "the published video brings subscribers at once";

    // Still in the cooking scene, so the tap asks first; Yes leaves for the main page.
    TapToastAndAnswerYes(world, 100);
    if (HasFatalFailure()) return;

    auto eggs = Record()->GetInfoByType(VideoType::Eggs);
    world.StepSeconds(10.0);
    EXPECT_GT(eggs->likes() + eggs->views() + eggs->dislikes(), 0u) << "the new video grows by itself";
}

TEST(ChannelOverlaysRoad, InTheLiveOmeletteNoCooksOnAndYesOpensTheMainPage) {
    engine::TestWorld world(ThirtyFps());
    Start(world, {VideoType::Cookies});
    if (HasFatalFailure()) return;
    ToOmelette(world, false);
    if (HasFatalFailure()) return;
    cook::CookScript cook(world);
    auto* c = CookingOmeletteController::Instance();
    ASSERT_TRUE(cook.Tap("OIL"));

    Record()->subscribers(99);
    ASSERT_TRUE(TapSubscriberToast(world, 100));
    ExpectAsking(world);
    if (HasFatalFailure()) return;
    auto frozen = c->State();
    ASSERT_TRUE(cook::PressWhenClickable(world, NotificationUI::Instance()->_askNoButton));
    ASSERT_TRUE(world.WaitUntil([] { return !NotificationUI::Instance()->isAskPanelUp(); }, 2.0));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(AudioPlayer::Instance()->IsSpeechPaused());
    EXPECT_EQ(c->State(), frozen);
    for (const char* step : {"EGG", "SALT"}) ASSERT_TRUE(cook.Tap(step)) << step;
    EXPECT_NE(c->State(), frozen) << "cooking goes on";
    EXPECT_EQ(SceneManagement::SceneLoaderBase::GetCurrentSceneName(), "CookingOmelette");

    Record()->subscribers(999);
    TapToastAndAnswerYes(world, 1000);
}

TEST(ChannelOverlaysRoad, InTheOmeletteReplayAToastLeadsStraightToTheMainPage) {
    engine::TestWorld world(ThirtyFps());
    Start(world, {VideoType::Eggs});
    if (HasFatalFailure()) return;
    ToOmelette(world, true);
    if (HasFatalFailure()) return;
    world.StepSeconds(2.0);
    Record()->subscribers(99);
    ASSERT_TRUE(TapSubscriberToast(world, 100));
    world.Step(3);
    EXPECT_FALSE(NotificationUI::Instance()->isAskPanelUp()) << "a replay does not ask";
    ASSERT_TRUE(Settled(world, "YouTubeMainPage", 10.0));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
