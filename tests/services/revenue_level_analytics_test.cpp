// Revenue-level events: levels from remote configuration, one per impression, once per installation.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/AnalyticsManager.h"
#include "core/RemoteConfig.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "outside/common/Settings.h"
#include "outside/common/Worker.h"
#include "core/AdsInterop.h"
#include "services/ads/AdsManager.h"
#include "services/ads/AdsManagerHooks.h"
#include "services/ads/RevenueLevelAnalytics.h"

using KIV::AnalyticsFields;
using KIV::AnalyticsManager;
using KIV::ADS::RevenueLevelAnalytics;
using KIV::Services::RemoteConfig;

namespace {

// Fields are kept as the flattened text, so one comparison covers names, values, order and
// currency.
struct Logged {
    std::string name;
    std::string fields;
    bool operator==(const Logged&) const = default;
};

class RevenueLevelsTest : public ::testing::Test {
  protected:
    // Optional, so that Fresh can tear the world down and build another within one test.
    std::optional<engine::TestWorld> world;
    std::vector<Logged> logged;
    // A member, so the handler lives as long as the list it appends to.
    Extensions::AEvent<const std::string&, const AnalyticsFields*>::HandlerType sink{
        [this](const std::string& name, const AnalyticsFields* fields) {
            logged.push_back({name, AnalyticsManager::ConvertFieldsToString(fields)});
        }};

    // The levels go in as a JSON string that itself holds JSON text, not as an object, so the code
    // under test has to parse it.
    void SetUp() override { Fresh("KIVAdsDepthLevel", R"({"A":10,"B":50})"); }

