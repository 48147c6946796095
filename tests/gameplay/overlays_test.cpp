// The video-player overlay and the video-unlocked pop-up, from their templates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CookScript.h"
#include "audio/AudioControllerBase.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "gameplay/BufferController.h"

using namespace KIV;

namespace {

// Plays two overlays against a simulated clock: a video player whose progress is counted in time,
// and a pop-up whose buttons unlock in stages. Each test builds a world, instantiates the template
// and takes the object from its Instance accessor, then drives it by calls or by pressing its real
// buttons. Pausing the player sets the global time scale to 0, so its own animation and input have
// to work without game time. The pop-up's timeline outlives hiding, so the order of Show, press
// and wait matters.
YouTubeUI* PlaceOverlay() {
    engine::Instantiate(engine::Resources::Load<engine::Prefab>("YouTubeUI"));
    return YouTubeUI::Instance();
}
// No frame passes between the two lines, so Instance has to be valid as soon as the template is
// instantiated.
LevelUnlockedUI* PlacePopup() {
    engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
    return LevelUnlockedUI::Instance();
}
float BarWidth(YouTubeUI* o) { return o->_progressBarRect->sizeDelta().x; }

// SetProgress takes the length and then the position. One second of two fills half of the
// 1920-wide bar, 960, and the tolerance of 30 is about 0.03 s of playing.
TEST(YouTubeUITest, ClockCountsPlayingTimeAndReportsTheEndOnce) {
    engine::TestWorld world(cook::ReplayWorld());
    YouTubeUI* overlay = PlaceOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->IsEnabled());
    int finished = 0;
    overlay->OnFinished.Subscribe(Extensions::AEvent<>::HandlerType([&] { ++finished; }));
    overlay->SetActive(true);
    overlay->SetProgress(2.0f, 0.0f);
    world.StepSeconds(1.0);
    EXPECT_NEAR(overlay->currentTimePosition(), 1.0f, 0.05f);
    EXPECT_NEAR(BarWidth(overlay), 960.0f, 30.0f);
    overlay->Pause();
    world.StepSeconds(1.0);
    EXPECT_NEAR(overlay->currentTimePosition(), 1.0f, 0.05f) << "paused time does not count";
    overlay->Play();
    world.StepSeconds(1.2);
    // The first stretch already brings the clock to about 2.2 s, past the length of 2. This
    // further second checks that the end is not reported again and the bar does not grow.
    world.StepSeconds(1.0);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(BarWidth(overlay), 1920.0f) << "clamped to the bar";
    EXPECT_FALSE(overlay->_screenButton->interactable());
    EXPECT_FALSE(overlay->_cornerPlayButton->interactable());

    overlay->SetProgress(1.0f, 0.0f);
    EXPECT_TRUE(overlay->_screenButton->interactable());
    world.StepSeconds(1.2);
    EXPECT_EQ(finished, 2) << "a new length makes the end possible again";

    // A length of 0 is a video at its end: reported on the first frame, the bar full, nothing divided by 0.
    overlay->SetProgress(0.0f, 0.0f);
    world.Step();
    EXPECT_EQ(finished, 3);
    EXPECT_FLOAT_EQ(BarWidth(overlay), 1920.0f);
}

// Each call is made twice on purpose. If the second Pause stored the time scale again it would
// store 0, and Play would then restore 0 instead of 0.5. The repeated calls must raise no second
// event either.
TEST(YouTubeUITest, PauseKeepsTheTimeScaleItFound) {
    engine::TestWorld world(cook::ReplayWorld());
    YouTubeUI* overlay = PlaceOverlay();
    overlay->SetActive(true);
    engine::Time::SetTimeScale(0.5f);
    int pauses = 0, plays = 0;
    overlay->OnPause.Subscribe(Extensions::AEvent<>::HandlerType([&] { ++pauses; }));
    overlay->OnPlay.Subscribe(Extensions::AEvent<>::HandlerType([&] { ++plays; }));
    overlay->Pause();
    overlay->Pause();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    overlay->Play();
    overlay->Play();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(plays, 1);
}

TEST(YouTubeUITest, ATapPausesAndFlashesTheSymbolWhileGameTimeStands) {
    engine::TestWorld world(cook::ReplayWorld());
    YouTubeUI* overlay = PlaceOverlay();
    overlay->SetActive(true);
    overlay->SetProgress(9.0f, 0.0f);
    world.Step(2);
    cook::Press(world, overlay->_screenButton.get());
    EXPECT_FALSE(overlay->isPlaying());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(overlay->_cornerButtonImage->sprite(), overlay->playSprite()) << "the corner offers play";
    EXPECT_EQ(overlay->_screenButtonImage->sprite(), overlay->pauseSprite()) << "the middle shows the pause";
    auto* symbol = overlay->_screenButtonImage.get();
    // The time scale is 0 here, so growth and fading must run on unscaled time. By 0.25 s the
    // symbol is past half its final scale of 3 and still mostly opaque; by 0.65 s in all it is at
    // full size and invisible.
    world.StepSeconds(0.25);
    EXPECT_GT(symbol->transform()->localScale().x, 1.5f);
    EXPECT_GT(symbol->color().a, 0.8f);
    world.StepSeconds(0.4);
    EXPECT_NEAR(symbol->transform()->localScale().x, 3.0f, 1e-3);
    EXPECT_NEAR(symbol->color().a, 0.0f, 1e-3);
    // The corner button has to answer while the time scale is still 0, or a paused video could not
    // be resumed.
    cook::Press(world, overlay->_cornerPlayButton.get());
    EXPECT_TRUE(overlay->isPlaying());
    EXPECT_EQ(overlay->_cornerButtonImage->sprite(), overlay->pauseSprite());
}

