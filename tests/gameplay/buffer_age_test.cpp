// The cross-scene buffer, the scene names and the age rating.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "gameplay/AgeController.h"
#include "gameplay/BufferController.h"
#include "gameplay/PrototypeHelpers.h"
#include "gameplay/SceneLoader.h"
#include "gameplay/VideoInfo.h"

using namespace KIV;

namespace {

// Runs the test's hook when its scene's objects wake.
class GameplayProbe : public engine::Behaviour {
  public:
    // The hook is static, so every probe shares it and it outlives a single test. A test that sets
    // it with captured locals has to clear it before those locals go out of scope.
    static inline std::function<void()> onAwake;
    void Awake() override {
        if (onAwake) onAwake();
    }
};

// Both macros must be defined by the build. The fixture root is listed first, then the shared
// asset root, and the tests that load scenes by name need these options. The others can use a
// plain TestWorld.
engine::WorldOptions Fixture() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/gameplay/world", KIV_TEST_ASSET_DIR};
    return o;
}

// Makes an empty scene and activates it without going through LoadScene, so no scene asset has to
// exist and a made-up name works as well as a real one.
void Enter(const char* sceneName) {
    engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene(sceneName));
}

// Counts the warnings that contain the text since the log was last cleared. Errors and plain
// messages do not count, and a test that needs the number for one step clears the log first.
std::size_t Warnings(engine::TestWorld& w, std::string_view text) {
    return w.log().CountContaining(text, engine::LogType::Warning);
}

TEST(BufferController, TemporaryValuesReachTheNextSceneWhileItWakesThenGo) {
    engine::TestWorld world(Fixture());
    std::vector<bool> seenInAwake;
    // The fallback is false, so a true in the list can only have come from the stored value.
    GameplayProbe::onAwake = [&] {
        seenInAwake.push_back(BufferController::GetTemporaryDataByKey<bool>(BufferKey::YouTubeEnabled, false));
    };
    BufferController::SetTemporaryData(BufferKey::YouTubeEnabled, true);
    // A main value goes in beside the temporary one, to show that the load empties one table and
    // leaves the other.
    BufferController::SetMainData(BufferKey::YouTubePageFirstOpenedVideoType, VideoType::Jam);
    ASSERT_TRUE(world.LoadScene("CookingJam"));
    // Comparing the whole vector checks two things at once: the value was still there during
    // Awake, and the hook ran exactly once.
    EXPECT_EQ(seenInAwake, std::vector<bool>{true}) << "read while the new scene's objects wake";

    // Cleared so that the single warning counted below belongs to the read that follows and not to
    // the load.
    world.log().Clear();
    EXPECT_FALSE(BufferController::GetTemporaryDataByKey<bool>(BufferKey::YouTubeEnabled, false));
    EXPECT_EQ(Warnings(world, "Key [YouTubeEnabled] doesn't exist in temporary data of BufferController"), 1u);
    EXPECT_EQ(BufferController::GetMainDataByKey<VideoType>(BufferKey::YouTubePageFirstOpenedVideoType),
              VideoType::Jam)
        << "main values stay";

    // A replay twice in a row: the second write follows a load, so it replaces nothing.
    BufferController::SetTemporaryData(BufferKey::YouTubeEnabled, true);
    ASSERT_TRUE(world.LoadScene("CookingOmelette"));
    // The load just above removed the key, so this write finds nothing to replace. The next write
    // has no load in between and gives exactly one warning.
    BufferController::SetTemporaryData(BufferKey::YouTubeEnabled, true);
    EXPECT_EQ(Warnings(world, "info will be replaced"), 0u);
    BufferController::SetTemporaryData(BufferKey::YouTubeEnabled, true);
    EXPECT_EQ(Warnings(world, "Key [YouTubeEnabled] info will be replaced in temporary data of BufferController"),
              1u);
    // The second argument makes the load additive. RemoveTemporaryData returns false when the key
    // is absent, which is how the test sees that the table was emptied.
    ASSERT_TRUE(world.LoadScene("MainMenu", true));
    EXPECT_FALSE(BufferController::RemoveTemporaryData(BufferKey::YouTubeEnabled)) << "an additive load clears too";
    // The hook refers to seenInAwake on this test's stack, so it is dropped before a later scene
    // load can call it.
    GameplayProbe::onAwake = nullptr;
}

