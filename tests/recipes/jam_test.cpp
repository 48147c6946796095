// The jam recipe on its shipped scene: cooked live through taps only (sorting
// with real physics, the stove, the jars), replayed unattended to the kitchen,
// the sorting area that keeps every item within reach for many random draws,
// and the closing phrases that must not hang the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/PName.h"
#include "audio/Phrazes.h"
#include "engine/object/Object.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "gameplay/BufferController.h"
#include "gameplay/GameAudioSeam.h"
#include "recipes/jam/JamBoilingController.h"
#include "recipes/jam/JamCloseBanks.h"
#include "recipes/jam/JamController.h"
#include "recipes/jam/JamParentController.h"
#include "tests/recipes/CookScript.h"
#include "tests/recipes/RecipeWorld.h"

namespace {

using KIV::PName;
using KIV::SceneNumber;
using namespace KIV::Recipes;

// The shipped assets only: the scene under test is the game's own.
engine::WorldOptions ShippedWorld() {
    engine::WorldOptions o;
    o.assetRoots = {KIV_TEST_ASSET_DIR};
    return o;
}

// Every phrase the jam says, as a clip of one second (the script reads them).
recipe_test::Clips JamClips() {
    return recipe_test::Clips(
        {PName::JiHasPluckedALotOfFruits, PName::WeNeedToSortTheFruit, PName::PourSomeFruitsIntoThePlate,
         PName::LetsDevideEatableAndUneatable, PName::ChooseAllTheEatable, PName::GreatJam, PName::WeDontNeedItJam,
         PName::WeHavePluckedAllFruitsAndBerries, PName::GoodButTheJarIsStillNotFullWithFruits, PName::DoneEnough,
         PName::PutEverythingIntoTheStrainer, PName::RunTheTap, PName::ShakeTheStrainerToWash,
         PName::EnoughTurnOffTheTap, PName::PourAllTheFruitsAndBerries, PName::AddSomeSugarInto, PName::More,
         PName::LetsPour2GlassesOfWaterIntoTheSaucepan, PName::PourWaterIntoTheSaucepan, PName::ReadyForCooking,
         PName::MixItUpWithASpoon, PName::WeHaveCookedTheJamFor2HoursAlready, PName::LetsWait,
         PName::WeNeedToFillJarsWithJam, PName::FillOneMoreJar, PName::DoneWithJarsAlmoustReady,
         PName::WeNeedToCloseTheLids, PName::JarsWithJamWillBeHidden, PName::ButWeWillEatOneJarNow,
         PName::ButItCouldBeYoucky});
}

struct Jam {
    std::shared_ptr<recipe_test::Clips> clips;
    JamParentController* parent = nullptr;
    JamController* sorting = nullptr;
    JamBoilingController* stove = nullptr;
    JamCloseBanks* jars = nullptr;
};

// The two persistent overlays first (the start scene places them in the game), then the recipe.
// The test clips are shelved once the first scene load has set up the game's own voice store,
// before the recipe's first frame reads them.
Jam LoadJam(engine::TestWorld& world) {
    if (!cook::Overlay()) engine::Instantiate(engine::Resources::Load<engine::Prefab>("YouTubeUI"));
    if (!cook::Popup()) engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
    world.Step();
    Jam j;
    static int handler = 0;
    handler = engine::SceneManager::sceneLoaded().Add([&j](engine::Scene, engine::LoadSceneMode) {
        engine::SceneManager::sceneLoaded().Remove(handler);
        j.clips = std::make_shared<recipe_test::Clips>(JamClips());
    });
    EXPECT_TRUE(world.LoadScene("CookingJam"));
    EXPECT_TRUE(j.clips) << "the clips were never shelved";
    j.parent = engine::FindObjectOfType<JamParentController>(true);
    if (!j.parent) return j;
    j.sorting = j.parent->pickFruitsController.get();
    j.stove = j.parent->boilingController.get();
    j.jars = j.parent->closeBanksController.get();
    return j;
}

int Count(const std::vector<std::string>& list, PName p) {
    return static_cast<int>(std::count(list.begin(), list.end(), KIV::Enum::Name(p)));
}

// The fruit objects anywhere under `root` (picked ones are renamed "fruit_picked").
std::vector<engine::GameObject*> Picked(engine::Transform* root) {
    std::vector<engine::GameObject*> out;
    std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
        for (int i = 0; i < t->childCount(); ++i) {
            auto* c = t->GetChild(i);
            if (c->gameObject()->name() == "fruit_picked") out.push_back(c->gameObject());
            walk(c);
        }
    };
    if (root) walk(root);
    return out;
}

