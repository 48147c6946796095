// The whole game in one run through its own loop, on a fresh data folder: the start, the menu, both
// cut scenes, the kitchen, every recipe chosen from the fridge, cooked, unlocked and replayed, the
// channel and back; then a second start on the same saves.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "channel/RecipeSelectionSceneController.h"
#include "channel/SceneSwitchButtonsUI.h"
#include "core/SceneLoaderBase.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/DataController.h"
#include "gameplay/LevelUnlockedUI.h"
#include "gameplay/PlayerData.h"
#include "gameplay/VideoInfo.h"
#include "engine/object/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "services/rateme/RateMeComponents.h"
#include "tests/recipes/CookScript.h"
#include "audio/Phrazes.h"
#include "gameplay/GameAudioSeam.h"
#include "tests/recipes/cooks/Cake.h"
#include "tests/recipes/cooks/Cookies.h"
#include "tests/recipes/cooks/Cupcakes.h"
#include "tests/recipes/cooks/Eclairs.h"
#include "tests/recipes/cooks/Jam.h"
#include "tests/recipes/cooks/Omelette.h"
#include "tests/recipes/cooks/Pancakes.h"
#include "tests/recipes/cooks/Smoothies.h"

using KIV::SceneManagement::SceneLoaderBase;
using State = KIV::RecipeSelectionState;

namespace {

// In screen pixels, x being 1280 - 170 = 1110, and handed straight to TapScreen. The three points
// below are world positions and go through the camera first.
constexpr engine::Vector2 kPlay{1280 - 170, 150};
constexpr engine::Vector3 kFridge{3.2f, 3.4f, 0};  // the freezer door: no sticker there
constexpr engine::Vector3 kCentre{3.2f, -0.85f, 0};
constexpr engine::Vector3 kNotebook{-2.9f, 0.1f, 0};

bool SettledIn(const std::string& scene) {
    return SceneLoaderBase::GetCurrentSceneName() == scene && !SceneLoaderBase::IsLoadingLevel();
}

// The comma expression adds 0.6 s of play after the scene has settled and still yields true. On a
// timeout the && stops before it, and the result is false.
bool WaitSettled(engine::TestWorld& world, const std::string& scene, double timeout = 20.0) {
    return world.WaitUntil([&] { return SettledIn(scene); }, timeout) && (world.StepSeconds(0.6), true);
}

// Asked for afresh at each use, since the kitchen scene is left and loaded again with every
// recipe.
KIV::RecipeSelectionSceneController* Kitchen() { return KIV::RecipeSelectionSceneController::Instance(); }

// The position is projected when the tap is made, so the same world point lands elsewhere on the
// screen once the camera has moved to a close-up.
void TapAtWorld(engine::TestWorld& world, engine::Vector3 at) {
    engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(at);
    world.TapScreen({s.x, s.y});
    world.Step();
}

// A failed ASSERT here leaves only this helper. The caller goes on and notices through its own
// wait for the next scene.
void TapBack(engine::TestWorld& world) {
    auto* back = KIV::SceneSwitchButtonsUI::Instance();
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->_backButton->gameObject()->activeInHierarchy());
    engine::Vector3 corners[4];
    static_cast<engine::RectTransform*>(back->_backButton->transform())->GetWorldCorners(corners);
    world.TapScreen({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    world.Step(2);
}

// Gives the first layer object with that name, skipping entries without a layer, or null when none
// matches.
engine::GameObject* Sticker(const std::string& name) {
    for (auto& s : Kitchen()->_recipesLayerControllers)
        if (s.layer && s.layer->gameObject()->name() == name) return s.layer->gameObject();
    return nullptr;
}

struct Recipe {
    const char* sticker;
    const char* scene;
    const char* video;
    const char* replayEnd;  // where the unattended replay leads
    std::function<bool(engine::TestWorld&, cook::CookScript&)> cook;
};

// Cooked in this order within one run. The size of the table is also the number of open videos
// expected at the end, so a new row raises both. Jam is the one row whose replay leads back to the
// kitchen.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> all{
        {"Image_Recipe_Eggs", "CookingOmelette", "Eggs", "YouTubeVideoPage", cooks::CookOmelette},
        {"Image_Recipe_Cookies", "CookingCookies", "Cookies", "YouTubeVideoPage", cooks::CookCookies},
        {"Image_Recipe_Eclairs", "CookingEclairs", "Eclairs", "YouTubeVideoPage", cooks::CookEclairs},
        {"Image_Recipe_Jam", "CookingJam", "Jam", "RecipeSelection", cooks::CookJam},
        {"Image_Recipe_Cupcakes", "CookingCupcakes", "Cupcakes", "YouTubeVideoPage", cooks::CookCupcakes},
        {"Image_Recipe_Cake", "CookingCake", "Cake", "YouTubeVideoPage", cooks::CookCake},
        {"Image_Recipe_Pancakes", "CookingPancakes", "Pancakes", "YouTubeVideoPage", cooks::CookPancakes},
        {"Image_Recipe_Smoothies", "CookingSmoothies", "Smoothies", "YouTubeVideoPage", cooks::CookSmoothies},
    };
    return all;
}