    // A new run with the remote levels under the key, delivered.
    void Fresh(const std::string& key, const nlohmann::json& levels,
               engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
        // Lets the worker finish before the world goes, so that a job of the previous run cannot
        // land in the new one.
        outside::Worker::WaitIdle();
        world.reset();
        world.emplace();
        logged.clear();
        engine::Application::SetPlatform(platform);
        outside::Settings::Patch("remoteconfig", {{"server_values", {{key, levels}}},
                                                  {"fetch_delay_s", 0.01},
                                                  {"activate_delay_s", 0.01}});
        // Both resets come before Init. The sink is subscribed before it as well, so an event
        // logged from Init onwards is not missed.
        RemoteConfig::Reset();
        RevenueLevelAnalytics::Reset();
        AnalyticsManager::OnLogEvent().Subscribe(sink);
        RevenueLevelAnalytics::Init();
        // The SDK completes in real time on its worker; the headless clock does not wait for it.
        for (int i = 0; i < 5000 && !RemoteConfig::IsUpdated(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Fails after at least five seconds of polling, 5000 waits of a millisecond. A fatal
        // failure in a helper leaves just the helper, and the calling test goes on.
        ASSERT_TRUE(RemoteConfig::IsUpdated());
        // One frame for the main thread to pass on the delivered levels.
        world->Step();
    }
    // Sets both measures, since the platform decides which is compared: depth on Android, lifetime
    // revenue on iPhone.
    static void Impression(int depth, double lifetime = 0.75) {
        outside::ads::AdMetaData m;
        m.impressionDepth = depth;
        m.lifetimeRevenue = lifetime;
        RevenueLevelAnalytics::Collect(m);
    }
    // Levels not loaded and levels used up both give an empty list; tests that must tell them
    // apart ask config() directly.
    static std::vector<std::string> Remaining() {
        std::vector<std::string> names;
        if (RevenueLevelAnalytics::config())
            for (const auto& l : *RevenueLevelAnalytics::config()) names.push_back(l.name);
        return names;
    }
};

TEST_F(RevenueLevelsTest, TwoLevelsOnePerImpression) {
    struct Case {
        const char* what;
        std::vector<int> depths;
        std::vector<std::string> logged;
        std::vector<std::string> remaining;
    };
    // A level is reached at its exact value, and an impression logs at most one. With 60 three
    // times, the first logs B (50), the second A (10) and the third finds nothing left. With 10,
    // 49 and 50, A goes at 10, 49 is one short of B, and 50 logs B.
    const std::vector<Case> cases = {
        {"both passed: the higher first, the lower at the next", {60, 60, 60}, {"B", "A"}, {}},
        {"below both: nothing logged, nothing removed", {5}, {}, {"B", "A"}},
        {"one at a time", {10, 49, 50}, {"A", "B"}, {}},
        {"at the lower only", {12, 12}, {"A"}, {"B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh("KIVAdsDepthLevel", R"({"A":10,"B":50})");
        for (int d : c.depths) Impression(d);
        std::vector<std::string> names;
        for (const auto& l : logged) names.push_back(l.name);
        EXPECT_EQ(names, c.logged);
        EXPECT_EQ(Remaining(), c.remaining);
    }
    Fresh("KIVAdsDepthLevel", R"({"A":10,"B":50})");
    Impression(60, 0.125);
    ASSERT_EQ(logged.size(), 1u);
    // The value sent is the lifetime revenue, even though the depth chose the level.
    EXPECT_EQ(logged[0], (Logged{"B", "value:0.125;currency:USD"}));
    // The mark for once per installation: a fixed prefix plus the level's name.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("kivAdsAnalyticB"), 1);
}

TEST_F(RevenueLevelsTest, OnlyNumbersAreLevels) {
    Fresh("KIVAdsDepthLevel", R"({"A":"10","B":50,"C":true,"D":null,"E":[1],"F":{"x":1},"G":2.5,"H":99999999999})");
    // Text, booleans, null, arrays and objects are dropped, even the text "10". The rest is
    // ordered from high to low; H comes first although it is beyond a 32-bit integer, and the
    // fraction 2.5 is kept.
    EXPECT_EQ(Remaining(), (std::vector<std::string>{"H", "B", "G"}));
}

TEST_F(RevenueLevelsTest, ImpressionsBeforeTheLevelsAreNotRemembered) {
    // Takes the levels away again while the remote values stay available, so the later update can
    // read them once more.
    RevenueLevelAnalytics::Reset();
    // Deep enough for both levels, but none is loaded. The update below must not make up for it.
    Impression(60);
    RevenueLevelAnalytics::OnRemoteConfigUpdated();
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(Remaining(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(RevenueLevelsTest, ARestartRemovesLoggedLevelsWithoutLogging) {
    Impression(60);
    Impression(60);
    ASSERT_EQ(logged.size(), 2u);
    logged.clear();
    // The next run: the preferences stay, the levels come again.
    RevenueLevelAnalytics::Reset();
    RevenueLevelAnalytics::OnRemoteConfigUpdated();
    Impression(5);
    // Loading does not filter by the saved marks: both levels are back in the list, and an
    // impression below them leaves them there.
    EXPECT_EQ(Remaining().size(), 2u);
    // Passing a level that is already marked takes it off the list without an event, and two
    // impressions clear both.
    Impression(60);
    Impression(60);
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(Remaining().empty());
}

TEST_F(RevenueLevelsTest, IPhoneMeasuresLifetimeRevenue) {
    Fresh("KIVAdsRevenueLevel", R"({"cents50":0.5,"dollar":1})", engine::RuntimePlatform::IPhonePlayer);
    // The revenue of 0.4 is below the 0.5 of the lower level, so a depth of 1000 must not matter.
    Impression(1000, 0.4);  // a deep impression counts nothing on iPhone
    EXPECT_TRUE(logged.empty());
    Impression(1, 0.6);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], (Logged{"cents50", "value:0.6;currency:USD"}));
    EXPECT_EQ(Remaining(), (std::vector<std::string>{"dollar"}));
}

TEST_F(RevenueLevelsTest, BadRemoteValuesLeaveTheFeatureAsItWas) {
    // Broken text is refused, and so are [1,2] and 12, which are valid JSON but not an object of
    // names and numbers.
    for (const char* bad : {"", "not json", "[1,2]", "{\"A\":", "12"}) {
        SCOPED_TRACE(bad);
        Fresh("KIVAdsDepthLevel", std::string(bad));
        EXPECT_FALSE(RevenueLevelAnalytics::config().has_value());
        Impression(100);
        EXPECT_TRUE(logged.empty());
    }
    Fresh("KIVAdsDepthLevel", nullptr);  // the key is missing
    EXPECT_FALSE(RevenueLevelAnalytics::config().has_value());
}

TEST_F(RevenueLevelsTest, UnusableNamesAreDroppedWithOneWarning) {
    // Forty letters of two bytes each, 80 bytes in UTF-8. It is kept while 41 plain letters are
    // dropped, so the limit is 40 characters and not bytes.
    const std::string cyr40 = [] {
        std::string s;
        for (int i = 0; i < 40; ++i) s += "\xD0\x96";
        return s;
    }();
    // Four names fall out: the empty one, the one of 41 letters, and two with a control character,
    // a tab and U+0085. They share a single warning.
    nlohmann::ordered_json levels = {{"", 1}, {std::string(41, 'n'), 2}, {"tab\tname", 3}, {"c1\xC2\x85x", 4},
                                     {"ok", 5}, {cyr40, 6}};
    Fresh("KIVAdsDepthLevel", levels.dump());
    EXPECT_EQ(Remaining(), (std::vector<std::string>{cyr40, "ok"}));
    EXPECT_EQ(world->log().CountContaining("Revenue levels", engine::LogType::Warning), 1u);
    Impression(100);
    Impression(100);
    ASSERT_EQ(logged.size(), 2u);  // every level kept is one the dispatcher sends
    EXPECT_EQ(logged[0].name, cyr40);
}

TEST_F(RevenueLevelsTest, StartUpInstallsTheAdsManagerHooks) {
    // Emptied first, so hooks left by earlier code cannot make the test pass.
    KIV::ADS::AdsManagerHooks::revenueLevelAnalyticsInit = nullptr;
    KIV::ADS::AdsManagerHooks::revenueLevelAnalyticsCollect = nullptr;
    RevenueLevelAnalytics::Install();
    ASSERT_TRUE(KIV::ADS::AdsManagerHooks::revenueLevelAnalyticsCollect);
    outside::ads::AdMetaData m;
    m.impressionDepth = 60;
    KIV::ADS::AdsManagerHooks::revenueLevelAnalyticsCollect(m);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].name, "B");
}

TEST_F(RevenueLevelsTest, TheAdsManagerHandsOverItsImpressions) {
    Fresh("KIVAdsDepthLevel", R"({"first":1,"tenth":10})");
    // Drops the levels that Fresh loaded, so they can come back only through the installed init
    // hook when the manager is created.
    RevenueLevelAnalytics::Reset();
    RevenueLevelAnalytics::Install();
    outside::Settings::Patch("ads", {{"init_delay_s", 0.1},
                                     {"interstitial_interval_s", 0},
                                     {"close_after_s", 0.5},
                                     {"interstitial", {{"load_delay_s", 0.5}, {"show_s", 2}}}});
    KIV::ADS::AdsManager::CreateManager();  // reads the levels, the configuration being done
    // Covers the 0.1 seconds of start-up and the 0.5 of loading, so an interstitial is ready to
    // show.
    world->StepSeconds(1.0);
    KIV::ADS::Core::AdsInterop::SetEnabledAds(KIV::ADS::AdTypeFlags::Interstitial);
    // From here on the list holds events of this one show.
    logged.clear();
    KIV::ADS::AdsManager::ShowInterstitial();
    world->Step(3);
    ASSERT_FALSE(logged.empty());
    // The last event is compared because the show may log others before it. A first impression
    // reaches the level at 1 but not the one at 10.
    EXPECT_EQ(logged.back().name, "first");
}

}  // namespace