bool InView(const engine::Camera* marker, engine::Vector3 p) {
    float h = marker->orthographicSize();
    float w = h * static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    engine::Vector3 c = marker->transform()->position();
    return std::fabs(p.x - c.x) <= w && std::fabs(p.y - c.y) <= h;
}

// Plays the sorting as a child would: the basket, each fruit where it lies, the bowl; one trash tap
// in the first batch. Answers the number of batches, or 0 when the stove was never reached.
int SortLive(cook::CookScript& cook, const Jam& j, bool tapTrashOnce) {
    int batches = 0;
    while (j.parent->currentScene() == SceneNumber::_1 && batches < 8) {
        if (!cook.Tap("Sorting/Basket")) return 0;
        ++batches;
        auto* anyFruit = [&]() -> engine::Collider2D* {
            cook.RunUntil([&] { return !j.sorting->fruitsInBowl().empty() &&
                                       cook::CookScript::Accepted(j.sorting->fruitsInBowl().front()->GetComponent<engine::Collider2D>()); });
            return j.sorting->fruitsInBowl().empty() ? nullptr
                                                     : j.sorting->fruitsInBowl().front()->GetComponent<engine::Collider2D>();
        }();
        if (!anyFruit) return 0;
        if (tapTrashOnce && batches == 1 && !j.sorting->trashInBowl().empty()) {
            int before = Count(cook.phrases, PName::WeDontNeedItJam);
            if (!cook.TapNow("Sorting/trash")) return 0;
            EXPECT_EQ(Count(cook.phrases, PName::WeDontNeedItJam), before + 1) << "a trash tap is told off";
            EXPECT_TRUE(cook::CookScript::Accepted(anyFruit)) << "and the fruit action stays armed";
        }
        while (!j.sorting->fruitsInBowl().empty())
            if (!cook.Tap("Sorting/fruit")) return 0;
        if (!cook.Tap("Sorting/Bowl")) return 0;
        if (!cook.RunUntil([&] {
                return j.parent->currentScene() != SceneNumber::_1 ||
                       cook::CookScript::Accepted(j.sorting->fruitBucketsCollider.get());
            }, 30.0f))
            return 0;
    }
    return j.parent->currentScene() == SceneNumber::_2 ? batches : 0;
}

void WashLive(cook::CookScript& cook) {
    ASSERT_TRUE(cook.Tap("Stove/JamJar"));
    ASSERT_TRUE(cook.Tap("Stove/Tap"));
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(cook.Tap("Stove/Colander")) << "shake " << i + 1;
    ASSERT_TRUE(cook.Tap("Stove/Tap"));
    ASSERT_TRUE(cook.Tap("Stove/Colander"));
}

TEST(JamRecipe, CookedLiveThroughTapsOpensTheVideo) {
    engine::TestWorld world(ShippedWorld());
    engine::Random::InitState(7);
    cook::CookScript cook(world);
    Jam j = LoadJam(world);
    ASSERT_TRUE(j.parent && j.sorting && j.stove && j.jars);
    ASSERT_FALSE(j.parent->isSimulated());
    engine::Collider2D* standBy = j.stove->bottleCollider.get();
    engine::Collider2D* jar = j.sorting->bottleCollider.get();

    ASSERT_GT(SortLive(cook, j, true), 0) << "the stove was never reached";
    EXPECT_LE(j.sorting->fruitsLeftToTake(), 0);
    // The carried jar is the stove's jar now; the stand-by jar is hidden and never answers.
    EXPECT_EQ(j.stove->bottleCollider.get(), jar);
    EXPECT_FALSE(standBy->gameObject()->activeSelf());
    ASSERT_TRUE(cook.RunUntilArmed());
    EXPECT_FALSE(cook::CookScript::Accepted(standBy));
    EXPECT_TRUE(cook::CookScript::Accepted(jar));

    WashLive(cook);
    for (const char* step : {"Stove/Sugar", "Stove/Jug", "Stove/GlassRig/Glass", "Stove/Jug", "Stove/GlassRig/Glass",
                             "Stove/GasStove"})
        ASSERT_TRUE(cook.Tap(step)) << step;
    // The pan answers once it stands on the fire (its collider is switched on then).
    ASSERT_TRUE(cook.RunUntil([&] { return j.stove->bowlCollider->enabled(); }));
    ASSERT_TRUE(cook.Tap("Stove/Pan"));
    ASSERT_TRUE(cook.RunUntil([&] { return j.parent->currentScene() == SceneNumber::_3; }, 10.0f));

    // The jars in any order, each after the last fill has ended; then the lids.
    for (int jarIndex : {3, 1, 4, 2}) {
        ASSERT_TRUE(cook.RunUntil([&] { return !j.jars->cantFillBottle(); }));
        ASSERT_TRUE(cook.Tap("Jars/Jar" + std::to_string(jarIndex)));
    }
    for (int lid = 1; lid <= 4; ++lid) ASSERT_TRUE(cook.Tap("Jars/LidRig" + std::to_string(lid) + "/Lid"));
    ASSERT_TRUE(cook.RunUntilEnd());
    EXPECT_EQ(cook.end, "video Jam, key Jam, pop-up");

    EXPECT_EQ(Count(cook.phrases, PName::LetsWait), 1) << "the live stir";
    EXPECT_EQ(Count(cook.phrases, PName::WeHaveCookedTheJamFor2HoursAlready), 0);
    EXPECT_EQ(Count(cook.phrases, PName::WeNeedToCloseTheLids), 0) << "said in the replay only";
    EXPECT_EQ(Count(cook.phrases, PName::EnoughTurnOffTheTap), 1) << "the tenth shake";
    EXPECT_EQ(Count(cook.phrases, PName::FillOneMoreJar), 3);
    EXPECT_EQ(Count(cook.phrases, PName::DoneWithJarsAlmoustReady), 1);
    EXPECT_EQ(Count(cook.phrases, PName::ButItCouldBeYoucky), 1);
    EXPECT_EQ(j.stove->washTapsCountLeft(), 0);
    EXPECT_EQ(world.errorCount(), 0u) << (world.errorCount() ? world.errors().front() : "");
}

