/*
 * Two independent looks at the same start-up, both ending in the main menu. The first loads the
 * start scene in a TestWorld inside this process and asks the loader, the fade and the error count
 * directly. The second runs the built game through the shell in its own data folder and judges it
 * from outside, by exit code, log text and one pixel of a screenshot.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/SceneLoaderBase.h"
#include "core/ServiceFade.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"

namespace fs = std::filesystem;
using KIV::SceneManagement::SceneLoaderBase;

namespace {

TEST(GameStartTest, InitSceneFadesIntoTheMainMenu) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("InitScene"));
    ASSERT_TRUE(world.WaitUntil(
        [] { return SceneLoaderBase::GetCurrentSceneName() == "MainMenu" && !SceneLoaderBase::IsLoadingLevel(); },
        5.0));
    world.StepSeconds(1.0);
    EXPECT_EQ(KIV::ServiceFade::alpha(), 0.0f);
    EXPECT_EQ(world.errorCount(), 0u);
}

// Found from the test binary's own path, so the working directory does not matter: /b/tests/t
// leads to /b/app/kiv_game.
fs::path GameExecutable() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "kiv_game"; }

TEST(GameStartTest, HeadlessRunOfTheGameEndsInTheMainMenu) {
    const fs::path exe = GameExecutable();
    ASSERT_TRUE(fs::exists(exe)) << exe;
    const fs::path dir = fs::temp_directory_path() / ("kiv_game_start_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "menu.png", log = dir / "run.log";
    const std::string cmd = "'" + exe.string() + "' --headless --frames 120 --data-dir '" + dir.string() +
                            "' --log '" + log.string() + "' --screenshot '" + shot.string() + "' --frame 120";
    // The call returns only when the game has ended, so the log and the picture are complete when
    // they are read below.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("[Error]"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("[Exception]"), std::string::npos) << text.str();

    // The menu's kitchen floor (#BCAAA4), not the fade and not the demo scene.
    engine::TestWorld world;
    std::ifstream png(shot, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    engine::Texture2D image(2, 2);
    ASSERT_TRUE(image.LoadImage(bytes));
    engine::Color corner = image.GetPixel(4, 4);
    // The tolerance of 0.02 is about five steps of 255: red 0xBC is 188, or 0.737, and 183 to 193
    // pass.
    EXPECT_NEAR(corner.r, 0xBC / 255.0f, 0.02f);
    EXPECT_NEAR(corner.g, 0xAA / 255.0f, 0.02f);
    EXPECT_NEAR(corner.b, 0xA4 / 255.0f, 0.02f);
    fs::remove_all(dir);
}

}  // namespace
