/*
 * Settings come from shipped values, which a file in the data folder or a Settings::Patch call can
 * override one by one. The tests plant good and bad values, then read them back, often through
 * Http::options, and count the log lines. A file written by WriteLocal takes part after
 * Settings::Reload. Unusable values must give the default plus a message, and file names must not
 * lead out of the data folder.
 */
#include "outside/common/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/testing/TestWorld.h"
#include "outside/common/Recorder.h"
#include "outside/net/Http.h"

namespace {

// Replaces any earlier file, and the temporary stream closes it before the function returns.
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
    // A section the file does not mention keeps its shipped content, so the override is merged and
    // does not replace the whole.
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
        // Clearing after Reload means the counted error has to come from the reads below. Two
        // sections are read but one line is expected, so the complaint is made once per load, not
        // once per section.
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

TEST(OutsideSettings, HostileNumbersGiveTheDefaultAndOneErrorLine) {
    struct Case {
        const char* what;
        nlohmann::json net;
    };
    // Each case spoils one key, so the other two limits must keep their defaults as well. The last
    // number is built by parsing text, which keeps it as an unsigned 64-bit value; cast to signed
    // it would become -1.
    const std::vector<Case> cases = {
        {"timeout of 1e300 s", {{"connect_timeout_s", 1e300}}},
        {"negative timeout", {{"total_timeout_s", -1}}},
        {"byte limit near 2^63", {{"max_bytes", 9223372036854775807LL}}},
        {"byte limit beyond 2^64", nlohmann::json::parse(R"({"max_bytes": 18446744073709551615})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::TestWorld world;
        outside::Settings::Patch("net", c.net);
        auto o = outside::net::Http::options();
        EXPECT_EQ(o.connectTimeoutSeconds, 10);
        EXPECT_EQ(o.totalTimeoutSeconds, 30);
        EXPECT_EQ(o.maxBytes, 16u * 1024 * 1024);
        ASSERT_EQ(world.errorCount(), 1u);
        EXPECT_NE(world.errors()[0].find("OutsideSettings: net."), std::string::npos);
    }
    engine::TestWorld world;
    nlohmann::json update = {{"steps", 50000000}, {"step_delay_s", 1e300}};
    // The last two arguments are the allowed range, 1 to 10000. 50000000 lies above it, so the
    // result is the default 4, not the nearest bound.
    EXPECT_EQ(outside::GetInt(update, "java.update", "steps", 4, 1, 10000), 4);
    EXPECT_EQ(outside::GetSeconds(update, "java.update", "step_delay_s", 0.25), 0.25);
    EXPECT_EQ(world.errorCount(), 2u);
}

TEST(OutsideSettings, FileNamesFromSettingsStayInTheDataFolder) {
    const std::string outsideDir = (std::filesystem::temp_directory_path() / "kiv_settings_escape").string();
    // An absolute name matters because joining it to a folder with the filesystem slash operator
    // discards the folder. The backslash form covers the other separator.
    for (std::string name : {std::string("../escaped.jsonl"), outsideDir + "/escaped.jsonl", std::string("a/b.jsonl"),
                             std::string(".."), std::string("..\\x")}) {
        SCOPED_TRACE(name);
        engine::TestWorld world;
        // Leftovers of an earlier run would make the exists check below fail for the wrong reason.
        std::filesystem::remove_all(outsideDir);
        outside::Settings::Patch("recorder", {{"file", name}});
        outside::Recorder::Record("net", "Probe");
        EXPECT_FALSE(std::filesystem::exists(outsideDir));
        EXPECT_FALSE(std::filesystem::exists(
            std::filesystem::path(engine::Application::persistentDataPath()).parent_path() / "escaped.jsonl"));
        // Counted before the direct GetFileName call, so the number covers just Patch and Record.
        EXPECT_EQ(world.errorCount(), 1u);
        nlohmann::json sec = {{"file", name}};
        EXPECT_EQ(outside::GetFileName(sec, "analytics", "file", "OutsideAnalytics.jsonl"), "OutsideAnalytics.jsonl");
    }
    // The counterpart: a plain name is accepted, and the file appears in the data folder without
    // an error.
    engine::TestWorld world;
    outside::Settings::Patch("recorder", {{"file", "Calls.jsonl"}});
    outside::Recorder::Record("net", "Probe");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(engine::Application::persistentDataPath()) /
                                        "Calls.jsonl"));
    EXPECT_EQ(world.errorCount(), 0u);
}