std::size_t OpenVideos() {
    std::size_t n = 0;
    for (auto& v : KIV::DataController::Instance()->currentPlayerData()->videoInfos())
        if (v && v->isOpen()) ++n;
    return n;
}

struct Counters {
    std::uint64_t views = 0, likes = 0, subscribers = 0;
};
// Views and likes are summed over all videos, while subscribers are a single figure of the record.
// The result is a copy, so it can be compared after the world it came from is gone.
Counters Read() {
    Counters c;
    auto record = KIV::DataController::Instance()->currentPlayerData();
    c.subscribers = record->subscribers();
    for (auto& v : record->videoInfos()) {
        c.views += v->views();
        c.likes += v->likes();
    }
    return c;
}

// A file that cannot be opened gives an empty text, which the count of reminders then reports as 0
// instead of 1.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts matches that do not overlap: "aa" is found twice in "aaaa". The searched text must not be
// empty, or the position would never advance.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The cook script's hook answers the voice line's real length, as the game's player does.
struct RealLengths {
    // Wraps whatever hook is installed at this moment, so it has to be created after the
    // CookScript. The inner hook still runs, but its answer is replaced: a line of 2.0 s returns
    // 2.1. The lambda holds this object's address, so the object must stay in place until its
    // destructor restores the hook.
    RealLengths() : inner(KIV::GameAudioSeam::playPhrase) {
        KIV::GameAudioSeam::playPhrase = [this](int phrase, float fade, bool loop) {
            inner(phrase, fade, loop);
            return KIV::Phrazes::Length(static_cast<KIV::PName>(phrase)) + 0.1f;
        };
    }
    ~RealLengths() { KIV::GameAudioSeam::playPhrase = inner; }
    std::function<float(int, float, bool)> inner;
};

// From the kitchen: the fridge, the sticker, the record mode, the cooking, the pop-up's Play, the replay
// to its end, the channel's main page and back to the kitchen.
int rateMeOffers = 0;

// The omelette's replay ends twice (its ketchup, then its plate); the loader refuses the second
// switch with one error line, as the omelette's own test expects. Anything else fails.
std::vector<std::string> UnexpectedErrors(engine::TestWorld& world) {
    // The counter rises only for refusal lines, because || stops early for the others. A refusal,
    // another error and a second refusal therefore give back the last two.
    std::vector<std::string> out;
    int refused = 0;
    for (const std::string& e : world.errors())
        if (e.find("There is still a transition to the scene") == std::string::npos || ++refused > 1) out.push_back(e);
    return out;
}

// Starts and ends in a settled kitchen, so the calls can follow one another. Any failed ASSERT
// leaves at once, perhaps in another scene, and the caller has to check for that before the next
// recipe.
void CookFromTheFridge(engine::TestWorld& world, const Recipe& r) {
    SCOPED_TRACE(r.scene);
    ASSERT_NE(Kitchen(), nullptr);
    // The kitchen may already stand at the fridge when it opens, and then the tap on the door is
    // left out.
    if (Kitchen()->State() != State::CloseupFridge) {
        TapAtWorld(world, kFridge);
        world.StepSeconds(1.6);
    }
    ASSERT_EQ(Kitchen()->State(), State::CloseupFridge);
    engine::GameObject* sticker = Sticker(r.sticker);
    ASSERT_NE(sticker, nullptr);
    TapAtWorld(world, sticker->transform()->position());
    world.StepSeconds(1.1);
    ASSERT_EQ(Kitchen()->State(), State::RecipeActive);
    TapAtWorld(world, kCentre);
    ASSERT_TRUE(WaitSettled(world, r.scene));

    {
        // The block ends the script and its hook before the replay makes its own pair. Being
        // declared second, RealLengths goes first and hands the hook back while the script still
        // exists.
        cook::CookScript cook(world);
        RealLengths lengths;
        ASSERT_TRUE(r.cook(world, cook));
        ASSERT_TRUE(cook.RunUntilEnd());
        // For the omelette this reads "video Eggs, key Eggs, pop-up".
        EXPECT_EQ(cook.end, std::string("video ") + r.video + ", key " + r.video + ", pop-up");
    }
    auto* popup = cook::Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(cook::PressWhenClickable(world, popup->_playButton, 10.0));
    // The recipe reloads itself as the replay.
    ASSERT_TRUE(world.WaitUntil([] { return SceneLoaderBase::GetTransitionHandler() != nullptr; }, 10.0));
    // The scene has the same name before and after the reload, so the name alone would pass too
    // early. The wait above sees the transition begin; this one sees it end.
    ASSERT_TRUE(world.WaitUntil(
        [&] { return SceneLoaderBase::GetTransitionHandler() == nullptr && SettledIn(r.scene); }, 20.0))
        << SceneLoaderBase::GetCurrentSceneName();
    {
        cook::CookScript replay(world);
        RealLengths lengths;
        // No cook function is called this time: the recipe has to play itself to the end within
        // the limit.
        ASSERT_TRUE(replay.RunUntilEnd(300.0f));
        EXPECT_EQ(replay.end, std::string("scene ") + r.replayEnd);
    }
    // Now and then the rate-me offer comes between the replay and its page: the child closes it.
    ASSERT_TRUE(world.WaitUntil([&] { return SettledIn(r.replayEnd) || SettledIn("RateMeSceneCurrent"); }, 20.0))
        << SceneLoaderBase::GetCurrentSceneName();
    // The wait above accepts either scene. After the offer is closed, both ways meet again at the
    // wait for the replay's own end.
    if (SettledIn("RateMeSceneCurrent")) {
        ++rateMeOffers;
        world.StepSeconds(1.0);
        auto* close = engine::FindObjectOfType<RateMePlugin::CloseButton>();
        ASSERT_NE(close, nullptr);
        auto* button = close->GetComponent<engine::Button>();
        ASSERT_TRUE(button && button->interactable());
        cook::Press(world, button);
    }
    ASSERT_TRUE(WaitSettled(world, r.replayEnd)) << SceneLoaderBase::GetCurrentSceneName();
    // The video page is left by its back button. A replay that ends in the kitchen reaches the
    // channel through the notebook instead, so both ways arrive at the main page.
    if (std::string(r.replayEnd) == "YouTubeVideoPage") {
        TapBack(world);
    } else {
        TapAtWorld(world, kNotebook);
    }
    ASSERT_TRUE(WaitSettled(world, "YouTubeMainPage"));
    TapBack(world);
    ASSERT_TRUE(WaitSettled(world, "RecipeSelection"));
}

