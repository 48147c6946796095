// The channel's persistent overlays: stats growth, achievement toasts with the
// leave-cooking panel, the back button and the developer panel, placed by the
// start scene of a small fixture build.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/FXName.h"
#include "audio/PName.h"
#include "channel/AddStatsController.h"
#include "channel/NotificationUI.h"
#include "channel/SceneSwitchButtonsUI.h"
#include "channel/TestButtonsUI.h"
#include "core/SceneLoaderBase.h"
#include "core/TransitionHandler.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/GameAudioSeam.h"
#include "gameplay/LevelUnlockedUI.h"
#include "gameplay/PlayerData.h"
#include "gameplay/YouTubeUI.h"
#include "gameplay/visual/BlankBordersUI.h"

using namespace KIV;
using KIV::SceneManagement::SceneLoaderBase;

namespace {

// Drives the overlays through real scene loads in a simulated world and checks what the player
// would see, hear or be sent to. A test builds its own world, passes through InitScene by way of
// Start, and then reaches the overlays by their Instance() accessors. Input comes as screen taps,
// key presses, or direct calls to setters and handlers. Results are read from overlay fields, from
// the scene loader's pending target, and from the lists the audio hooks fill. Hooks, announced
// records and the time scale are shared by the whole process, so they have to be put back between
// worlds.
engine::WorldOptions Fixture() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/channel/overlays", KIV_TEST_ASSET_DIR};
    return o;
}

class Overlays : public ::testing::Test {
  protected:
    void SetUp() override {
        // The flag is static and one test switches it off, so it is set again before every test,
        // and before any world exists to read it.
        engine::Application::SetDevelopmentBuild(true);
        NewRun();
        // Phrases arrive as plain ints and are cast back to PName, so tests can compare them by
        // name.
        GameAudioSeam::playPhrase = [this](int phrase, float, bool) {
            phrases.push_back(static_cast<PName>(phrase));
            return 1.0f;
        };
        // Counts only the menu button sound played with no fade and no loop. Other effects, or the
        // same one with a fade, leave the count alone.
        GameAudioSeam::playEffect = [this](int effect, float fade, bool loop) {
            if (effect == static_cast<int>(FXName::button_menu) && fade == 0.0f && !loop) ++buttonSounds;
        };
        // All four pause and unpause hooks write to one list, so their relative order can be
        // checked too. std::to_string gives six decimals: a fade of 1 is stored as "pause fx
        // 1.000000", and tests must spell it that way.
        GameAudioSeam::pauseEffects = [this](float fade) { audio.push_back("pause fx " + std::to_string(fade)); };
        GameAudioSeam::pauseSpeech = [this](float fade) { audio.push_back("pause speech " + std::to_string(fade)); };
        GameAudioSeam::unPauseEffects = [this](float fade, bool) {
            audio.push_back("unpause fx " + std::to_string(fade));
        };
        GameAudioSeam::unPauseSpeech = [this](float fade, bool) {
            audio.push_back("unpause speech " + std::to_string(fade));
        };
    }
    void TearDown() override {
        // The hooks capture this fixture, which is destroyed after TearDown; a hook left in place
        // would write into a dead object. Worlds are locals of the test bodies, so they are gone
        // before this point.
        GameAudioSeam::playPhrase = nullptr;
        GameAudioSeam::playEffect = nullptr;
        GameAudioSeam::pauseEffects = nullptr;
        GameAudioSeam::pauseSpeech = nullptr;
        GameAudioSeam::unPauseEffects = nullptr;
        GameAudioSeam::unPauseSpeech = nullptr;
    }