TEST(JamRecipe, ReplaysUnattendedIntoTheKitchen) {
    engine::TestWorld world(ShippedWorld());
    engine::Random::InitState(3);
    KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, true);
    cook::CookScript cook(world);
    Jam j = LoadJam(world);
    ASSERT_TRUE(j.parent && j.parent->isSimulated());
    cook.Step();
    ASSERT_EQ(j.parent->simulatableActions().size(), 55u);

    int fruitsAtSwitch = -1;
    double lastEntryAt = -1;
    ASSERT_TRUE(cook.RunUntil(
        [&] {
            if (fruitsAtSwitch < 0 && j.parent->currentScene() == SceneNumber::_2)
                fruitsAtSwitch = static_cast<int>(Picked(j.sorting->bottleCollider->transform()).size());
            if (lastEntryAt < 0 && j.parent->currentSimulatingIndex() == 54) lastEntryAt = engine::Time::time();
            return !cook.end.empty();
        },
        200.0f));
    EXPECT_EQ(cook.end, "scene RecipeSelection") << "the jam replay ends in the kitchen";
    EXPECT_EQ(cook.armings, 0) << "nothing is armed in a replay";
    EXPECT_EQ(fruitsAtSwitch, 9) << "three batches of three fruits";
    ASSERT_GT(lastEntryAt, 0) << "index at the end " << j.parent->currentSimulatingIndex() << " at " << engine::Time::time()
                              << " of " << j.parent->sceneDuration();
    EXPECT_NEAR(engine::Time::time() - lastEntryAt, 0.3, 0.05) << "three phrases of 0.1 s more than their entry";
    EXPECT_FALSE(cook::Popup()->gameObject()->activeSelf());
    EXPECT_EQ(Count(cook.phrases, PName::WeNeedToCloseTheLids), 1);
    EXPECT_EQ(Count(cook.phrases, PName::WeHaveCookedTheJamFor2HoursAlready), 1);
    EXPECT_EQ(Count(cook.phrases, PName::LetsWait), 0);
    EXPECT_EQ(Count(cook.phrases, PName::EnoughTurnOffTheTap), 0) << "the count lives in the tap handler";
    EXPECT_EQ(Count(cook.phrases, PName::GreatJam), 0) << "replay picks are silent";
    EXPECT_EQ(world.errorCount(), 0u) << (world.errorCount() ? world.errors().front() : "");
}

// Many random draws: the sorting area keeps every item within reach and every fruit reaches the pan.
class JamSortingArea : public ::testing::TestWithParam<int> {};