// The sound button against the game's own mute.
TEST(YouTubeUITest, MuteTable) {
    // The overlay's mute is temporary: closing puts back what the game had. A press over a game
    // that is already muted does not unmute it, and closing leaves that mute in place.
    struct Row {
        const char* name;
        bool gameMuted;
        bool press;
        bool mutedWhileShown;
        bool markShown;
        bool mutedAfter;
    };
    for (const Row& row : {Row{"unmuted, untouched", false, false, false, true, false},
                           Row{"muted with the button", false, true, true, false, false},
                           Row{"game already muted", true, true, true, false, true}}) {
        SCOPED_TRACE(row.name);
        engine::TestWorld world(cook::ReplayWorld());
        YouTubeUI* overlay = PlaceOverlay();
        // The mute state is static, so it is set for every row, even to false. It comes before
        // SetActive because the overlay has to find it in place when it opens.
        Audio::AudioControllerBase::Mute(row.gameMuted, false);
        overlay->SetActive(true);
        world.Step(2);
        if (row.press) cook::Press(world, overlay->_cornerSoundButton.get());
        EXPECT_EQ(Audio::AudioControllerBase::IsMuted(), row.mutedWhileShown);
        EXPECT_EQ(overlay->_cornerSoundEnableObject->activeSelf(), row.markShown);
        overlay->SetActive(false);
        EXPECT_EQ(Audio::AudioControllerBase::IsMuted(), row.mutedAfter);
    }
}

TEST(YouTubeUITest, ScreenStatesAndSleepByCall) {
    engine::TestWorld world(cook::ReplayWorld());
    YouTubeUI* overlay = PlaceOverlay();
    struct Row {
        const char* call;
        bool arg;
        bool enabled, player, record;
        int sleep;
    };
    const int never = engine::SleepTimeout::NeverSleep, system = engine::SleepTimeout::SystemSetting;
    // The rows run in order on one overlay and each starts from the state the last one left.
    // Recording hides the player and hands sleep back to the system; ending it keeps the screen
    // awake again but does not bring the player back.
    for (const Row& row : {Row{"SetActive", true, true, true, false, never},
                           Row{"EnableRecord", true, false, false, true, system},
                           Row{"EnableRecord", false, false, false, false, never},
                           Row{"SetActive", false, false, false, false, system}}) {
        SCOPED_TRACE(std::string(row.call) + (row.arg ? " true" : " false"));
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        if (std::string(row.call) == "SetActive")
            overlay->SetActive(row.arg);
        else
            overlay->EnableRecord(row.arg);
        EXPECT_EQ(overlay->IsEnabled(), row.enabled);
        EXPECT_EQ(overlay->youtubeContainer->activeSelf(), row.player);
        EXPECT_EQ(overlay->recordContainer->activeSelf(), row.record);
        EXPECT_EQ(engine::Screen::sleepTimeout(), row.sleep);
    }
}

TEST(YouTubeUITest, FullscreenLeavesForTheVideoPageOnce) {
    engine::TestWorld world(cook::ReplayWorld());
    ASSERT_TRUE(world.LoadScene("RecipeSelection"));
    YouTubeUI* overlay = PlaceOverlay();
    overlay->SetActive(true);
    world.Step(2);
    cook::Press(world, overlay->_fullscreenButton.get());
    // The button locks at once, before the scene has changed, so a second press cannot ask for the
    // page again.
    EXPECT_FALSE(overlay->_fullscreenButton->interactable());
    ASSERT_TRUE(cook::Settled(world));
    EXPECT_EQ(cook::Current(), Scenes::YouTubeVideoPage);
}

// --- The pop-up

struct Clickable {
    bool play, close, background;
    // The default comparison lets a test check the three buttons in one expectation, in the order
    // play, close, background.
    bool operator==(const Clickable&) const = default;
};
Clickable StateOf(LevelUnlockedUI* p) {
    return {p->_playButton->interactable(), p->_closeButton->interactable(), p->_backgroundCloseButton->interactable()};
}