    // The announced records are kept for a run of the application.
    static void NewRun() {
        // These statics outlive a world. Tests that build one world per case must reset them each
        // time, or the 100 likes announced in the first pass would keep the toast of the second
        // from showing.
        NotificationUI::currRecordLikes = 0;
        NotificationUI::currRecordViews = 0;
    }
    // The start scene, then (optionally) another scene of the fixture build.
    void Start(engine::TestWorld& world, const char* scene = nullptr) {
        // The ASSERT macros need a function returning void, so Start reports a failure through the
        // test result and not through a return value.
        ASSERT_TRUE(world.LoadScene("InitScene"));
        // The start scene goes on to the main menu by itself; its fade screen
        // takes every tap until it has faded out.
        ASSERT_TRUE(Settle(world));
        world.StepSeconds(2);
        if (scene) Go(world, scene);
    }
    static void Go(engine::TestWorld& world, const char* scene) {
        ASSERT_TRUE(world.LoadScene(scene));
        world.Step(2);
    }
    static bool Settle(engine::TestWorld& world) {
        // The condition already holds when no load is under way, so a true result does not prove
        // that a switch took place. Tests that care check ActiveScene afterwards.
        return world.WaitUntil([] { return !SceneLoaderBase::IsLoadingLevel(); }, 10.0);
    }
    // Gives the scene a running transition leads to, or an empty string when there is none. A
    // handler still held after its load has ended does not count, so comparing with "" means that
    // no switch is in progress.
    static std::string Target() {
        auto t = SceneLoaderBase::GetTransitionHandler();
        return t && SceneLoaderBase::IsLoadingLevel() ? t->target_scene : std::string();
    }
    // Taps the middle of the component's rectangle.
    static void Tap(engine::TestWorld& world, engine::Component* c) {
        engine::Vector3 corners[4];
        // Corners 0 and 2 are opposite, so their mean is the centre: (100, 200) and (300, 260)
        // give a tap at (200, 230). The world corners are used directly as screen points, and the
        // cast is unchecked, so pass only components on UI objects.
        static_cast<engine::RectTransform*>(c->transform())->GetWorldCorners(corners);
        world.TapScreen({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        world.Step(2);
    }
    // Fetched anew on each call because the developer reset replaces the current record. Keep the
    // returned pointer only when the old record is what you want to watch.
    static std::shared_ptr<PlayerData> Record() { return DataController::Instance()->currentPlayerData(); }
    static std::shared_ptr<VideoInfo> Video(VideoType type) { return Record()->GetInfoByType(type); }
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }

    std::vector<PName> phrases;
    std::vector<std::string> audio;
    int buttonSounds = 0;
};

// ---- Stats growth

struct Step {
    AddStatsController::Stats kind;
    // The change passed by the event, not the new total.
    int amount;
    double time;
};

// Records every counter step of a video.
std::shared_ptr<std::vector<Step>> WatchSteps(VideoInfo& video) {
    // The handlers hold their own copies of this pointer and are never unsubscribed, so the list
    // stays valid for as long as the video keeps them, even after the test has dropped its copy.
    auto steps = std::make_shared<std::vector<Step>>();
    using S = AddStatsController::Stats;
    // Likes, views and dislikes go into the same list, in the order they happen. Counting the mix
    // within a block and measuring the gap between neighbours both depend on that.
    video.OnLikesChangedEvent.Subscribe(
        [steps](VideoInfo*, std::int32_t d) { steps->push_back({S::Likes, d, engine::Time::timeAsDouble()}); });
    video.OnViewsChangedEvent.Subscribe(
        [steps](VideoInfo*, std::int32_t d) { steps->push_back({S::Views, d, engine::Time::timeAsDouble()}); });
    video.OnDislikesChangedEvent.Subscribe(
        [steps](VideoInfo*, std::int32_t d) { steps->push_back({S::Dislikes, d, engine::Time::timeAsDouble()}); });
    return steps;
}

TEST_F(Overlays, NothingGrowsOrWaitsWithoutAnOpenVideo) {
    engine::TestWorld world(Fixture());
    Start(world);
    // Ten seconds is more than twice the longest gap allowed between steps, so a chain running by
    // mistake would have shown itself.
    world.StepSeconds(10);
    auto* stats = AddStatsController::Instance();
    ASSERT_NE(stats, nullptr);
    EXPECT_FALSE(stats->addSubscribersTween().IsActive());
    ASSERT_EQ(stats->videoStats().size(), 8u);
    // Closed videos have their entries too, but without an active pending step.
    for (const auto& v : stats->videoStats()) EXPECT_FALSE(v->pendingStep().IsActive());
    EXPECT_EQ(Record()->subscribers(), 0u);
}

TEST_F(Overlays, OpeningAVideoStepsAtOnceAndEveryBlockOf31HoldsOneDislike) {
    engine::TestWorld world(Fixture());
    Start(world);
    auto eggs = Video(VideoType::Eggs);
    // Must come before the opening: the first step is raised inside the isOpen setter, and missing
    // it would shift both blocks of 31 by one.
    auto steps = WatchSteps(*eggs);
    eggs->isOpen(true);
    EXPECT_EQ(steps->size(), 1u) << "the first step comes with the opening";
    EXPECT_GT(Record()->subscribers(), 0u) << "and the first subscribers";
    std::uint32_t subscribersAtOpen = Record()->subscribers();
    world.StepSeconds(140);  // at most 4 s a step: more than 62 steps
    ASSERT_GE(steps->size(), 62u);
    EXPECT_GT(Record()->subscribers(), subscribersAtOpen);
    // The blocks cover steps 0 to 30 and 31 to 61, which is why at least 62 steps are required
    // above. Each must hold 1 dislike, 10 likes and 20 views, 31 in all, in whatever order they
    // fall.
    for (int block = 0; block < 2; ++block) {
        int likes = 0, views = 0, dislikes = 0;
        for (int i = block * 31; i < block * 31 + 31; ++i) {
            const Step& s = (*steps)[i];
            switch (s.kind) {
                case AddStatsController::Stats::Likes: ++likes; EXPECT_GE(s.amount, 1); EXPECT_LE(s.amount, 3); break;
                case AddStatsController::Stats::Views: ++views; EXPECT_GE(s.amount, 1); EXPECT_LE(s.amount, 3); break;
                case AddStatsController::Stats::Dislikes: ++dislikes; EXPECT_EQ(s.amount, 1); break;
            }
        }
        EXPECT_EQ(dislikes, 1) << "block " << block;
        EXPECT_EQ(likes, 10) << "block " << block;
        EXPECT_EQ(views, 20) << "block " << block;
    }
    // Runs over all recorded steps, including the border between blocks, so starting a new block
    // may neither add a pause nor step early.
    for (std::size_t i = 1; i < steps->size(); ++i) {
        double gap = (*steps)[i].time - (*steps)[i - 1].time;
        EXPECT_GE(gap, 1.09) << "step " << i;
        EXPECT_LE(gap, 4.1) << "step " << i;
    }
}

TEST_F(Overlays, GrowthStandsStillAtTimeScaleZero) {
    engine::TestWorld world(Fixture());
    Start(world);
    auto eggs = Video(VideoType::Eggs);
    eggs->isOpen(true);
    engine::Time::SetTimeScale(0.0f);
    // Subscribed after the opening, so the immediate first step is not recorded and an empty list
    // really means no growth while time stands still.
    auto steps = WatchSteps(*eggs);
    std::uint32_t subscribers = Record()->subscribers();
    world.StepSeconds(20);
    EXPECT_TRUE(steps->empty());
    EXPECT_EQ(Record()->subscribers(), subscribers);
    engine::Time::SetTimeScale(1.0f);
    // Five seconds is longer than the longest gap of 4.1 s, so at least one step must fall in it
    // once time runs again.
    world.StepSeconds(5);
    EXPECT_FALSE(steps->empty());
}

TEST_F(Overlays, AVideoClosedAndOpenedAgainWithinADelayRunsOneChain) {
    engine::TestWorld world(Fixture());
    Start(world);
    auto eggs = Video(VideoType::Eggs);
    auto steps = WatchSteps(*eggs);
    eggs->isOpen(true);
    world.StepSeconds(0.5);
    eggs->isOpen(false);
    eggs->isOpen(true);
    // One step for each opening; closing adds none.
    ASSERT_EQ(steps->size(), 2u);
    world.StepSeconds(60);
    // Even at the longest gap of 4.1 s, 60 s hold 14 steps, which with the two from the openings
    // makes 16.
    ASSERT_GT(steps->size(), 14u);
    // Starts at 2 because steps 0 and 1 are only 0.5 s apart, each coming at once with its
    // opening. From step 1 on, a leftover first chain would show up as a gap that is too short.
    for (std::size_t i = 2; i < steps->size(); ++i)
        EXPECT_GE((*steps)[i].time - (*steps)[i - 1].time, 1.09) << "a second chain steps in between, step " << i;
}

TEST_F(Overlays, AfterTheDeveloperResetTheHeldVideosGrowAndTheNewRecordsDoNot) {
    engine::TestWorld world(Fixture());
    Start(world, "YouTubeMainPage");
    auto oldEggs = Video(VideoType::Eggs);
    oldEggs->isOpen(true);
    oldEggs->likes(95);
    world.StepSeconds(2);
    auto* panel = TestButtonsUI::Instance();
    ASSERT_NE(panel, nullptr);
    // Fires the handler directly, so the panel needs no unfolding first.
    panel->_buttonClear->onClick.Invoke();
    auto fresh = Record();
    // The test's own pointer keeps the old video alive, so the two can be compared and the old one
    // watched further.
    ASSERT_NE(fresh->GetInfoByType(VideoType::Eggs), oldEggs);
    std::uint32_t oldLikes = oldEggs->likes();
    world.StepSeconds(60);
    EXPECT_GT(oldEggs->likes() + oldEggs->views(), oldLikes) << "the held video keeps its chain";
    EXPECT_EQ(fresh->GetInfoByType(VideoType::Eggs)->likes(), 0u);
    EXPECT_EQ(fresh->GetInfoByType(VideoType::Eggs)->views(), 0u);
    EXPECT_GT(fresh->subscribers(), 0u) << "subscribers go to the record current at each step";
    // A toast of the old record still taps through.
    auto* toast = NotificationUI::Instance();
    // Steps add at most 3 likes, so growth from 95 stays far below 1000 in this time. The jump
    // therefore beats the announced record and a toast is due.
    oldEggs->likes(1000);
    world.StepSeconds(1);
    ASSERT_NE(toast->currentAchievement(), nullptr);
    Tap(world, toast->_notificationButton.get());
    EXPECT_EQ(Target(), "YouTubeMainPage");
    ASSERT_TRUE(Settle(world));
    EXPECT_EQ(world.errorCount(), 0u) << testing::PrintToString(world.errors());
}

// ---- Toasts

TEST_F(Overlays, UnlocksToToastsAndRecordPhrases) {
    engine::TestWorld world(Fixture());
    Start(world, "YouTubeMainPage");
    auto* toast = NotificationUI::Instance();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->gameObject()->name(), "NotificationUI");
    struct Case {
        const char* what;
        std::function<void()> act;
        bool shown;
        PName phrase;
        const char* text;
    };
    // The order matters, as the announced record is shared by all videos. Eggs sets it to 100, so
    // 150 on Cake stays silent although Cake itself passes 100 for the first time, while 1000
    // beats it. Views have a record of their own: 100 on Jam is announced even after 1000 likes.
    const std::vector<Case> cases = {
        {"100 likes on Eggs", [] { Video(VideoType::Eggs)->likes(100); }, true, PName::RecordLikes, "100"},
        {"100 likes on Cake", [] { Video(VideoType::Cake)->likes(150); }, false, {}, ""},
        {"1000 likes on Cake", [] { Video(VideoType::Cake)->likes(1000); }, true, PName::RecordLikes, "1000"},
        {"dislikes", [] { Video(VideoType::Jam)->dislikes(100000); }, false, {}, ""},
        {"100 views on Jam", [] { Video(VideoType::Jam)->views(100); }, true, PName::RecordViews, "100"},
        {"100 views on Eggs", [] { Video(VideoType::Eggs)->views(100); }, false, {}, ""},
        {"100 subscribers", [] { Record()->subscribers(100); }, true, PName::RecordSubscribers, "100"},
    };
    for (const Case& c : cases) {
        phrases.clear();
        // Clears away the toast of the previous case and gives it time to go, so that a null
        // achievement below speaks for this case alone.
        toast->Hide();
        world.StepSeconds(1);
        c.act();
        world.StepSeconds(1);
        if (!c.shown) {
            EXPECT_TRUE(phrases.empty()) << c.what;
            EXPECT_EQ(toast->currentAchievement(), nullptr) << c.what;
            continue;
        }
        // Comparing the whole list also proves that the phrase was asked for exactly once.
        EXPECT_EQ(phrases, std::vector<PName>{c.phrase}) << c.what;
        ASSERT_NE(toast->currentAchievement(), nullptr) << c.what;
        EXPECT_EQ(toast->_countText->text(), c.text) << c.what;
        EXPECT_TRUE(toast->_notificationButton->interactable()) << c.what;
        EXPECT_EQ(toast->_parentRectTransform->anchoredPosition(), toast->_downAnchorPos) << c.what;
    }
    // The roll-up timer: the toast goes up after its wait.
    world.StepSeconds(toast->_waitDuration + 1.0);
    EXPECT_EQ(toast->currentAchievement(), nullptr);
    EXPECT_EQ(toast->_parentRectTransform->anchoredPosition(), toast->_upAnchorPos);
}