TEST(BufferController, MissingReplacedNoneAndTypedReads) {
    engine::TestWorld world;
    // The untyped read reports a missing key by returning an empty std::any together with a
    // warning. It does not throw.
    EXPECT_FALSE(BufferController::GetMainDataByKey(BufferKey::IntroPlayed).has_value());
    EXPECT_EQ(Warnings(world, "Key [IntroPlayed] doesn't exist in main data of BufferController"), 1u);
    BufferController::SetMainData(BufferKey::IntroPlayed, true);
    EXPECT_TRUE(BufferController::GetMainDataByKey<bool>(BufferKey::IntroPlayed));
    // Writing an equal value still counts as a replacement: the warning depends on the key being
    // present, not on the value changing.
    BufferController::SetMainData(BufferKey::IntroPlayed, true);
    EXPECT_EQ(Warnings(world, "Key [IntroPlayed] info will be replaced in main data of BufferController"), 1u);

    // Stores an empty std::any under the key. The typed read then falls back to the given 4 and
    // logs the same warning as for a key that was never set.
    BufferController::SetMainData(BufferKey::LastRecipeSelectionState, std::any());
    EXPECT_EQ(BufferController::GetMainDataByKey<int>(BufferKey::LastRecipeSelectionState, 4), 4)
        << "none reads as missing";
    EXPECT_EQ(Warnings(world, "Key [LastRecipeSelectionState] doesn't exist in main data"), 1u);
    EXPECT_EQ(BufferController::GetMainDataByKey<VideoType>(BufferKey::YouTubePageFirstOpenedVideoType),
              VideoType::Cake)
        << "the type's empty value";

    // The stored type must match the requested one exactly. A VideoType read as int throws, since
    // std::any does no enum to integer conversion. The failed read leaves the entry in place, so
    // the first removal returns true and only the second returns false.
    BufferController::SetMainData(BufferKey::VideoUnlockedDuringGameplay, VideoType::Eggs);
    EXPECT_THROW(BufferController::GetMainDataByKey<int>(BufferKey::VideoUnlockedDuringGameplay), std::bad_any_cast);
    EXPECT_TRUE(BufferController::RemoveMainData(BufferKey::VideoUnlockedDuringGameplay));
    EXPECT_FALSE(BufferController::RemoveMainData(BufferKey::VideoUnlockedDuringGameplay));

    // The same key written to the temporary table must not show up in the main one.
    BufferController::SetTemporaryData(BufferKey::AchievementWasUnlocked, 3);
    EXPECT_TRUE(BufferController::GetMainDataByKey(BufferKey::AchievementWasUnlocked).has_value() == false)
        << "the tables are apart";
    // Calling the handler directly clears the temporary table without any scene load.
    BufferController::OnSceneChangedHandler();
    EXPECT_FALSE(BufferController::RemoveTemporaryData(BufferKey::AchievementWasUnlocked));
}

TEST(SceneNames, BothWaysIgnoringCase) {
    engine::TestWorld world(Fixture());
    EXPECT_EQ(SceneLoader::SceneName(Scenes::CookingOmelette), "CookingOmelette");
    // Pins the size of the enum, so adding or removing a scene fails here and prompts a look at
    // the tables below.
    EXPECT_EQ(Enum::Count<Scenes>(), 19);
    struct Case {
        const char* name;
        Scenes want;
    };
    // Letter case is ignored, but nothing else is forgiven: a leading space is not trimmed, "3" is
    // not taken as an enum number, and unknown or empty names give None.
    const std::vector<Case> cases = {
        {"MainMenu", Scenes::MainMenu},     {"mainmenu", Scenes::MainMenu},
        {"COOKINGJAM", Scenes::CookingJam}, {"KIV_Splash", Scenes::KIV_Splash},
        {"InitScene", Scenes::None},        {"None", Scenes::None},
        {"3", Scenes::None},                {" MainMenu", Scenes::None},
        {"", Scenes::None},                 {"Simulation-Scene", Scenes::None},
    };
    for (const auto& c : cases) EXPECT_EQ(SceneLoader::ToScene(c.name), c.want) << c.name;
    // Goes through the whole enum, so two scene names that differ only in case would fail here.
    for (Scenes s : Enum::Values<Scenes>()) EXPECT_EQ(SceneLoader::ToScene(SceneLoader::SceneName(s)), s);

    ASSERT_TRUE(world.LoadScene("InitScene"));
    EXPECT_EQ(PrototypeHelpers::GetCurrentScene(), Scenes::None);
    Enter("mainmenu");
    EXPECT_EQ(PrototypeHelpers::GetCurrentScene(), Scenes::MainMenu);

    // Checks each scene against both predicates, which pins the exact sets. CookingJam, for one,
    // does not count as a cooking scene despite its name.
    for (Scenes s : Enum::Values<Scenes>()) {
        EXPECT_EQ(PrototypeHelpers::IsCookingScene(s), s == Scenes::CookingOmelette) << Enum::Name(s);
        EXPECT_EQ(PrototypeHelpers::IsYouTubeScene(s), s == Scenes::YouTubeVideoPage || s == Scenes::YouTubeMainPage);
    }
}

