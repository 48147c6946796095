// The road into the kitchen with the game's own scenes, sounds and start-up:
// the first Play of a run shows both cut scenes, a later Play goes straight to
// the kitchen, and a new run shows the cut scenes again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioControllerBase.h"
#include "audio/AudioPlayer.h"
#include "channel/MainMenuSceneController.h"
#include "core/SceneLoaderBase.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "gameplay/SceneLoader.h"

using KIV::SceneManagement::SceneLoaderBase;

namespace {

constexpr engine::Vector2 kPlay{1280 - 170, 150};

// The scenes that became active, in order.
struct SceneTrail {
    std::vector<std::string> names;
    SceneTrail() {
        engine::SceneManager::sceneLoaded().Add(
            [this](engine::Scene s, engine::LoadSceneMode) { names.push_back(std::string(s.name())); });
    }
};

bool SettledIn(const char* scene) {
    return SceneLoaderBase::GetCurrentSceneName() == scene && !SceneLoaderBase::IsLoadingLevel();
}

bool MenuMusicPlays() {
    for (const auto& track : KIV::MainMenuSceneController::MusicTracks())
        if (KIV::Audio::AudioControllerBase::IsSoundPlaying(track)) return true;
    return false;
}

void StartGame(engine::TestWorld& world) {
    ASSERT_TRUE(world.LoadScene("InitScene"));
    ASSERT_TRUE(world.WaitUntil([] { return SettledIn("MainMenu"); }, 10.0));
    world.StepSeconds(0.5);
}

TEST(IntroFlowTest, FirstPlayShowsBothCutScenesThenTheKitchenLaterPlaysGoStraightThere) {
    {
        engine::TestWorld world;
        SceneTrail trail;
        StartGame(world);
        EXPECT_TRUE(MenuMusicPlays());

        world.PressKey(engine::KeyCode::Escape);
        world.StepSeconds(1.5);
        EXPECT_TRUE(SettledIn("MainMenu")) << "Escape does nothing in the menu";

        world.TapScreen(kPlay);
        ASSERT_TRUE(world.WaitUntil([] { return SettledIn("RecipeSelection"); }, 60.0));
        EXPECT_EQ(trail.names, (std::vector<std::string>{"InitScene", "MainMenu", "IWantToBecomeAStarCutScene",
                                                         "LetsMakeAVideoCutScene", "RecipeSelection"}));
        EXPECT_TRUE(MenuMusicPlays()) << "the menu music plays on into the kitchen";
        EXPECT_TRUE(KIV::AudioPlayer::Exists()) << "the cut scenes spoke through the game audio player";

        ASSERT_NE(KIV::SceneLoader::SwitchToScene(KIV::Scenes::MainMenu, -1.0f), nullptr);
        ASSERT_TRUE(world.WaitUntil([] { return SettledIn("MainMenu"); }, 5.0));
        world.StepSeconds(0.5);
        trail.names.clear();
        world.TapScreen(kPlay);
        ASSERT_TRUE(world.WaitUntil([] { return SettledIn("RecipeSelection"); }, 5.0));
        EXPECT_EQ(trail.names, std::vector<std::string>{"RecipeSelection"});
        EXPECT_EQ(world.errors(), std::vector<std::string>{});
    }
    {
        // A new run: the intro flag is gone with the old one.
        engine::TestWorld world;
        SceneTrail trail;
        StartGame(world);
        world.TapScreen(kPlay);
        ASSERT_TRUE(world.WaitUntil([] { return SettledIn("IWantToBecomeAStarCutScene"); }, 5.0));
        EXPECT_EQ(world.errors(), std::vector<std::string>{});
    }
}

}  // namespace