TEST_F(Overlays, ATapLeadsToTheMainPageOrTheAskPanelByScene) {
    struct Case {
        const char* scene;
        bool replay;
        bool asks;
    };
    // Only the Omelette scene outside a replay asks before leaving. Jam goes straight to the main
    // page even when it is not a replay.
    for (const Case& c : std::vector<Case>{{"YouTubeVideoPage", false, false},
                                           {"CookingJam", false, false},
                                           {"CookingJam", true, false},
                                           {"CookingOmelette", false, true},
                                           {"CookingOmelette", true, false}}) {
        NewRun();
        engine::TestWorld world(Fixture());
        Start(world, c.scene);
        YouTubeUI::Instance()->SetActive(c.replay);
        auto* toast = NotificationUI::Instance();
        Video(VideoType::Eggs)->likes(100);
        world.StepSeconds(1);
        buttonSounds = 0;
        Tap(world, toast->_notificationButton.get());
        std::string what = std::string(c.scene) + (c.replay ? " replay" : "");
        EXPECT_EQ(buttonSounds, 1) << what;
        EXPECT_EQ(toast->currentAchievement(), nullptr) << what;
        // Cake is passed as the fallback and differs from the expected Eggs, so a missing entry
        // cannot pass for a stored one.
        EXPECT_EQ(BufferController::GetMainDataByKey<VideoType>(BufferKey::YouTubePageFirstOpenedVideoType, VideoType::Cake), VideoType::Eggs)
            << what;
        EXPECT_EQ(toast->isAskPanelUp(), c.asks) << what;
        EXPECT_EQ(Target(), c.asks ? "" : "YouTubeMainPage") << what;
        EXPECT_EQ(engine::Time::timeScale(), c.asks ? 0.0f : 1.0f) << what;
        // A tap on the toast on its way up does nothing.
        Tap(world, toast->_notificationButton.get());
        EXPECT_EQ(buttonSounds, 1) << what;
        // Put back before the next pass, since the ask case leaves the time scale at 0 and the
        // next world would start frozen.
        YouTubeUI::Instance()->SetActive(false);
        engine::Time::SetTimeScale(1.0f);
    }
}