using Age = AgeController::Age;

TEST(AgeController, RatingByScene) {
    engine::TestWorld world;
    std::vector<Age> events;
    AgeController::OnAgeChangedEvent().Subscribe([&](Age a) { events.push_back(a); });

    // CookingJam is a rated scene, so the default rating shows through here. In an unrated scene
    // the answer would be NoRating.
    Enter("CookingJam");
    EXPECT_EQ(AgeController::GetAge(), Age::TwoPlus) << "a fresh install";

    struct Scene {
        const char* name;
        bool rated;
    };
    // Rows marked false have their rating overridden to NoRating. There are nine of them against
    // eight override entries, so the entries are not simply the names in this table:
    // "SomethingElse" is unrated without an entry of its own.
    const std::vector<Scene> scenes = {
        {"None", false},          {"MainMenu", false},
        {"NewAdsDemo", false},    {"KIV_Splash", false},
        {"RateMeSceneCurrent", false}, {"IWantToBecomeAStarCutScene", false},
        {"LetsMakeAVideoCutScene", false}, {"RecipeSelection", false},
        {"CookingCake", true},    {"YouTubeMainPage", true},
        {"HomeADSBox", true},     {"SomethingElse", false},
    };
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.name);
        Enter(s.name);
        // Each row counts only its own error, since the SetAge at the end of an unrated row logs
        // one too.
        world.log().Clear();
        EXPECT_EQ(AgeController::IsAge(Age::NoRating), !s.rated);
        AgeController::SetAge(Age::FivePlus);
        EXPECT_EQ(world.log().CountContaining("Can't change age for this level because it's overrided.",
                                              engine::LogType::Error),
                  s.rated ? 0u : 1u);
        if (s.rated) {
            EXPECT_EQ(AgeController::GetAge(), Age::FivePlus);
        }
        // Puts the rating back so the next rated scene starts from TwoPlus. In a rated scene this
        // is the second event of the row, hence 3 x 2 = 6 in total, because refused changes
        // announce nothing.
        AgeController::SetAge(Age::TwoPlus);
    }
    EXPECT_EQ(AgeController::ageOverrideScenes().size(), 8u);
    EXPECT_EQ(events.size(), 6u) << "three rated scenes, two changes each";
}

TEST(AgeController, StoredAcrossRunsAndRefusals) {
    engine::TestWorld world;
    std::vector<Age> events;
    AgeController::OnAgeChangedEvent().Subscribe([&](Age a) { events.push_back(a); });
    Enter("CookingOmelette");
    AgeController::SetAge(Age::FivePlus);
    // FivePlus is stored as 0, so the fallback of -1 is what tells a stored rating from a missing
    // key.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("age_rating", -1), 0);
    EXPECT_EQ(events, std::vector<Age>{Age::FivePlus});
    AgeController::SetAge(Age::FivePlus);
    EXPECT_EQ(events.size(), 2u) << "the same rating is announced again";

    // 7 is no enumerator, so the call is refused: one error, no event, and the earlier rating
    // stays.
    AgeController::SetAge(static_cast<Age>(7));
    EXPECT_EQ(world.log().CountContaining("Chosen age [value equals = 7] is not defined in enum list.",
                                          engine::LogType::Error),
              1u);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(AgeController::GetAge(), Age::FivePlus);

    // A restart: the preferences are saved and the service starts afresh.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    // Reset drops what the service holds and Reload reads the preferences again, so the rating
    // below can only come from what was saved.
    AgeController::Reset();
    engine::PlayerPrefs::Reload();
    EXPECT_EQ(AgeController::GetAge(), Age::FivePlus);

    // Writing the preference directly bypasses the check in SetAge. Reset follows so that the next
    // read starts from the stored number.
    engine::PlayerPrefs::SetInt("age_rating", 9);
    AgeController::Reset();
    EXPECT_EQ(static_cast<int>(AgeController::GetAge()), 9) << "a stored number is used as it is";
    // The scene's override wins over whatever is stored, even the 9.
    Enter("MainMenu");
    EXPECT_EQ(AgeController::GetAge(), Age::NoRating);
}

}  // namespace

// No test adds the probe by hand. It wakes as part of a loaded scene, which needs the component to
// be registered.
ENGINE_REGISTER_COMPONENT(GameplayProbe);