TEST_P(JamSortingArea, EveryItemStaysTappableAndEveryFruitReachesThePan) {
    engine::TestWorld world(ShippedWorld());
    engine::Random::InitState(static_cast<std::uint32_t>(GetParam()));
    cook::CookScript cook(world);
    Jam j = LoadJam(world);
    ASSERT_TRUE(j.parent);
    auto* view = j.sorting->cameraStatePositions.GetByState(JamState::PickFruits)->obj.get();
    ASSERT_GT(SortLive(cook, j, false), 0) << "the stove was never reached";
    for (auto& item : j.sorting->droppedItems()) {
        if (!item || item->name() == "fruit_picked") continue;
        EXPECT_TRUE(InView(view, item->transform()->position()))
            << item->name() << " rests out of view at " << item->transform()->position().x << ", "
            << item->transform()->position().y;
    }
    int fruits = static_cast<int>(Picked(j.sorting->bottleCollider->transform()).size());
    EXPECT_GE(fruits, 10);
    EXPECT_LE(fruits, 13);

    WashLive(cook);
    // The tip, the way back and its move under the tap (6.5 s), then a moment to settle.
    cook.StepSeconds(8.0f);
    auto* pan = j.stove->bowlCollider->transform();
    auto inPan = Picked(pan);
    EXPECT_EQ(static_cast<int>(inPan.size()), fruits) << "every fruit is handed on to the pan";
    for (auto* f : inPan) {
        engine::Vector3 d = f->transform()->position() - pan->position();
        EXPECT_TRUE(std::fabs(d.x) < 2.4f && d.y > -1.2f && d.y < 1.2f) << "a fruit rests outside the pan at " << d.x
                                                                        << ", " << d.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, JamSortingArea, ::testing::Range(1, 21));

// The closing chain runs on plain waits: a fill phrase still due cannot stop the end.
TEST(JamJars, LidsClosedDuringTheLastFillStillEndTheRecipe) {
    engine::TestWorld world(ShippedWorld());
    cook::CookScript cook(world);
    std::vector<std::pair<std::string, double>> said;
    auto inner = KIV::GameAudioSeam::playPhrase;
    KIV::GameAudioSeam::playPhrase = [&](int p, float f, bool l) {
        said.emplace_back(KIV::Enum::Name(static_cast<PName>(p)), engine::Time::time());
        return inner(p, f, l);
    };
    Jam j = LoadJam(world);
    ASSERT_TRUE(j.parent);
    j.parent->ChooseScene(SceneNumber::_3);  // straight to the jars

    ASSERT_TRUE(cook.Tap("Jars/Jar1"));
    // Within the fill's 2.67 s another jar is ignored.
    cook.StepSeconds(1.0f);
    ASSERT_TRUE(cook.TapNow("Jars/Jar2"));
    EXPECT_EQ(j.jars->bottlesLeft(), 3);
    for (int jar : {2, 3, 4}) {
        ASSERT_TRUE(cook.RunUntil([&] { return !j.jars->cantFillBottle(); }));
        ASSERT_TRUE(cook.Tap("Jars/Jar" + std::to_string(jar)));
    }
    EXPECT_EQ(j.jars->bottlesLeft(), 0);
    // A filled jar never reacts again: its collider is off.
    EXPECT_FALSE(j.jars->bottleColliders[0]->enabled());
    double lastFill = engine::Time::time();
    // Late enough in the second that the fill's phrase falls between two closing phrases.
    cook.StepSeconds(0.6f);
    for (int lid = 1; lid <= 4; ++lid) ASSERT_TRUE(cook.Tap("Jars/LidRig" + std::to_string(lid) + "/Lid"));
    ASSERT_LT(engine::Time::time() - lastFill, 1.0);
    ASSERT_TRUE(cook.RunUntilEnd(10.0f)) << "the recipe never ended";
    EXPECT_EQ(cook.end, "video Jam, key Jam, pop-up");

    auto at = [&](PName p) {
        for (auto& [name, t] : said)
            if (name == KIV::Enum::Name(p)) return t;
        return -1.0;
    };
    double first = at(PName::JarsWithJamWillBeHidden);
    ASSERT_GT(first, 0);
    // The fill's phrase cuts the first closing phrase; the next two keep their time (1 s clip + 0.1 s).
    EXPECT_GT(at(PName::DoneWithJarsAlmoustReady), first);
    EXPECT_NEAR(at(PName::ButWeWillEatOneJarNow) - first, 1.1, 0.05);
    EXPECT_NEAR(at(PName::ButItCouldBeYoucky) - first, 2.2, 0.05);
    KIV::GameAudioSeam::playPhrase = inner;
}

}  // namespace