TEST_F(Overlays, YesAndNoRestoreTimeAndSounds) {
    for (bool yes : {false, true}) {
        audio.clear();
        NewRun();
        engine::TestWorld world(Fixture());
        Start(world, "CookingOmelette");
        auto* toast = NotificationUI::Instance();
        Record()->subscribers(100);
        world.StepSeconds(1);
        Tap(world, toast->_notificationButton.get());
        world.StepSeconds(1);
        ASSERT_TRUE(toast->isAskPanelUp());
        // The toast has already played its record phrase, so only the last entry belongs to the
        // panel.
        EXPECT_EQ(phrases.back(), PName::DoYouWantToLeave);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        EXPECT_EQ(audio, (std::vector<std::string>{"pause fx 0.000000", "pause speech 0.000000"}));
        auto* back = SceneSwitchButtonsUI::Instance();
        EXPECT_FALSE(back->_backButton->interactable());
        // The panel reaches its lower position while the time scale is 0, so its movement must not
        // depend on scaled time.
        EXPECT_EQ(toast->_askParentRectTransform->anchoredPosition(), toast->_askDownAnchorPos);
        audio.clear();
        Tap(world, (yes ? toast->_askYesButton : toast->_askNoButton).get());
        world.StepSeconds(1);
        EXPECT_FALSE(toast->isAskPanelUp());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        // The list was emptied after the opening, so these four calls all come from the answer:
        // both pauses first, then both unpauses, each with a fade of 1.
        EXPECT_EQ(audio, (std::vector<std::string>{"pause fx 1.000000", "pause speech 1.000000",
                                                   "unpause fx 1.000000", "unpause speech 1.000000"}));
        if (yes) {
            ASSERT_TRUE(Settle(world));
            EXPECT_EQ(ActiveScene(), "YouTubeMainPage");
        } else {
            EXPECT_EQ(Target(), "");
            EXPECT_EQ(ActiveScene(), "CookingOmelette");
            EXPECT_TRUE(back->_backButton->interactable());
        }
    }
}

