/*
 * Checks the rating dialogue at three depths: the static RateMeModule alone, the real scene with
 * its star and rate components, and RateMeOffer, which decides when leaving a recipe scene brings
 * the dialogue up. A star chooses a good or bad rating, rate or close ends the dialogue, and
 * OnCloseDialogue reports the answer once. A good star also rates by itself after a second and
 * launches a review, whose answer comes from a worker thread. Counters, preferences and the
 * recorder are process-wide, so a test that plays several dialogues has to clear them in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/SceneLoaderBase.h"
#include "core/Languages.h"
#include "core/SceneOffer.h"
#include "engine/anim/Animator.h"
#include "engine/object/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/rateme/RateMeComponents.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "gameplay/BufferController.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"
#include "outside/common/Worker.h"
#include "services/rateme/RataMeBaseOffer.h"
#include "services/rateme/RateMeModule.h"

using namespace RateMePlugin;
using KIV::SceneManagement::OfferReply;

namespace {

// Counts launches noted by the recorder since it was last cleared, so no real review window is
// involved.
std::size_t Reviews() { return outside::Recorder::Count("java", "AppReviewBridge.launch"); }

class RateMeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A short delay keeps the real-time wait for the worker in Settle small.
        outside::Settings::Patch("java", {{"review", {{"delay_s", 0.05}}}});
        // The handler is registered with the fixture as its owner and captures it, since ends and
        // lastAnswer live there.
        RateMeModule::OnCloseDialogue.Subscribe(KIV::Handler<void(bool)>(this, [this](bool positive) {
            ++ends;
            lastAnswer = positive;
        }));
    }
    // Past the automatic rating and the review's answer from the worker thread.
    void Settle() {
        // The order matters: game time first, so that the automatic rating can start the review;
        // then the worker, which runs in real time; then a few frames for the main thread to take
        // up the answer.
        world.StepSeconds(1.5);
        outside::Worker::WaitIdle();
        world.Step(3);
    }
    engine::TestWorld world;
    int ends = 0;
    bool lastAnswer = false;
};

// One shown dialogue, one answer: the steps a child may take, and what they count.
TEST_F(RateMeTest, AnswersCountOnceEach) {
    enum Step { Good, Bad, Rate, Close, Wait };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Expected saved counts for good ratings, bad ratings and plain closes, followed by
        // launched reviews, end reports and the reported answer. A bad star followed by close
        // gives 0, 0, 1, 0, 1, false: choosing a star is not yet a rating. A good star followed by
        // close gives 1, 0, 0, 1, 1, true, because a good choice counts even when the child
        // closes. In the last row the bad star calls off the pending automatic rating, and the
        // dialogue stays open with nothing counted.
        int positive, negative, closed;
        std::size_t reviews;
        int ends;
        bool answer;
    } cases[] = {
        {"good star, wait", {Good, Wait}, 1, 0, 0, 1, 1, true},
        {"good star, close at once", {Good, Close, Wait}, 1, 0, 0, 1, 1, true},
        {"good star, rate, rate again", {Good, Rate, Rate, Wait}, 1, 0, 0, 1, 1, true},
        {"good star, rate, close while the review runs", {Good, Rate, Close, Wait}, 1, 0, 0, 1, 1, true},
        {"bad star, rate", {Bad, Rate, Wait}, 0, 1, 0, 0, 1, false},
        {"bad star, rate, rate", {Bad, Rate, Rate}, 0, 1, 0, 0, 1, false},
        {"bad star, close", {Bad, Close}, 0, 0, 1, 0, 1, false},
        {"close, close", {Close, Close}, 0, 0, 1, 0, 1, false},
        {"good then bad star, wait", {Good, Bad, Wait}, 0, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        // Clears what outlives a row: module state, saved counters and recorded launches.
        // Otherwise the counts of one row would be added to the next.
        RateMeModule::Reset();
        engine::PlayerPrefs::DeleteAll();
        outside::Recorder::Clear();
        ends = 0;
        // Called by hand, because the framework runs it once per test and the handler is needed
        // again for each row.
        SetUp();
        ASSERT_TRUE(RateMeModule::SetDialogueState(RateMeModule::DialogState::ShowWithScene));
        for (Step s : c.steps) {
            switch (s) {
                case Good: RateMeModule::OnStar(true, 0); break;
                case Bad: RateMeModule::OnStar(false, 0); break;
                case Rate: RateMeModule::OnRate(); break;
                case Close: RateMeModule::OnClose(); break;
                case Wait: Settle(); break;
            }
        }
        // Applies to rows without Wait too, so that a late review or a second end report has time
        // to show up before the checks.
        Settle();
        // Adds the row's name to failure messages from the checks below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RateMeModule::countOfPositiveReview(), c.positive);
        EXPECT_EQ(RateMeModule::countOfNegativeReview(), c.negative);
        EXPECT_EQ(RateMeModule::countOfCloseDialog(), c.closed);
        // The saved value has to agree with the one in memory, or the count would be lost on a
        // restart.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("RateMeModule:positive"), c.positive);
        EXPECT_EQ(Reviews(), c.reviews);
        EXPECT_EQ(ends, c.ends);
        // lastAnswer is not cleared between rows, so it means something only when this row ended a
        // dialogue.
        if (c.ends) {
            EXPECT_EQ(lastAnswer, c.answer);
        }
        // Drops the handlers, so that the SetUp call of the next row does not add a second one and
        // double the ends.
        RateMeModule::OnCloseDialogue = {};
    }
}

TEST_F(RateMeTest, LimitsAndTheWaitAfterAHiddenDialogue) {
    EXPECT_TRUE(RateMeModule::IsValidEvaluation());
    // A bad star alone is not counted; OnRate turns it into a bad rating and ends the dialogue.
    // The second one reaches the limit.
    for (int i = 0; i < 2; ++i) {
        RateMeModule::SetDialogueState(RateMeModule::DialogState::ShowWithScene);
        RateMeModule::OnStar(false, 0);
        RateMeModule::OnRate();
    }
    EXPECT_FALSE(RateMeModule::IsValidEvaluation());  // two bad ratings
    const float hiddenAt = RateMeModule::lastDialogTime();
    EXPECT_GT(hiddenAt, 59.0f);
    // OnRate has already hidden the dialogue, so this request changes nothing and must leave the
    // recorded time alone.
    RateMeModule::SetDialogueState(RateMeModule::DialogState::Hide);
    EXPECT_EQ(RateMeModule::lastDialogTime(), hiddenAt) << "hiding twice does not move it";
}

TEST_F(RateMeTest, OtherPlatformsNeverShowIt) {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(RateMeModule::SetDialogueState(RateMeModule::DialogState::ShowWithScene));
    // An empty offer has nothing to show, so the platform is ruled out at the offer as well as in
    // the module.
    EXPECT_TRUE(RateMeOffer().IsEmpty());
    // Put back because the platform is process-wide and this fixture's SetUp does not choose one.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
}

TEST_F(RateMeTest, QuestionTextFallsBack) {
    // The loaded text table wins; without one the built-in resource, English when the language has no line.
    engine::LogCapture log(true);
    EXPECT_EQ(RateMeModule::GetLocalisedText(""), "Do you like our game? Tap the stars!");
    EXPECT_FALSE(RateMeModule::GetLocalisedAudio() == nullptr);
}

// A plain TEST, because the fixture would build its world before the body could choose the asset
// folders.
TEST(RateMeText, ALineWithOnlyTheNameGivesAnEmptyText) {
    engine::WorldOptions o;
    // The test folder stands ahead of the shipped assets, so its text is found first; that is why
    // English reads Hello! here and not the shipped question.
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/services/rateme", KIV_TEST_ASSET_DIR};
    engine::TestWorld world(o);
    struct Case {
        engine::SystemLanguage lang;
        const char* text;
    } cases[] = {
        {engine::SystemLanguage::English, "Hello!"},
        {engine::SystemLanguage::Russian, ""},  // the line holds only the name
    };
    for (const auto& c : cases) {
        engine::Application::SetSystemLanguage(c.lang);
        engine::LogCapture log(true);
        // Russian does have a line, so there is no step back to English: an empty text is a valid
        // answer and logs no error.
        EXPECT_EQ(RateMeModule::GetLocalisedText(), c.text) << engine::SystemLanguageName(c.lang);
        EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
    }
}

// The shipped dialogue, pressed as a child would.
TEST_F(RateMeTest, TheOfferSceneLightsStarsEnablesRateAndEndsAfterTheReview) {
    ASSERT_TRUE(world.LoadScene("RateMeSceneCurrent"));
    ASSERT_TRUE(RateMeModule::SetDialogueState(RateMeModule::DialogState::ShowWithScene));
    auto stars = engine::FindObjectsOfType<StarScript>();
    ASSERT_EQ(stars.size(), 5u);
    // The search promises no order, so the stars are sorted from left to right; after that index 0
    // is the first star and index 4 the fifth.
    std::sort(stars.begin(), stars.end(),
              [](StarScript* a, StarScript* b) { return a->transform()->position().x < b->transform()->position().x; });
    EXPECT_EQ(std::count_if(stars.begin(), stars.end(), [](StarScript* s) { return s->positive; }), 2);
    // The good stars are the two on the right. Three stars or fewer count as a bad rating.
    EXPECT_TRUE(stars[3]->positive && stars[4]->positive);
    auto* rate = engine::FindObjectOfType<RateButtonScript>();
    ASSERT_TRUE(rate && rate->btn && rate->animator.get());
    EXPECT_FALSE(rate->btn->interactable());
    EXPECT_FALSE(rate->animator->enabled());

    engine::PointerEventData press;
    stars[2]->OnPointerDown(press);  // a bad rating chosen: rate wakes up, stars 1 to 3 lit
    EXPECT_TRUE(rate->btn->interactable());
    EXPECT_TRUE(rate->animator->enabled());
    // Pressing the third star lights indices 0 to 2 at full alpha and dims 3 and 4.
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(stars[i]->starImage->color().a, i <= 2 ? 1.0f : RateMeModule::kDimAlpha);

    // The choice may still change while no rating is made: the good star replaces the bad one, and
    // the dialogue ends without a press on rate.
    stars[4]->OnPointerDown(press);  // five stars: rated after a second
    Settle();
    EXPECT_EQ(Reviews(), 1u);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(lastAnswer);
    EXPECT_FALSE(RateMeModule::IsVisible());
}

// --- The offer

TEST_F(RateMeTest, OfferCountsRecipeDeparturesAndShowsOnTheFourthEighthAndTwelfth) {
    RateMeOffer offer;
    EXPECT_EQ(offer.priority(), 50);
    EXPECT_FALSE(offer.IsEmpty());
    std::vector<int> shownAt;
    for (int departure = 1; departure <= 14; ++departure) {
        // The question itself counts: a call from a recipe scene adds one to rate_count whatever
        // the answer. Asking twice for one departure would therefore shift the later shows.
        if (offer.CanBeShown("CookingJam")) shownAt.push_back(departure);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("rate_count"), 14);
    for (const char* other : {"MainMenu", "RecipeSelection", "YouTubeMainPage"}) EXPECT_FALSE(offer.CanBeShown(other));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("rate_count"), 14) << "other scenes are not counted";
}

TEST_F(RateMeTest, TheRuleOf65SecondsComesBeforeTheCount) {
    RateMeOffer offer;
    // With three departures saved the next one is the fourth and due, so the time rule is all that
    // can hold it back.
    engine::PlayerPrefs::SetInt("rate_count", 3);
    offer.last_show_time = engine::Time::time();  // a dialogue just ended
    EXPECT_EQ(offer.TryShow("CookingJam", "CookingJam"), OfferReply::Skipped);
    // The refused try was not counted. Had it been, the next one would be the fifth and the
    // dialogue would be missed until the eighth.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("rate_count"), 3);
    // One second more than the rule asks for.
    world.StepSeconds(66);
    EXPECT_EQ(offer.TryShow("CookingJam", "CookingJam"), OfferReply::ShownNoAds) << "a recipe reloading itself";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("rate_count"), 4);
}

TEST_F(RateMeTest, TheReplayFlagSurvivesTheOfferScene) {
    auto offer = std::make_shared<RateMeOffer>();
    // Makes this departure the fourth, so that OnShow really opens the dialogue.
    engine::PlayerPrefs::SetInt("rate_count", 3);
    KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, true);
    ASSERT_EQ(offer->OnShow("CookingJam"), OfferReply::ShownNoAds);
    // Temporary data is tied to scene changes, and the offer puts an extra scene in between. The
    // flag has to outlast that one to reach the scene that follows.
    KIV::BufferController::OnSceneChangedHandler();  // the offer scene loaded
    RateMeModule::OnClose();
    EXPECT_TRUE(KIV::BufferController::HasTemporaryData(KIV::BufferKey::YouTubeEnabled));
    // The fallback passed is false, so true can come only from the stored flag.
    EXPECT_TRUE(KIV::BufferController::GetTemporaryDataByKey<bool>(KIV::BufferKey::YouTubeEnabled, false));
}

TEST_F(RateMeTest, HiddenMenuLineNamesTheScenesAndInterval) {
    std::string text;
    RataMeBaseOffer::AddRateMeInfoToHiddenMenu(text);
    // Exact text, with a space after each scene name, the last included. The interval is the same
    // 65 seconds that hold back the offer.
    EXPECT_EQ(text,
              "Rate Me after: <b>CookingCake CookingCookies CookingCupcakes CookingEclairs CookingJam CookingOmelette "
              "CookingPancakes CookingSmoothies </b>scenes. With interval: <b>65</b> sec\n");
}

}  // namespace
