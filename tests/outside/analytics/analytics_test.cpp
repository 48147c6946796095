/*
 * Events sent through AnalyticsSdk and EngineAnalytics must land both in the in-memory
 * AnalyticsLog, where a sink name picks them out, and in one file of JSON lines in the persistent
 * data folder. The other tests turn the engine sink off and read RemoteSettings by key, counting
 * how often its update event fires. Settings::Patch changes what later calls see, and stepping the
 * TestWorld moves the clock that the update event waits for.
 */
#include "outside/analytics/Analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/testing/TestWorld.h"
#include "outside/common/Settings.h"

using namespace outside::analytics;

namespace {

// A missing file gives an empty list, because getline fails at once. A blank or half-written line
// makes parse throw and so fails the calling test.
std::vector<nlohmann::json> FileLines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(std::filesystem::path(engine::Application::persistentDataPath()) /
                     "OutsideAnalytics.jsonl");
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
}

}  // namespace

TEST(Analytics, SdkAndEngineEventsGoToMemoryAndTheFile) {
    engine::TestWorld world;
    AnalyticsSdk::LogEvent("level_done", {Parameter("scene", "CookingJam"),
                                          Parameter("stars", std::int64_t{3}), Parameter("time", 12.5)});
    AnalyticsSdk::LogEvent(AnalyticsSdk::kEventScreenView,
                           {Parameter(AnalyticsSdk::kParameterScreenClass, "game.scene"),
                            Parameter(AnalyticsSdk::kParameterScreenName, "MainMenu")});
    EXPECT_EQ(EngineAnalytics::CustomEvent("LogScreen",
                                           {{"screen", std::string("MainMenu")}, {"n", 2}, {"f", 1.5f}}),
              AnalyticsResult::Ok);
    EngineAnalytics::CustomEvent("bare");

    auto sdk = AnalyticsLog::Events("sdk");
    ASSERT_EQ(sdk.size(), 2u);
    // SDK parameters stay an array of name, type and value in the order given, whereas engine
    // parameters become one object keyed by name.
    EXPECT_EQ(sdk[0].params[1], (nlohmann::json{{"name", "stars"}, {"type", "long"}, {"value", 3}}));
    EXPECT_EQ(sdk[0].params[2]["type"], "double");
    EXPECT_EQ(sdk[1].name, "screen_view");
    auto eng = AnalyticsLog::Events("engine");
    ASSERT_EQ(eng.size(), 2u);
    EXPECT_EQ(eng[0].params["screen"], "MainMenu");
    EXPECT_TRUE(eng[1].params.is_null());

    auto lines = FileLines();
    // Two SDK and two engine events share the file in call order, so index 2 is the first engine
    // event.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["sink"], "sdk");
    EXPECT_EQ(lines[2]["name"], "LogScreen");
}

TEST(Analytics, EngineSwitchesAndRefusal) {
    engine::TestWorld world;
    EngineAnalytics::SetLimitUserTracking(true);
    EngineAnalytics::SetDeviceStatsEnabled(false);
    EXPECT_TRUE(EngineAnalytics::limitUserTracking());
    EXPECT_FALSE(EngineAnalytics::deviceStatsEnabled());
    outside::Settings::Patch("analytics", {{"engine_enabled", false}});
    EXPECT_EQ(EngineAnalytics::CustomEvent("x"), AnalyticsResult::AnalyticsDisabled);
    EXPECT_TRUE(AnalyticsLog::Events("engine").empty());
}

TEST(RemoteSettings, ValuesByKeyAndOneUpdatedEvent) {
    engine::TestWorld world;
    int updated = 0;
    RemoteSettings::Updated().Add([&] { ++updated; });
    // The key's first letter is the Cyrillic Es, as the shipped settings write it.
    EXPECT_EQ(RemoteSettings::GetInt("\xD0\xA1uttingScreenViewEvent", 99), 10);
    // With a Latin C this is a different key, so the default comes back.
    EXPECT_EQ(RemoteSettings::GetInt("CuttingScreenViewEvent", 99), 99);
    world.StepSeconds(1.5);
    EXPECT_EQ(updated, 1);
    world.StepSeconds(2);
    EXPECT_EQ(updated, 1);

    std::ofstream(std::filesystem::path(engine::Application::persistentDataPath()) / "rs.json")
        << R"({"\u0421uttingScreenViewEvent": 1, "big": 5000000000})";
    outside::Settings::Patch("remote_settings", {{"file", "rs.json"}});
    RemoteSettings::ForceUpdate();
    world.Step();
    EXPECT_EQ(updated, 2);
    EXPECT_EQ(RemoteSettings::GetInt("\xD0\xA1uttingScreenViewEvent", 99), 1);
    EXPECT_EQ(RemoteSettings::GetInt("big", 7), 7);  // not an int
}