TEST_F(Overlays, ASecondAskWhileThePanelIsDownKeepsTheTimeScaleToRestore) {
    engine::TestWorld world(Fixture());
    Start(world, "CookingOmelette");
    auto* toast = NotificationUI::Instance();
    // A value that is neither 0 nor 1 tells the cases apart: saving again under the panel would
    // give 0, and falling back to normal speed would give 1.
    engine::Time::SetTimeScale(0.5f);
    toast->ShowAskPanel();
    world.Step(3);
    toast->ShowAskPanel();  // while rolling down
    world.StepSeconds(1);
    toast->ShowAskPanel();  // while down
    EXPECT_EQ(toast->previousTimeScale(), 0.5f);
    toast->OnClickNoHandler();
    world.StepSeconds(1);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(Overlays, EscapeUnderTheAskPanelStartsTheNextSceneRunning) {
    engine::TestWorld world(Fixture());
    Start(world, "CookingOmelette");
    auto* toast = NotificationUI::Instance();
    toast->ShowAskPanel();
    world.StepSeconds(1);
    audio.clear();
    // Leaves the scene without answering the panel, so neither the Yes nor the No handler is there
    // to restore time and sound.
    world.PressKey(engine::KeyCode::Escape);
    world.Step(2);
    ASSERT_TRUE(Settle(world));
    world.StepSeconds(1);
    EXPECT_EQ(ActiveScene(), "RecipeSelection");
    EXPECT_FALSE(toast->isAskPanelUp());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(toast->_askParentRectTransform->anchoredPosition(), toast->_askUpAnchorPos);
    // Looked up anywhere in the list, not compared as a whole, so further audio calls during the
    // scene change do not matter.
    EXPECT_NE(std::find(audio.begin(), audio.end(), "unpause fx 1.000000"), audio.end());
    EXPECT_NE(std::find(audio.begin(), audio.end(), "unpause speech 1.000000"), audio.end());
    auto* back = SceneSwitchButtonsUI::Instance();
    EXPECT_TRUE(back->_backButton->interactable());
    EXPECT_EQ(back->backImage()->color().a, 1.0f);
}

// ---- Back button

TEST_F(Overlays, BackButtonPerScene) {
    enum Look { Home, Back };
    struct Case {
        const char* scene;
        bool replay;
        bool shown;
        Look look;
        const char* target;
    };
    // A replay changes the target by recipe: Omelette goes back to the video page, Jam to the
    // recipe selection. Scenes with a hidden button still have a sprite and a target, because
    // Escape uses them.
    for (const Case& c : std::vector<Case>{
             {"IWantToBecomeAStarCutScene", false, true, Back, "RecipeSelection"},
             {"LetsMakeAVideoCutScene", false, true, Back, "RecipeSelection"},
             {"RecipeSelection", false, true, Home, "MainMenu"},
             {"YouTubeMainPage", false, true, Home, "RecipeSelection"},
             {"YouTubeVideoPage", false, true, Home, "YouTubeMainPage"},
             {"CookingOmelette", false, true, Home, "RecipeSelection"},
             {"CookingOmelette", true, true, Home, "YouTubeVideoPage"},
             {"CookingJam", true, true, Home, "RecipeSelection"},
             {"CookingCupcakes", false, true, Home, "RecipeSelection"},
             {"NewAdsDemo", false, true, Back, "RecipeSelection"},
             {"RateMeSceneCurrent", false, false, Back, "RecipeSelection"},
             {"Sandbox", false, false, Back, "RecipeSelection"},  // not a scene of the game
         }) {
        NewRun();
        engine::TestWorld world(Fixture());
        Start(world, c.scene);
        // Set after the scene has loaded, so the target has to follow the replay state at the time
        // of the press and not a value fixed on loading.
        YouTubeUI::Instance()->SetActive(c.replay);
        auto* back = SceneSwitchButtonsUI::Instance();
        ASSERT_NE(back, nullptr);
        std::string what = std::string(c.scene) + (c.replay ? " replay" : "");
        EXPECT_EQ(back->_backButton->gameObject()->activeSelf(), c.shown) << what;
        EXPECT_EQ(back->backImage()->sprite(), c.look == Home ? back->_homeSprite : back->_backSprite) << what;
        int pressed = 0;
        // Shared with the handler, which is never unsubscribed and could otherwise refer to a
        // local of a finished loop pass.
        auto count = std::make_shared<int>(0);
        back->OnBackPressed.Subscribe([count] { ++*count; });
        if (c.shown)
            Tap(world, back->_backButton.get());
        else {
            world.PressKey(engine::KeyCode::Escape);
            world.Step(2);
        }
        pressed = *count;
        EXPECT_EQ(pressed, 1) << what;
        // Checked before the load settles, because Target is empty again once it has finished.
        EXPECT_EQ(Target(), c.target) << what;
        EXPECT_FALSE(back->_backButton->interactable()) << what;
        YouTubeUI::Instance()->SetActive(false);
        ASSERT_TRUE(Settle(world));
        world.Step(2);
        EXPECT_EQ(ActiveScene(), c.target) << what;
        EXPECT_TRUE(back->_backButton->interactable()) << what << ": a scene load restores it";
        EXPECT_EQ(back->backImage()->color().a, 1.0f) << what;
    }
}

TEST_F(Overlays, EscapeInTheMainMenuIsIgnoredAndADoublePressSwitchesOnce) {
    engine::TestWorld world(Fixture());
    Start(world, "MainMenu");
    auto* back = SceneSwitchButtonsUI::Instance();
    EXPECT_FALSE(back->_backButton->gameObject()->activeSelf());
    // A hidden button alone does not block Escape, as the Sandbox case above shows; the main menu
    // is a case of its own, with neither a switch nor a sound.
    world.PressKey(engine::KeyCode::Escape);
    world.Step(2);
    EXPECT_EQ(Target(), "");
    EXPECT_EQ(buttonSounds, 0);

    Go(world, "YouTubeVideoPage");
    int loads = 0;
    int listener = engine::SceneManager::sceneLoaded().Add([&loads](engine::Scene, engine::LoadSceneMode) { ++loads; });
    back->OnPressBack();
    back->OnPressBack();
    ASSERT_TRUE(Settle(world));
    // Gives a second load, had one been queued, time to appear in the count.
    world.StepSeconds(2);
    // The event is static and the listener refers to a local counter, so it must be removed before
    // the test ends.
    engine::SceneManager::sceneLoaded().Remove(listener);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(ActiveScene(), "YouTubeMainPage");
    // Both presses make the sound, but only the first starts a load.
    EXPECT_EQ(buttonSounds, 2);
}

// ---- Developer panel

TEST_F(Overlays, DeveloperPanelButtonsGoThroughTheSetters) {
    engine::TestWorld world(Fixture());
    Start(world, "YouTubeMainPage");
    auto* panel = TestButtonsUI::Instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->gameObject()->activeInHierarchy());
    // The folding group is reached as the parent of one of its buttons.
    engine::GameObject* group = panel->_buttonAddSubscribers->transform()->parent()->gameObject();
    EXPECT_FALSE(group->activeSelf()) << "the group starts folded";
    Tap(world, panel->_buttonHideShow.get());
    EXPECT_TRUE(group->activeSelf());

    auto eggs = Video(VideoType::Eggs);
    auto likes = std::make_shared<std::vector<int>>();
    eggs->OnLikesChangedEvent.Subscribe([likes](VideoInfo*, std::int32_t d) { likes->push_back(d); });
    Tap(world, panel->_buttonAddLikes.get());
    Tap(world, panel->_buttonAddViews.get());
    Tap(world, panel->_buttonAddSubscribers.get());
    // One change of 100, not many small ones, shows that the button goes through the setter and
    // raises its event once.
    EXPECT_EQ(*likes, std::vector<int>{100});
    EXPECT_EQ(eggs->likes(), 100u);
    EXPECT_EQ(eggs->views(), 100u);
    EXPECT_EQ(Record()->subscribers(), 100u);
    EXPECT_TRUE(eggs->likesAchievements().front()->isUnlocked());
    EXPECT_EQ(buttonSounds, 0) << "the panel plays no sound";
    world.StepSeconds(1);
    EXPECT_NE(NotificationUI::Instance()->currentAchievement(), nullptr);

    bool shown = false;
    LevelUnlockedUI::Instance()->OnShown.Subscribe([&shown] { shown = true; });
    Tap(world, panel->_buttonUnlockLevel.get());
    world.StepSeconds(5);
    EXPECT_TRUE(shown);
    // Takes the level overlay away before the panel is tapped again.
    LevelUnlockedUI::Instance()->Hide(0.0f);
    world.StepSeconds(1);

    EXPECT_FALSE(BlankBordersUI::Instance()->IsActive());
    Tap(world, panel->_buttonShowHideBorders.get());
    EXPECT_TRUE(BlankBordersUI::Instance()->IsActive());

    // Holding the old record also keeps its address in use, so the new one cannot be given the
    // same address and the pointer comparison is reliable.
    auto before = Record();
    Tap(world, panel->_buttonClear.get());
    EXPECT_NE(Record(), before);
    EXPECT_EQ(Record()->subscribers(), 0u);
    Tap(world, panel->_buttonHideShow.get());
    EXPECT_FALSE(group->activeSelf());
    EXPECT_EQ(world.errorCount(), 0u) << testing::PrintToString(world.errors());
}

