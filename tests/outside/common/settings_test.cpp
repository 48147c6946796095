#include "outside/common/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/testing/TestWorld.h"
#include "outside/net/Http.h"

namespace {

void WriteLocal(const std::string& text) {
    std::ofstream(std::filesystem::path(engine::Application::persistentDataPath()) /
                  outside::Settings::kFileName)
        << text;
}

}  // namespace

TEST(OutsideSettings, TheDataFolderFileOverridesSingleValues) {
    engine::TestWorld world;
    WriteLocal(R"({"net": {"total_timeout_s": 3}})");
    outside::Settings::Reload();
    auto o = outside::net::Http::options();
    EXPECT_EQ(o.totalTimeoutSeconds, 3);
    EXPECT_EQ(o.connectTimeoutSeconds, 10);  // still the shipped value
    EXPECT_EQ(outside::Settings::Section("ads")["manager_ids"][0], "com.rivudureve.cookingchannel");
}

TEST(OutsideSettings, MalformedFileGivesDefaultsAndOneErrorLine) {
    struct Case {
        const char* what;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{"broken JSON", "{\"net\": {"}, {"not an object", "[1, 2]"}}) {
        SCOPED_TRACE(c.what);
        engine::TestWorld world;
        WriteLocal(c.text);
        outside::Settings::Reload();
        world.log().Clear();
        auto o = outside::net::Http::options();
        outside::Settings::Section("ads");
        EXPECT_EQ(o.totalTimeoutSeconds, 30);
        EXPECT_EQ(world.log().CountContaining("OutsideSettings", engine::LogType::Error), 1u);
    }
}

TEST(OutsideSettings, AValueOfTheWrongTypeFallsBackToItsDefault) {
    engine::TestWorld world;
    outside::Settings::Patch("net", {{"total_timeout_s", "soon"}});
    world.log().Clear();
    EXPECT_EQ(outside::net::Http::options().totalTimeoutSeconds, 30);
    EXPECT_TRUE(world.log().Contains("net.total_timeout_s", engine::LogType::Warning));
}
