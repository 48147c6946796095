// The game-side scene loader, the common scene switch and the two switch
// components.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AdsBridge.h"
#include "core/AdsInterop.h"
#include "core/AnalyticsManager.h"
#include "core/NextFrameCall.h"
#include "core/TransitionHandler.h"
#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "gameplay/GameAudioSeam.h"
#include "gameplay/PrototypeHelpers.h"
#include "gameplay/SceneLoader.h"
#include "gameplay/SceneSwitchComponents.h"

using namespace KIV;
using KIV::SceneManagement::SceneLoaderBase;

namespace {

class GameplayProbe : public engine::Behaviour {};

engine::WorldOptions Fixture() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/gameplay/world", KIV_TEST_ASSET_DIR};
    return o;
}

// One list for all fake ad functions, so the order between different calls can be checked and not
// just their number.
std::vector<std::string> adCalls;

class SceneSwitchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        adCalls.clear();
        // Captures the fixture object itself, so TearDown must remove it before that object is
        // destroyed.
        GameAudioSeam::stopSpeech = [this](float fade) { speechStops.push_back(fade); };
    }
    void TearDown() override {
        GameAudioSeam::stopSpeech = nullptr;
        ADS::AdsBridge::Uninstall();
    }
    // Steps the world until no transition is running, for at most 5 seconds. Callers wrap it in
    // ASSERT_TRUE, because the checks after it need the new scene to be in place.
    bool Settled(engine::TestWorld& w) {
        return w.WaitUntil([] { return !SceneLoaderBase::IsLoadingLevel(); }, 5.0);
    }
    std::vector<float> speechStops;
};

TEST_F(SceneSwitchTest, ChangeLevelFadesSpeechThenStartsTheDefaultTransition) {
    engine::TestWorld world(Fixture());
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    auto t = PrototypeHelpers::ChangeLevel(Scenes::CookingJam);
    ASSERT_TRUE(t);
    // With both fades at 0.5 seconds, the speech has to be silent after 0.25, well before the
    // screen is covered.
    EXPECT_EQ(speechStops, std::vector<float>{0.25f}) << "half the transition time, in the same call";
    EXPECT_EQ(t->target_scene, "CookingJam");
    EXPECT_FLOAT_EQ(t->fade_in_duration, 0.5f);
    EXPECT_FLOAT_EQ(t->fade_out_duration, 0.5f);
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());

    // Refused while it runs, and for None: the speech fade has started anyway.
    EXPECT_EQ(PrototypeHelpers::ChangeLevel(Scenes::RecipeSelection), t);
    EXPECT_EQ(world.log().CountContaining("There is still a transition to the scene", engine::LogType::Error), 1u);
    // The speech fade comes before the loader decides, so each call adds one entry, whether the
    // switch is accepted or not: 1, then 2, then 3.
    EXPECT_EQ(speechStops.size(), 2u);
    ASSERT_TRUE(Settled(world));
    EXPECT_EQ(SceneLoader::GetCurrentScene(), Scenes::CookingJam);
    EXPECT_FALSE(PrototypeHelpers::ChangeLevel(Scenes::None));
    EXPECT_EQ(world.log().CountContaining("Switch to Null scene is impossible!", engine::LogType::Error), 1u);
    EXPECT_EQ(speechStops.size(), 3u);
}

TEST_F(SceneSwitchTest, SceneLoadedEventInEnumTermsWhileItHasHandlers) {
    engine::TestWorld world(Fixture());
    ASSERT_TRUE(world.LoadScene("InitScene"));
    EXPECT_FALSE(SceneLoader::listening());
    std::vector<std::pair<Scenes, Scenes>> seen;
    // Kept in a variable because the same handler has to be handed to both += and -=.
    Handler<void(Scenes, Scenes)> h([&](Scenes a, Scenes b) { seen.push_back({a, b}); });
    SceneLoader::OnSceneLoaded += h;
    EXPECT_TRUE(SceneLoader::listening());
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    ASSERT_TRUE(world.LoadScene("RecipeSelection"));
    SceneLoader::OnSceneLoaded -= h;
    EXPECT_FALSE(SceneLoader::listening());
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    // The first pair starts from None, although InitScene was loaded before the handler was added.
    // The last load of MainMenu comes after the removal and so leaves no entry.
    EXPECT_EQ(seen, (std::vector<std::pair<Scenes, Scenes>>{{Scenes::None, Scenes::MainMenu},
                                                             {Scenes::MainMenu, Scenes::RecipeSelection}}));
}

TEST_F(SceneSwitchTest, BannerOverridesReachTheAdsManager) {
    engine::TestWorld world(Fixture());
    ADS::AdsBridge::Functions f;
    f.setBannerPosition = [](ADS::BannerPosition p) { adCalls.push_back("position " + Enum::Name(p)); };
    f.showSmallBanner = [] { adCalls.push_back("show"); };
    f.hideSmallBanner = [] { adCalls.push_back("hide"); };
    ADS::AdsBridge::Install(f);
    // Without a value for visibility only the position is passed on, and the banner is neither
    // shown nor hidden.
    SceneLoader::OverrideBannerSettings(std::nullopt, ADS::BannerPosition::BottomLeft);
    EXPECT_EQ(adCalls, std::vector<std::string>{"position BottomLeft"});
    adCalls.clear();
    SceneLoader::OverrideBannerSettings(false, ADS::BannerPosition::TopCenter);
    SceneLoader::OverrideBannerSettings(true, ADS::BannerPosition::BottomRight);
    // The position goes out before the show or hide call, so a banner that appears does so in its
    // new place.
    EXPECT_EQ(adCalls, (std::vector<std::string>{"position TopCenter", "hide", "position BottomRight", "show"}));
}