// Two worlds run one after the other on the same folder. The first plays everything and the second
// only reads what was kept, so what it finds must have come from the files.
TEST(WholeGame, EveryRecipeCookedReplayedAndKeptForTheNextStart) {
    auto dataDir = std::filesystem::temp_directory_path() / ("kiv_whole_game_" + std::to_string(::getpid()));
    // A run that failed returns early and leaves its folder behind, and process ids are used
    // again, so a fresh start needs this.
    std::filesystem::remove_all(dataDir);
    engine::WorldOptions options;
    options.dataDir = dataDir;
    // Declared outside the blocks because the second world is measured against values taken in the
    // first.
    Counters before;
    int rateCount = 0;
    {
        engine::TestWorld world(options);
        std::vector<std::string> trail;
        engine::SceneManager::sceneLoaded().Add(
            [&](engine::Scene s, engine::LoadSceneMode) { trail.push_back(std::string(s.name())); });
        ASSERT_TRUE(world.LoadScene("InitScene"));
        ASSERT_TRUE(WaitSettled(world, "MainMenu"));
        // Taken in the menu before anything is played, as the base for the growth checked after
        // the second start.
        before = Read();
        world.TapScreen(kPlay);
        // The long limit leaves room for both cut scenes, which run without a tap.
        ASSERT_TRUE(world.WaitUntil([] { return SettledIn("RecipeSelection"); }, 90.0));
        EXPECT_EQ(trail, (std::vector<std::string>{"InitScene", "MainMenu", "IWantToBecomeAStarCutScene",
                                                   "LetsMakeAVideoCutScene", "RecipeSelection"}))
            << "both cut scenes played out";
        world.StepSeconds(0.6);
        for (const Recipe& r : Recipes()) {
            CookFromTheFridge(world, r);
            // An ASSERT inside the helper returns from the helper alone, so the loop has to stop
            // here itself.
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(OpenVideos(), Recipes().size());
        EXPECT_EQ(rateMeOffers, 3) << "one offer at each of the three counts that ask";
        // Read while the first world still lives, after the last replay, so that it is the final
        // count.
        rateCount = engine::PlayerPrefs::GetInt("rate_count", 0);
        EXPECT_EQ(UnexpectedErrors(world), std::vector<std::string>{});
    }
    {
        engine::TestWorld world(options);
        ASSERT_TRUE(world.LoadScene("InitScene"));
        ASSERT_TRUE(WaitSettled(world, "MainMenu"));
        EXPECT_EQ(OpenVideos(), Recipes().size()) << "the save holds every cooked video";
        Counters after = Read();
        EXPECT_GT(after.views, before.views);
        EXPECT_GT(after.likes, before.likes);
        EXPECT_GT(after.subscribers, before.subscribers);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("rate_count", 0), rateCount) << "the rate-me count is kept";
        std::string stored = FileText(std::filesystem::path(engine::Application::persistentDataPath()) /
                                      "OutsideNotifications.json");
        EXPECT_EQ(Count(stored, "daily_reminder"), 1u) << "one daily reminder, not lost nor doubled:\n" << stored;
        world.TapScreen(kPlay);
        ASSERT_TRUE(world.WaitUntil([] { return SettledIn("IWantToBecomeAStarCutScene"); }, 10.0))
            << "the intro shows again in a new run";
        // No refusal is excused here, as nothing is cooked in this run.
        EXPECT_EQ(world.errors(), std::vector<std::string>{});
    }
    std::filesystem::remove_all(dataDir);
}

}  // namespace
