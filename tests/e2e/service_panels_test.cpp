#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

fs::path GameExecutable() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "kiv_game";
}

// The showcase scene walks through every service panel (templates, sprites, animator, the
// scene-authored pause panel); a broken reference or a failing step shows as an error line.
TEST(ServicePanelsRunTest, EveryPanelShowsAndClosesWithoutAnError) {
    const fs::path exe = GameExecutable();
    ASSERT_TRUE(fs::exists(exe)) << exe;
    const fs::path dir = fs::temp_directory_path() / ("kiv_service_panels_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path log = dir / "run.log";
    // Test ads skip the last-page store lookup, whose offline warnings are not the panels' concern.
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "OutsideSettings.json") << R"({"ads":{"test_ad_mode":true}})";
    const std::string cmd = "'" + exe.string() +
                            "' --headless --scene ServicePanels --frames 1020 --data-dir '" + dir.string() +
                            "' --log '" + log.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("[Error]"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("[Exception]"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("[Warning]"), std::string::npos) << text.str();
    fs::remove_all(dir);
}

}  // namespace
