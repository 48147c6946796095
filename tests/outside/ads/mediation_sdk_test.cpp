/*
 * Runs the ad mediation SDK in a simulated world, from building a manager to showing interstitial,
 * rewarded and banner ads and storing the impression count. Settings are patched first, because
 * they fix the delays and failures that the tests count on. Each test then builds a manager, steps
 * time past initialisation and loading, asks for an ad and reads the events, which arrive in a
 * later step and not inside the call. A manager is shared by all builds with the same id, so
 * listeners added by one build stay on it for the next. The last tests seed or block the stats
 * file and check what survives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Application.h"

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/testing/TestWorld.h"
#include "outside/ads/MediationSdk.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"

using namespace outside::ads;

namespace {

// A world with quick, known ad timings.
class AdsTest : public ::testing::Test {
  protected:
    // Initialisation takes 0.1 s and loading 0.5 s, so an ad is ready after about 0.6 s and the
    // usual wait of 1 s covers both. An interval of 0 lets interstitials follow each other at
    // once.
    void SetUp() override {
        outside::Settings::Patch("ads", {{"init_delay_s", 0.1},
                                         {"interstitial_interval_s", 0},
                                         {"close_after_s", 0.5},
                                         {"interstitial", {{"load_delay_s", 0.5}, {"show_s", 2}}},
                                         {"rewarded", {{"load_delay_s", 0.5}, {"show_s", 3}}},
                                         {"banner", {{"load_delay_s", 0.5}}}});
    }
    // With a log, the listeners write through that pointer for as long as they stay on the
    // manager. A log that dies before the manager needs its listeners cleared first.
    std::shared_ptr<MediationManager> Build(std::vector<std::string>* log = nullptr) {
        auto builder = MediationSdk::BuildManager();
        builder.WithEnabledAdTypes({AdFlags::Everything});
        builder.WithMediationExtras(MediationSdk::kExtraAdvertiserTracking, "1");
        // Adds one entry for each Build, even when the manager already exists.
        builder.WithCompletionListener(
            [this](const InitialConfiguration& c) { initialized.push_back(c.managerId); });
        auto m = builder.Initialize();
        if (log) {
            m->OnInterstitialAdOpening.Add(
                [log](const AdMetaData& d) { log->push_back("open:" + d.network); });
            m->OnInterstitialAdClosed.Add([log] { log->push_back("closed"); });
            m->OnInterstitialAdFailedToShow.Add([log](const std::string& e) { log->push_back("fail:" + e); });
            m->OnRewardedAdCompleted.Add([log] { log->push_back("completed"); });
            m->OnRewardedAdClosed.Add([log] { log->push_back("rclosed"); });
        }
        return m;
    }
    engine::TestWorld world;
    std::vector<std::string> initialized;
};

}  // namespace

TEST_F(AdsTest, ManagerInitialisesThenAdsBecomeReady) {
    auto m = Build();
    EXPECT_FALSE(m->IsReadyAd(AdType::Interstitial));
    EXPECT_TRUE(initialized.empty());  // never inside Initialize
    // Past the 0.1 s of initialisation but short of the 0.5 s load that follows, so the manager is
    // up and no ad is ready yet.
    world.StepSeconds(0.2);
    EXPECT_EQ(initialized, std::vector<std::string>{"com.rivudureve.cookingchannel"});
    EXPECT_FALSE(m->IsReadyAd(AdType::Interstitial));
    // 0.8 s in total, beyond the 0.6 s that initialisation and loading need.
    world.StepSeconds(0.6);
    EXPECT_TRUE(m->IsReadyAd(AdType::Interstitial));
    EXPECT_TRUE(m->IsReadyAd(AdType::Rewarded));
    EXPECT_EQ(m->extras().at(MediationSdk::kExtraAdvertiserTracking), "1");
    // A second build for the same id gives the same manager and still tells its listener.
    EXPECT_EQ(Build(), m);
    world.Step(2);
    EXPECT_EQ(initialized.size(), 2u);
}

TEST_F(AdsTest, InterstitialCoversTheScreenThenCloses) {
    std::vector<std::string> log;
    auto m = Build(&log);
    world.StepSeconds(1.0);
    ASSERT_TRUE(m->IsReadyAd(AdType::Interstitial));
    m->ShowAd(AdType::Interstitial);
    // ShowAd only starts the show; the opening event comes with the next step.
    EXPECT_TRUE(log.empty());
    world.Step();
    EXPECT_EQ(log, std::vector<std::string>{"open:StandInNetwork"});
    EXPECT_TRUE(MediationSdk::fullscreenVisible());
    EXPECT_FALSE(m->IsReadyAd(AdType::Interstitial));
    // The ad is up for 2 s. After 1.5 s it still covers the screen, and another 0.6 s takes it
    // past its end.
    world.StepSeconds(1.5);
    EXPECT_TRUE(MediationSdk::fullscreenVisible());
    world.StepSeconds(0.6);
    EXPECT_FALSE(MediationSdk::fullscreenVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"open:StandInNetwork", "closed"}));
    auto opening = outside::Recorder::Last("ads", "OnInterstitialAdOpening");
    EXPECT_EQ(opening.data["impressionDepth"], 1);
    // Closing starts the next load, which takes 0.5 s.
    world.StepSeconds(0.6);
    EXPECT_TRUE(m->IsReadyAd(AdType::Interstitial));  // loads the next one
}

TEST_F(AdsTest, RefusedShowsReportTheReasonAsAnEvent) {
    std::vector<std::string> log;
    auto m = Build(&log);
    m->ShowAd(AdType::Interstitial);  // not loaded yet
    world.Step();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], std::string("fail:") + AdErrorMessage(AdError::NotReady));

    world.StepSeconds(1.0);
    // The ad is loaded by now, so the only ground for refusal is the interval of 60 s, which
    // restarts here.
    MediationSettings::SetInterstitialInterval(60);
    MediationSettings::RestartInterstitialInterval();
    log.clear();
    m->ShowAd(AdType::Interstitial);
    world.Step();
    EXPECT_EQ(log,
              std::vector<std::string>{std::string("fail:") + AdErrorMessage(AdError::IntervalNotYetPassed)});

    // Lifts the interval again, so the next refusal can come only from the configured failure,
    // whose text is passed on as it stands.
    MediationSettings::SetInterstitialInterval(0);
    outside::Settings::Patch("ads", {{"interstitial", {{"fail_show", "Network failure"}}}});
    log.clear();
    m->ShowAd(AdType::Interstitial);
    world.Step();
    EXPECT_EQ(log, std::vector<std::string>{"fail:Network failure"});
    EXPECT_FALSE(MediationSdk::fullscreenVisible());
}

// The reward needs both a show that runs its full 3 s and a setting that allows completion.
// Closing early or turning completion off leaves just the closed event.
TEST_F(AdsTest, RewardedCompletesOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* what;
        bool tapClose;
        bool completes;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"watched", false, true, {"completed", "rclosed"}},
        {"closed early", true, true, {"rclosed"}},
        {"set not to complete", false, false, {"rclosed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        outside::Settings::Patch("ads", {{"rewarded", {{"completes", c.completes}}}});
        std::vector<std::string> log;
        auto m = Build(&log);
        // Later rounds reuse the same manager, whose next ad may still be loading, so this waits
        // for readiness and not for a fixed time.
        ASSERT_TRUE(world.WaitUntil([&] { return m->IsReadyAd(AdType::Rewarded); }, 3.0));
        m->ShowAd(AdType::Rewarded);
        // The close button appears after 0.5 s, well before the 3 s at which the ad completes.
        world.StepSeconds(0.7);
        if (c.tapClose) {
            ASSERT_TRUE(MediationSdk::closeButtonVisible());
            Rect r = MediationSdk::closeButtonRect();
            world.TapScreen({r.x + r.width / 2, r.y + r.height / 2});
            world.Step(2);
        } else {
            // 3.7 s in all, past the end of the ad.
            world.StepSeconds(3.0);
        }
        EXPECT_FALSE(MediationSdk::fullscreenVisible());
        EXPECT_EQ(log, c.expected);
        // The manager outlives this round but its log doesn't. All five listeners that Build added
        // hold a pointer to that log and must go before it is destroyed.
        m->OnRewardedAdCompleted.Clear();
        m->OnRewardedAdClosed.Clear();
        m->OnInterstitialAdOpening.Clear();
        m->OnInterstitialAdClosed.Clear();
        m->OnInterstitialAdFailedToShow.Clear();
    }
}

TEST_F(AdsTest, BannerViewLoadsShowsAndSitsAtItsPosition) {
    engine::Screen::SetSize(1280, 720);
    // At 160 dpi one density-independent unit is one pixel, so the banner measures 320 by 50
    // pixels.
    engine::Screen::SetDpi(160);
    auto m = Build();
    auto view = m->GetAdView(AdSize::Banner);
    EXPECT_EQ(m->GetAdView(AdSize::Banner), view);
    int impressions = 0;
    view->OnImpression.Add([&](AdView&, const AdMetaData& d) {
        ++impressions;
        EXPECT_EQ(d.type, AdType::Banner);
    });
    world.StepSeconds(1.0);
    EXPECT_TRUE(view->isReady());
    // Loading alone is no impression; it is counted once the view is active.
    EXPECT_EQ(impressions, 0);  // not active yet
    view->SetActive(true);
    world.Step(2);
    EXPECT_EQ(impressions, 1);

    struct Case {
        AdPosition position;
        Rect rect;
    };
    // y counts from the bottom edge: the top row is 720 - 50 = 670, the centre is (1280 - 320) / 2
    // = 480 and the right side is 1280 - 320 = 960. Undefined leaves the view where it was, so its
    // row must follow BottomRight.
    for (const Case& c : std::vector<Case>{{AdPosition::BottomCenter, Rect(480, 0, 320, 50)},
                                           {AdPosition::TopLeft, Rect(0, 670, 320, 50)},
                                           {AdPosition::BottomRight, Rect(960, 0, 320, 50)},
                                           {AdPosition::Undefined, Rect(960, 0, 320, 50)}}) {
        view->SetPosition(c.position);
        Rect r = view->rectInPixels();
        EXPECT_FLOAT_EQ(r.x, c.rect.x);
        EXPECT_FLOAT_EQ(r.y, c.rect.y);
        EXPECT_FLOAT_EQ(r.width, c.rect.width);
        EXPECT_FLOAT_EQ(r.height, c.rect.height);
    }
    // Disabling the type also takes readiness from a banner that has already loaded.
    m->SetEnableAd(AdType::Banner, false);
    world.Step();
    EXPECT_FALSE(view->isReady());
}

TEST_F(AdsTest, FailuresOnDemand) {
    outside::Settings::Patch("ads", {{"interstitial", {{"fail_load", "NoFill"}}}});
    auto m = Build();
    std::vector<AdError> errors;
    m->OnInterstitialAdFailedToLoad.Add([&](AdError e) { errors.push_back(e); });
    world.StepSeconds(1.0);
    EXPECT_FALSE(m->IsReadyAd(AdType::Interstitial));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], AdError::NoFill);

    outside::Settings::Patch("ads", {{"init_failure", "not_supported"}});
    auto builder = MediationSdk::BuildManager();
    // A different id is needed here, because the id used above would give back the existing
    // manager. The failure is thrown to the caller and not sent as an event.
    EXPECT_THROW(builder.WithManagerId("other").Initialize(), NotSupportedError);
}

TEST_F(AdsTest, PlaceholderPageIsDrawnWhileAnAdIsUp) {
    auto m = Build();
    world.StepSeconds(1.0);
    m->ShowAd(AdType::Interstitial);
    world.Step();
    ASSERT_TRUE(MediationSdk::fullscreenVisible());
    engine::FrameImage shot = engine::Graphics::CaptureFrame(320, 180);
    ASSERT_EQ(shot.width, 320);
    engine::Color32 corner = shot.at(5, 5);  // the page background, not the black clear
    EXPECT_GT(corner.r, 20);
    // The same colour near the right edge shows that the page spans the width of the frame.
    EXPECT_EQ(corner.r, shot.at(300, 5).r);
}

namespace {

std::filesystem::path AdsStatsFile() {
    return std::filesystem::path(engine::Application::persistentDataPath()) / "OutsideAds.json";
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Shows one interstitial and answers its impression depth.
int ShowOne(engine::TestWorld& world, MediationManager& m) {
    world.StepSeconds(1.0);
    m.ShowAd(AdType::Interstitial);
    world.Step();
    return outside::Recorder::Last("ads", "OnInterstitialAdOpening").data["impressionDepth"].get<int>();
}

}  // namespace

TEST_F(AdsTest, ImpressionCountsAreReplacedWholeNeverTruncated) {
    std::filesystem::create_directories(AdsStatsFile().parent_path());
    // Written before the manager is built, so that counting goes on from 41.
    std::ofstream(AdsStatsFile()) << R"({"impressionDepth": 41, "lifetimeRevenue": 2.5})";
    auto m = Build();
    EXPECT_EQ(ShowOne(world, *m), 42);
    EXPECT_EQ(nlohmann::json::parse(ReadAll(AdsStatsFile()))["impressionDepth"], 42);
    // The new content goes to a temporary file that then takes the place of the old one; no
    // leftover may remain.
    EXPECT_FALSE(std::filesystem::exists(AdsStatsFile().string() + ".tmp"));

    // A write that cannot happen is reported and leaves the good file as it was.
    const std::string good = ReadAll(AdsStatsFile());
    // A directory under the temporary name keeps the file from being created there.
    std::filesystem::create_directory(AdsStatsFile().string() + ".tmp");
    // Lets the previous ad finish its 2 s and the next one load.
    world.StepSeconds(3.0);
    // The count in memory still rises to 43 while the file keeps 42.
    EXPECT_EQ(ShowOne(world, *m), 43);
    EXPECT_EQ(ReadAll(AdsStatsFile()), good);
    ASSERT_EQ(world.errorCount(), 1u);
    EXPECT_NE(world.errors()[0].find("OutsideAds.json"), std::string::npos);
}

TEST(AdsStats, OutOfRangeStoredCountsStartAgainWithOneError) {
    // 4294967297 is 2^32 + 1: cut to 32 bits it would pass as 1 and the next depth would be 2.
    // 1e300 fits no integer type, -3 is no count, and the last text is valid JSON but not an
    // object. In each case counting starts from zero, so the first show gives 1.
    for (const char* text : {R"({"impressionDepth": 1e300})", R"({"impressionDepth": 4294967297})",
                             R"({"impressionDepth": -3})", R"([1])"}) {
        SCOPED_TRACE(text);
        // A new world for each text, with the file in place before the manager is built.
        engine::TestWorld world;
        std::filesystem::create_directories(AdsStatsFile().parent_path());
        std::ofstream(AdsStatsFile()) << text;
        outside::Settings::Patch("ads", {{"init_delay_s", 0.1}, {"interstitial", {{"load_delay_s", 0.1}}}});
        auto b = MediationSdk::BuildManager();
        b.WithEnabledAdTypes({AdFlags::Everything});
        auto m = b.Initialize();
        EXPECT_EQ(ShowOne(world, *m), 1);
        EXPECT_EQ(world.errorCount(), 1u);
    }
}