namespace {

// The ten shakes of the colander under the tap: down first, then between the two wash places;
// the tenth takes it back to its rest place and says that the tap may be closed.
TEST(JamStove, TenTapsShakeTheColanderThenItRests) {
    engine::TestWorld world(ShippedWorld());
    cook::CookScript cook(world);
    Jam j = LoadJam(world);
    ASSERT_TRUE(j.parent);
    j.parent->ChooseScene(SceneNumber::_2);  // straight to the stove, its stand-by jar in place
    ASSERT_TRUE(cook.Tap("Stove/StandByJar"));
    ASSERT_TRUE(cook.Tap("Stove/Tap"));
    auto* colander = j.stove->colanderCollider->transform();
    const engine::Vector3 down = j.stove->colanderDownWashPos->position();
    const engine::Vector3 up = j.stove->colanderUpWashPos->position();
    for (int shake = 1; shake <= 9; ++shake) {
        ASSERT_TRUE(cook.Tap("Stove/Colander"));
        cook.StepSeconds(0.2f);
        engine::Vector3 want = shake % 2 == 1 ? down : up;
        EXPECT_NEAR(colander->position().y, want.y, 1e-3) << "shake " << shake;
    }
    EXPECT_EQ(Count(cook.phrases, PName::EnoughTurnOffTheTap), 0);
    ASSERT_TRUE(cook.Tap("Stove/Colander"));
    EXPECT_EQ(Count(cook.phrases, PName::EnoughTurnOffTheTap), 1);
    EXPECT_FALSE(cook::CookScript::Accepted(j.stove->colanderCollider.get())) << "the tenth ends the washing";
    cook.StepSeconds(0.5f);
    EXPECT_GT(std::fabs(colander->position().y - j.stove->colanderStartPos->position().y), 1e-3) << "a 1 s move";
    cook.StepSeconds(0.6f);
    EXPECT_NEAR(colander->position().y, j.stove->colanderStartPos->position().y, 1e-3);
    // Then the tap, to close the water.
    ASSERT_TRUE(cook.RunUntil([&] { return cook::CookScript::Accepted(j.stove->faucetCollider.get()); }, 5.0f));
}

// Scene data that lacks a piece: the step says so and goes on.
TEST(JamScene, MissingPiecesAreToldAndTheStepGoesOn) {
    struct Case {
        const char* name;
        std::function<void(engine::TestWorld&, cook::CookScript&, const Jam&)> run;
    };
    const std::vector<Case> cases{
        {"a state without a camera marker",
         [](engine::TestWorld& world, cook::CookScript& cook, const Jam& j) {
             cook.StepSeconds(0.5f);
             auto* cam = engine::Camera::main();
             engine::Vector3 before = cam->transform()->position();
             j.sorting->ChangeState(JamState::RemoveTrash, 1.0f);
             cook.StepSeconds(1.5f);
             EXPECT_EQ(j.sorting->State(), JamState::RemoveTrash);
             EXPECT_TRUE(world.log().Contains("no camera marker", engine::LogType::Warning));
             EXPECT_NEAR(cam->transform()->position().x, before.x, 1e-4);
             EXPECT_NEAR(cam->transform()->position().y, before.y, 1e-4);
         }},
        {"a jar without its shadow",
         [](engine::TestWorld& world, cook::CookScript& cook, const Jam& j) {
             j.parent->ChooseScene(SceneNumber::_2);
             cook.Step();
             auto* jar = j.stove->bottleCollider->transform();
             engine::Destroy(jar->Find("shadow")->gameObject());
             cook.Step();
             j.stove->DropFruits();
             EXPECT_TRUE(world.log().Contains("has no child \"shadow\"", engine::LogType::Error));
             cook.StepSeconds(1.2f);
             EXPECT_NEAR(jar->position().x, j.stove->bottleEndDropPos->position().x, 1e-3) << "the jar still pours";
         }},
        {"a spoon without a drop",
         [](engine::TestWorld& world, cook::CookScript& cook, const Jam& j) {
             j.parent->ChooseScene(SceneNumber::_3);
             cook.Step();
             engine::Destroy(j.jars->spoonAnimator->transform()->Find("water (1)")->gameObject());
             cook.Step();
             j.jars->FillBottle2();
             EXPECT_TRUE(world.log().Contains("no child \"water (1)\"", engine::LogType::Error));
             EXPECT_FALSE(j.jars->bottleColliders[1]->enabled()) << "the jar is still filled";
             cook.StepSeconds(1.0f);
             EXPECT_TRUE(j.jars->bottleAnimators[1]->GetCurrentAnimatorStateInfo(0).IsName("jamSize"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TestWorld world(ShippedWorld());
        cook::CookScript cook(world);
        Jam j = LoadJam(world);
        ASSERT_TRUE(j.parent);
        c.run(world, cook, j);
    }
}

}  // namespace