TEST_F(SceneSwitchTest, SimulatedTransitionShowsTheInterstitialOnlyWhenAsked) {
    engine::TestWorld world(Fixture());
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    ADS::AdsBridge::Functions f;
    f.showInterstitial = [] {
        adCalls.push_back("interstitial");
        // Reports the ad as closed on the next frame and not inside the call, so the transition
        // meets an ad that stays open for a moment, as a real one does.
        NextFrameCall::Add([] { ADS::Core::AdsInterop::SetIsFullscreenAdVisible(false); });
    };
    ADS::AdsBridge::Install(f);
    // Both runs share one world and one installed bridge, so the call list and the counter start
    // afresh in each.
    for (bool advert : {false, true}) {
        SCOPED_TRACE(advert);
        adCalls.clear();
        int screenChanged = 0;
        ASSERT_TRUE(SceneLoader::SimulateTransition(Action([&] { ++screenChanged; }), advert, 0.1f));
        ASSERT_TRUE(Settled(world));
        world.Step();
        // The callback must run exactly once with and without the ad. Showing an ad may neither
        // skip nor repeat it.
        EXPECT_EQ(screenChanged, 1);
        EXPECT_EQ(adCalls.size(), advert ? 1u : 0u);
        EXPECT_EQ(SceneLoader::GetCurrentScene(), Scenes::MainMenu) << "no scene change";
    }
}

TEST_F(SceneSwitchTest, GoToSceneButtonPrefersItsSafeTarget) {
    engine::TestWorld world(Fixture());
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    auto* button = engine::GameObject::Create("Go")->AddComponent<SceneManagement::GoToSceneButton>();
    // Both targets are set, and to different scenes, so the result shows which one is preferred.
    button->safeTarget = "YouTubeMainPage";
    button->target = Scenes::MainMenu;
    button->resetGameMode = true;
    // Any value other than 0 would do: it shows that the click resets the mode when resetGameMode
    // is set.
    AnalyticsManager::game_mode = 3;
    engine::PointerEventData click;
    button->OnPointerClick(click);
    auto t = SceneLoaderBase::GetTransitionHandler();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->target_scene, "YouTubeMainPage");
    EXPECT_EQ(AnalyticsManager::game_mode, 0);
    EXPECT_TRUE(speechStops.empty()) << "the button does not fade speech";
    // The first transition has to end before the next click, since a second request during a
    // running one is refused.
    ASSERT_TRUE(Settled(world));

    // The first button lived in the scene that was just left, so the old pointer must not be used
    // again. With safeTarget left unset, the new button falls back to the enum target.
    button = engine::GameObject::Create("Go")->AddComponent<SceneManagement::GoToSceneButton>();
    button->target = Scenes::RecipeSelection;
    button->OnPointerClick(click);
    ASSERT_TRUE(SceneLoaderBase::GetTransitionHandler());
    EXPECT_EQ(SceneLoaderBase::GetTransitionHandler()->target_scene, "RecipeSelection");
}

TEST_F(SceneSwitchTest, BackKeyStartsOneTransitionOnlyWhileEnabled) {
    engine::TestWorld world(Fixture());
    ASSERT_TRUE(world.LoadScene("RecipeSelection"));
    auto* go = engine::GameObject::Create("Back");
    auto* back = go->AddComponent<SceneManagement::SwitchBackToScene>();
    back->target_scene = Scenes::MainMenu;
    // A disabled component gets no updates and so does not see the key. The two steps after the
    // press give it time to react if it did.
    back->SetEnabled(false);
    world.PressKey(engine::KeyCode::Escape);
    world.Step(2);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());

    back->SetEnabled(true);
    world.PressKey(engine::KeyCode::Escape);
    world.Step();
    ASSERT_TRUE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(SceneLoaderBase::GetTransitionHandler()->target_scene, "MainMenu");
    // If this press were read, it would ask for a second switch and log the "still a transition"
    // error, which is counted as 0 below.
    world.PressKey(engine::KeyCode::Escape);  // not read during the transition
    ASSERT_TRUE(Settled(world));
    EXPECT_EQ(world.log().CountContaining("There is still a transition", engine::LogType::Error), 0u);
    EXPECT_EQ(SceneLoader::GetCurrentScene(), Scenes::MainMenu);

    // The Back object went away with RecipeSelection, so a new one is needed here.
    auto* named = engine::GameObject::Create("Named")->AddComponent<SceneManagement::SwitchBackToScene>();
    named->sceneName = "RecipeSelection";
    named->target_scene = Scenes::CookingJam;
    // Called directly, without a key press. Both targets are set, and the scene given by name wins
    // over the enum value.
    named->Action();
    ASSERT_TRUE(SceneLoaderBase::GetTransitionHandler());
    EXPECT_EQ(SceneLoaderBase::GetTransitionHandler()->target_scene, "RecipeSelection");
}

}  // namespace

ENGINE_REGISTER_COMPONENT(GameplayProbe);