// Close and background unlock together between 0.45 s and 0.56 s, the padlock animation starts by
// 1.05 s, and play follows between 3.8 s and 3.95 s. The checks sit just before and after these
// moments, so changing a delay in the pop-up will fail here.
TEST(LevelUnlockedUITest, ShowTimelineUnlocksTheControlsInTurn) {
    engine::TestWorld world(cook::ReplayWorld());
    LevelUnlockedUI* popup = PlacePopup();
    world.Step(2);
    EXPECT_FALSE(popup->gameObject()->activeSelf()) << "starts hidden";
    auto video = cook::Video(VideoType::Jam);
    popup->Show(video.get(), true);
    const float t0 = engine::Time::time();
    // Waits are measured from t0 and not from the previous check, so frame rounding does not add
    // up. The second argument limits the wait.
    auto at = [&](float t) { world.WaitUntil([&] { return engine::Time::time() - t0 >= t; }, 10.0); };
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(BufferController::GetMainDataByKey<VideoType>(BufferKey::VideoUnlockedDuringGameplay), VideoType::Jam);
    EXPECT_EQ(popup->_videoOpenImage->sprite(), video->openSprite);
    EXPECT_EQ(StateOf(popup), (Clickable{false, false, false}));
    at(0.45f);
    EXPECT_EQ(StateOf(popup), (Clickable{false, false, false}));
    at(0.56f);
    EXPECT_EQ(StateOf(popup), (Clickable{false, true, true}));
    EXPECT_FALSE(popup->_lockerAnimator->enabled());
    at(1.05f);
    EXPECT_TRUE(popup->_lockerAnimator->enabled()) << "the padlock opens";
    at(3.8f);
    EXPECT_FALSE(StateOf(popup).play);
    at(3.95f);
    EXPECT_EQ(StateOf(popup), (Clickable{true, true, true}));
    EXPECT_NEAR(popup->_videoOpenImage->color().a, 1.0f, 1e-3);
    EXPECT_NEAR(popup->_lockerTransform->localScale().x, 1.0f, 1e-3);
}

TEST(LevelUnlockedUITest, HidingDuringTheShowKeepsItsPendingStepsAndCloseCanPressAgain) {
    engine::TestWorld world(cook::ReplayWorld());
    LevelUnlockedUI* popup = PlacePopup();
    world.Step(2);
    int closes = 0, plays = 0, backgrounds = 0;
    popup->OnCloseClicked.Subscribe(Extensions::AEvent<>::HandlerType([&] { ++closes; }));
    popup->OnPlayClicked.Subscribe(Extensions::AEvent<>::HandlerType([&] { ++plays; }));
    // It counts before it throws, so the call is recorded even though the handler fails.
    popup->OnBackgroundClicked.Subscribe(Extensions::AEvent<>::HandlerType([&] {
        ++backgrounds;
        throw std::runtime_error("x");
    }));
    popup->Show(nullptr, true);
    // At 1.5 s close is already unlocked but play, due near 3.9 s, is not, so the hide starts with
    // steps still pending.
    world.StepSeconds(1.5);
    cook::Press(world, popup->_closeButton.get());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(StateOf(popup).play);
    EXPECT_FALSE(StateOf(popup).background);
    world.TapScreen({40.0f, 40.0f});  // the dimmed corner, off the card
    world.Step(2);
    cook::Press(world, popup->_closeButton.get());
    EXPECT_EQ(closes, 2) << "close still answers while hiding";
    EXPECT_EQ(backgrounds, 0);
    world.StepSeconds(0.6);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // The waits now add up to 1.5 + 0.6 + 2.0 = 4.1 s, beyond the moment when play unlocks. The
    // steps therefore ran although the object was inactive by then, which they could not do if
    // hiding cancelled them.
    world.StepSeconds(2.0);
    EXPECT_TRUE(StateOf(popup).play) << "the earlier show's pending steps still ran";
    EXPECT_NEAR(popup->_videoOpenImage->color().a, 1.0f, 1e-3);
    EXPECT_EQ(plays, 0);

    // A throwing listener of a choice is dropped quietly; the pop-up hides all the same.
    popup->Show(nullptr, true);
    // The background button unlocks by 0.56 s, so a tap any sooner would be ignored.
    world.StepSeconds(0.6);
    world.TapScreen({40.0f, 40.0f});  // the dimmed corner, off the card
    world.StepSeconds(0.6);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(world.log().Count(engine::LogType::Exception), 0u);
    // Other errors may be in the log; the check concerns those that name the pop-up.
    for (const std::string& e : world.errors()) EXPECT_EQ(e.find("LevelUnlockedUI"), std::string::npos) << e;
}

// The pop-up listens even while it is hidden, and closing a video shows it just as opening one
// does. That makes two shows in all, and the stored type is that of the changed video.
TEST(LevelUnlockedUITest, AnyChangeOfAVideosOpenFlagShowsIt) {
    engine::TestWorld world(cook::ReplayWorld());
    LevelUnlockedUI* popup = PlacePopup();
    world.Step(2);
    int shown = 0;
    popup->OnShown.Subscribe(Extensions::AEvent<>::HandlerType([&] { ++shown; }));
    auto video = cook::Video(VideoType::Smoothies);
    video->isOpen(true);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    popup->Hide(0.0f);
    world.Step(2);
    EXPECT_FALSE(popup->gameObject()->activeSelf()) << "Hide(0) is done by the next frame";
    video->isOpen(false);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(BufferController::GetMainDataByKey<VideoType>(BufferKey::VideoUnlockedDuringGameplay),
              VideoType::Smoothies);
}

}  // namespace
