// Analytics from the start of the game: screen views of the menu, the kitchen and the channel reach both sinks' file in
// order, and banner impressions log the remote revenue levels once each.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/Road.h"
#include "core/SceneLoaderBase.h"
#include "engine/testing/TestWorld.h"
#include "gameplay/PrototypeHelpers.h"
#include "outside/common/Settings.h"
#include "engine/platform/Application.h"
#include "services/analytics/AnalyticsSdkSink.h"

using namespace KIV;
using KIV::SceneManagement::SceneLoaderBase;

namespace {

using road::Settled;

std::vector<nlohmann::json> FileEvents(const engine::TestWorld& /*the world whose data folder it reads*/) {
    std::vector<nlohmann::json> out;
    std::ifstream in(std::filesystem::path(engine::Application::persistentDataPath()) / "OutsideAnalytics.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// (sink, screen) of the screen views in the file, in order.
std::vector<std::pair<std::string, std::string>> ScreenViews(const std::vector<nlohmann::json>& events) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : events) {
        if (e["sink"] == "engine" && e["name"] == "LogScreen") out.emplace_back("engine", e["params"]["screen"]);
        if (e["sink"] == "sdk" && e["name"] == "screen_view")
            for (const auto& p : e["params"])
                if (p["name"] == "screen_name") out.emplace_back("sdk", p["value"]);
    }
    return out;
}

TEST(AnalyticsRoad, ScreenViewsInBothSinksAndLevelsFromBannerImpressions) {
    engine::TestWorld world;
    outside::Settings::Patch("analytics", {{"file", "OutsideAnalytics.jsonl"}});
    outside::Settings::Patch("remote_settings",
                             {{"values", {{Analytics::AnalyticsSdkSink::kScreenViewSettingKey, 1}}}});
    outside::Settings::Patch("remoteconfig", {{"server_values", {{"KIVAdsDepthLevel", R"({"one":1,"three":3})"}}},
                                              {"fetch_delay_s", 0.01},
                                              {"activate_delay_s", 0.01}});
    outside::Settings::Patch("ads", {{"banner_refresh_s", 2}});  // a banner impression every 2 s
    ASSERT_TRUE(world.LoadScene("InitScene"));
    ASSERT_TRUE(Settled(world, "MainMenu"));
    // The banner shows on the menu once the manager exists; the configuration completes in real time.
    auto wait = [&] {
        for (int i = 0; i < 40; ++i) {
            world.StepSeconds(0.2);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    wait();
    PrototypeHelpers::ChangeLevel(Scenes::RecipeSelection);  // the kitchen
    ASSERT_TRUE(Settled(world, "RecipeSelection"));
    PrototypeHelpers::ChangeLevel(Scenes::YouTubeMainPage);  // no banner there
    ASSERT_TRUE(Settled(world, "YouTubeMainPage"));
    PrototypeHelpers::ChangeLevel(Scenes::MainMenu);  // the banner again: a second impression
    ASSERT_TRUE(Settled(world, "MainMenu"));
    wait();

    auto events = FileEvents(world);
    auto views = ScreenViews(events);
    std::vector<std::pair<std::string, std::string>> menuAndChannel;
    for (const auto& v : views)
        if (v.second == "MainMenu" || v.second == "RecipeSelection" || v.second == "YouTubeMainPage") menuAndChannel.push_back(v);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"engine", "MainMenu"}, {"sdk", "MainMenu"}, {"engine", "RecipeSelection"}, {"sdk", "RecipeSelection"},
        {"engine", "YouTubeMainPage"}, {"sdk", "YouTubeMainPage"},
        {"engine", "MainMenu"}, {"sdk", "MainMenu"}};
    EXPECT_EQ(menuAndChannel, expected);

    std::vector<std::string> levels;
    for (const auto& e : events)
        if (e["name"] == "one" || e["name"] == "three") levels.push_back(e["sink"].get<std::string>() + ":" + e["name"].get<std::string>());
    // Which comes first depends on when the configuration lands among the impressions: each once.
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(levels, (std::vector<std::string>{"engine:one", "engine:three", "sdk:one", "sdk:three"}));
}

}  // namespace