TEST_F(Overlays, NoReleaseBuildShowsThePanel) {
    // Has to precede the world, so that the panel already finds a release build when its scene
    // loads.
    engine::Application::SetDevelopmentBuild(false);
    engine::TestWorld world(Fixture());
    Start(world, "YouTubeMainPage");
    auto* panel = TestButtonsUI::Instance();
    // The panel object still exists in a release build; it is only inactive, so Instance() may be
    // used there.
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
}

// ---- The shipped start scene

TEST_F(Overlays, TheShippedStartSceneLeavesTheOverlaysInTheMainMenu) {
    // Built without the fixture options, so the start scene does not come from the overlay
    // fixtures as in the other tests.
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("InitScene"));
    ASSERT_TRUE(Settle(world));
    world.StepSeconds(2);
    EXPECT_EQ(ActiveScene(), "MainMenu");
    ASSERT_NE(AddStatsController::Instance(), nullptr);
    ASSERT_NE(NotificationUI::Instance(), nullptr);
    ASSERT_NE(TestButtonsUI::Instance(), nullptr);
    auto* back = SceneSwitchButtonsUI::Instance();
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->_backButton->gameObject()->activeSelf());
    auto* rect = static_cast<engine::RectTransform*>(back->_backButton->transform());
    // Keeps the button at least 100 units wide and high in its own rectangle, so a smaller layout
    // fails here.
    EXPECT_GE(rect->rect().width, 100.0f);
    EXPECT_GE(rect->rect().height, 100.0f);
    EXPECT_NE(back->_homeSprite, nullptr);
    EXPECT_NE(back->_backSprite, nullptr);
    auto* toast = NotificationUI::Instance();
    // The toast and the ask panel must both start rolled up, since nothing has been unlocked or
    // asked yet.
    EXPECT_EQ(toast->_parentRectTransform->anchoredPosition(), toast->_upAnchorPos);
    EXPECT_EQ(toast->_askParentRectTransform->anchoredPosition(), toast->_askUpAnchorPos);
    EXPECT_EQ(world.errorCount(), 0u) << testing::PrintToString(world.errors());
}

}  // namespace
