// The pancakes recipe on its shipped scene: cooked through taps, drags and the
// done button (a burn and its restart included), the toss against the time
// bar, the six syrups, and the unattended replay to the video page.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/EColor.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "engine/ui/Slider.h"
#include "gameplay/BufferController.h"
#include "audio/Phrazes.h"
#include "recipes/pancakes/PancakesParentController.h"
#include "tests/recipes/CookScript.h"
#include "gameplay/GameAudioSeam.h"

namespace {

using namespace KIV::Recipes;
using KIV::PName;
using Deco = PancakesDecoratingController;

// The voice lines of the build answer as the game's player does: the clip's
// length plus 0.1 s, the same lengths the script and the waits read.
struct RealLengths {
    explicit RealLengths(cook::CookScript&) : inner(KIV::GameAudioSeam::playPhrase) {
        KIV::GameAudioSeam::playPhrase = [this](int phrase, float fade, bool loop) {
            inner(phrase, fade, loop);
            return KIV::Phrazes::Length(static_cast<PName>(phrase)) + 0.1f;
        };
    }
    ~RealLengths() { KIV::GameAudioSeam::playPhrase = inner; }
    std::function<float(int, float, bool)> inner;
};

// The shipped assets only: no fixture scene shadows the recipe.
engine::WorldOptions Shipped() {
    engine::WorldOptions o;
    o.assetRoots = {KIV_TEST_ASSET_DIR};
    return o;
}

// Loads the shipped scene under the two overlays the start scene places.
PancakesParentController* Load(engine::TestWorld& world) {
    if (!cook::Overlay()) engine::Instantiate(engine::Resources::Load<engine::Prefab>("YouTubeUI"));
    if (!cook::Popup()) engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
    if (!world.LoadScene("CookingPancakes")) return nullptr;
    world.Step(2);
    return PancakesParentController::Instance();
}

std::string StateOf(const engine::Ref<engine::Animator>& a) {
    return a ? a->GetCurrentAnimatorStateInfo(0).name : std::string("<none>");
}

int Count(const std::vector<std::string>& list, const std::string& s) {
    return static_cast<int>(std::count(list.begin(), list.end(), s));
}

// The world, the cook script on it and the loaded recipe (as a replay when asked).
struct Kitchen {
    explicit Kitchen(bool replay = false) {
        if (replay) KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, true);
        parent = Load(world);
    }
    engine::TestWorld world{Shipped()};
    cook::CookScript cook{world};
    RealLengths lengths{cook};
    PancakesParentController* parent = nullptr;
};

engine::Vector3 At(const std::string& path) { return engine::GameObject::Find(path)->transform()->position(); }

float Alpha(const std::string& path) {
    return engine::GameObject::Find(path)->GetComponent<engine::SpriteRenderer>()->color().a;
}

TEST(Pancakes, CookedByTapsDragsAndDoneWithABurnAndItsRestart) {
    Kitchen k;
    auto& world = k.world;
    auto& cook = k.cook;
    auto* parent = k.parent;
    ASSERT_TRUE(parent);
    ASSERT_FALSE(parent->isSimulated());
    auto* dough = parent->doughPreparingController.get();
    auto* fry = parent->fryingController.get();
    auto* deco = parent->decoratingController.get();

    // The eight taps; a second oil tap during the lift does nothing.
    for (const char* t : {"Dough/Flour", "Dough/Salt", "Dough/Egg", "Dough/Sugar", "Dough/Oil"})
        ASSERT_TRUE(cook.Tap(t)) << t;
    ASSERT_TRUE(cook.TapNow("Dough/Oil"));
    EXPECT_EQ(StateOf(dough->oilAnimator), "oilvmiske");
    for (const char* t : {"Dough/Oil", "Dough/Milk", "Dough/Milk"}) ASSERT_TRUE(cook.Tap(t)) << t;

    ASSERT_TRUE(cook.RunUntil([&] { return cook::CookScript::Accepted(dough->doughDragCollider.get()); }));
    // The stir in short strokes: the budget carries over and the dough turns only while held.
    ASSERT_TRUE(cook.Stir("Dough/StirSpoon", 2, 1.0f));
    float left = dough->dragStirDoughDistanceLeft();
    EXPECT_LT(left, PancakesPreparingDoughController::kStirBudget);
    EXPECT_GT(left, 0.0f);
    EXPECT_EQ(dough->bowlDoughAnimator->speed(), 0.0f);
    EXPECT_EQ(StateOf(dough->bowlDoughAnimator), "razmes");
    // The camera has closed in on the bowl.
    auto* marker = dough->doughStirCamera.get();
    EXPECT_NEAR(engine::Camera::main()->orthographicSize(), marker->orthographicSize(), 1e-3f);
    for (int i = 0; i < 6 && dough->dragStirDoughDistanceLeft() > 0.0f; ++i)
        ASSERT_TRUE(cook.Stir("Dough/StirSpoon", 2, 1.0f));
    EXPECT_LE(dough->dragStirDoughDistanceLeft(), 0.0f);
    ASSERT_TRUE(cook.RunUntil([&] { return parent->currentScene() == KIV::SceneNumber::_2 && !parent->isInTransition(); }));
    // The frying records the close-up as its camera position.
    EXPECT_NEAR(fry->camStartPos().y, marker->transform()->position().y, 1e-3f);

    // A burn: no toss, the bar runs to 90 and the pancake burns.
    ASSERT_TRUE(cook.Tap("Frying/DoughBowl"));
    ASSERT_TRUE(cook.RunUntil([&] { return StateOf(fry->panAnimator) == "blinzgorel"; }));
    EXPECT_EQ(fry->timeBar->value(), fry->startValue()) << "the bar goes back to its start";
    EXPECT_EQ(Count(cook.phrases, "TossItFaster"), 1);
    // Taps do nothing until the restart: the colliders are off and nothing is armed.
    EXPECT_FALSE(fry->stopFryingCollider->enabled());
    EXPECT_FALSE(fry->doughCollider->enabled());
    world.TapWorld(At("Frying/Pan/Handle"));
    world.Step(2);
    EXPECT_EQ(StateOf(fry->panAnimator), "blinzgorel");
    EXPECT_TRUE(cook::CookScript::Armed().empty());
    // The restart behind the fader says the start phrase again and arms the bowl.
    ASSERT_TRUE(cook.RunUntil([&] { return parent->fadingGoing(); }, 5));
    ASSERT_TRUE(cook.RunUntil([&] { return cook::CookScript::Accepted(fry->doughCollider.get()); }, 10));
    EXPECT_EQ(Count(cook.phrases, "PourSomeOnThePan"), 2);
    EXPECT_EQ(Count(cook.phrases, "OopsTooMuch"), 1);
    EXPECT_FALSE(fry->pancakePan->activeSelf());
    EXPECT_EQ(StateOf(fry->panAnimator), "idle");

    // A good toss in the green zone.
    ASSERT_TRUE(cook.Tap("Frying/DoughBowl"));
    ASSERT_TRUE(cook.RunUntil([&] { return fry->timeBar->value() > 40.0f; }, 20));
    ASSERT_TRUE(cook.TapNow("Frying/Pan/Handle"));
    EXPECT_EQ(StateOf(fry->panAnimator), "normbros");
    float stopped = fry->timeBar->value();
    ASSERT_TRUE(cook.RunUntil([&] { return parent->currentScene() == KIV::SceneNumber::_3 && !parent->isInTransition(); }));
    EXPECT_EQ(fry->timeBar->value(), stopped) << "the bar stops where it was tossed";

    // Pan, a filling, the fold.
    ASSERT_TRUE(cook.Tap("Decorating/Pan"));
    ASSERT_TRUE(cook.Tap("Decorating/Filling_klubnika"));
    ASSERT_TRUE(cook.RunUntil([&] { return StateOf(deco->pancakeAnimator) == "klubnika"; }, 5));
    ASSERT_TRUE(cook.Tap("Decorating/PlatePancake"));
    EXPECT_TRUE(deco->tuckedPancake->activeSelf());
    EXPECT_FALSE(deco->closeItCanvasGO->activeSelf()) << "no done button before a syrup";

    // A syrup, then dots: one per 0.2 s at most, in its colour, at order 130.
    ASSERT_TRUE(cook.Tap("Decorating/Bottle_Honey"));
    EXPECT_TRUE(deco->closeItCanvasGO->activeSelf());
    EXPECT_NEAR(engine::Camera::main()->orthographicSize(), Deco::kCamSize, 1e-3f);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(cook.TapNow("Decorating/PancakeArea"));
    EXPECT_EQ(deco->liquidSouce.instances.size(), 1u);
    cook.StepSeconds(0.25f);
    ASSERT_TRUE(cook.TapNow("Decorating/PancakeArea"));
    ASSERT_EQ(deco->liquidSouce.instances.size(), 2u);
    for (auto& drop : deco->liquidSouce.instances) {
        auto* r = drop->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>();
        EXPECT_EQ(r->color(), Extensions::EColor::HexToColor("FFC600FF"));
        EXPECT_EQ(r->sortingOrder(), 130);
    }
    // Only the first syrup counts: another bottle is no longer armed.
    ASSERT_TRUE(cook.TapNow("Decorating/Bottle_Chocolate"));
    EXPECT_EQ(Count(cook.phrases, "ThisPancakeWillBePouredWith"), 1);
    EXPECT_EQ(Count(cook.phrases, "Chocolate"), 0);

    // Done: the bottles go, the decorations fade in.
    ASSERT_TRUE(cook::PressWhenClickable(world, deco->closeItButton));
    EXPECT_FALSE(deco->closeItCanvasGO->activeSelf());
    cook.StepSeconds(1.2f);
    EXPECT_FALSE(engine::GameObject::Find("Decorating/Bottle_Honey"));
    EXPECT_NEAR(Alpha("Decorating/Decorations/Star"), 1.0f, 1e-3f);

    // A decoration dropped off the pancake flies back in 0.5 s; the done button shows all the same.
    engine::Vector3 star = At("Decorating/Decorations/Star");
    ASSERT_TRUE(cook.Drag("Decorating/Decorations/Star", {0.0f, 0.5f, 0.0f}));
    EXPECT_TRUE(deco->closeItCanvasGO->activeSelf());
    cook.StepSeconds(0.6f);
    EXPECT_NEAR(At("Decorating/Decorations/Star").x, star.x, 1e-3f);
    EXPECT_NEAR(At("Decorating/Decorations/Star").y, star.y, 1e-3f);
    // One dropped on the pancake stays there.
    engine::Vector3 onPancake = At("Decorating/PancakeArea") + engine::Vector3{0.3f, 0.1f, 0.0f};
    ASSERT_TRUE(cook.Drag("Decorating/Decorations/Heart", onPancake));
    cook.StepSeconds(0.6f);
    EXPECT_NEAR(At("Decorating/Decorations/Heart").x, onPancake.x, 0.05f);
    EXPECT_NEAR(At("Decorating/Decorations/Heart").y, onPancake.y, 0.05f);

    ASSERT_TRUE(cook::PressWhenClickable(world, deco->closeItButton));
    ASSERT_TRUE(cook.RunUntilEnd());
    EXPECT_EQ(cook.end, "video Pancakes, key Pancakes, pop-up");
    EXPECT_EQ(cook.phrases.back(), "LooksYummnyLetsEatIt");
    EXPECT_EQ(cook.speechStops, 0) << "no step stops speech";
    EXPECT_EQ(world.errorCount(), 0u) << world.errors().front();
}

// The toss reads the bar where it stands: a table over its value. The bar is
// set while the reminder runs (before it moves), as a tap then would read it.
TEST(Pancakes, TossReadsTheTimeBar) {
    struct Row {
        const char* what;
        float value;  // negative: leave the start value
        const char* state;
        bool goesOn;
    } rows[] = {
        {"under", 26.6f, "nedobros", true},        {"just good", 26.7f, "normbros", true},
        {"good at the border", 75.8f, "normbros", true}, {"burnt", 75.9f, "blinzgorel", false},
        {"during the reminder: the start value", -1.0f, "nedobros", true},
    };
    // One world; the scene is loaded afresh for each row.
    Kitchen k;
    auto& cook = k.cook;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto* parent = &row == &rows[0] ? k.parent : Load(k.world);
        ASSERT_TRUE(parent);
        cook.phrases.clear();
        parent->ChooseScene(KIV::SceneNumber::_2);
        auto* fry = parent->fryingController.get();
        ASSERT_TRUE(cook.Tap("Frying/DoughBowl"));
        ASSERT_TRUE(cook.RunUntil([&] { return cook::CookScript::Accepted(fry->stopFryingCollider.get()); }, 15));
        EXPECT_EQ(fry->timeBar->value(), fry->startValue());
        if (row.value >= 0) fry->timeBar->SetValue(row.value);
        ASSERT_TRUE(cook.TapNow("Frying/Pan/Handle"));
        EXPECT_EQ(StateOf(fry->panAnimator), row.state);
        EXPECT_EQ(parent->isInTransition(), row.goesOn);
        EXPECT_EQ(fry->stopFryingCollider->enabled(), row.goesOn);
        cook.StepSeconds(2.5f);
        EXPECT_EQ(parent->currentScene(), row.goesOn ? KIV::SceneNumber::_3 : KIV::SceneNumber::_2);
        EXPECT_EQ(Count(cook.phrases, "TossItFaster"), 0) << "tossed before the bar moved";
    }
}

// Each bottle gives its own colour and phrase; a collider outside the table
// counts as chocolate.
TEST(Pancakes, EachSyrupHasItsColourAndPhrase) {
    Kitchen k;
    auto& cook = k.cook;
    auto* parent = k.parent;
    ASSERT_TRUE(parent);
    parent->ChooseScene(KIV::SceneNumber::_3);
    k.world.Step(2);
    auto* deco = parent->decoratingController.get();
    struct Row {
        engine::Ref<engine::Collider2D> bottle;
        const char* name;
        const char* colour;
        const char* phrase;
    } rows[] = {{deco->chocolateCollider, "Bottle_Chocolate", "8E5A30FF", "Chocolate"},
                {deco->strawberryCollider, "Bottle_Strawberry", "DB5C79FF", "Strawberry"},
                {deco->vanillaCollider, "Bottle_Vanilla", "EFDF8EFF", "VanillaSyrup"},
                {deco->honeyCollider, "Bottle_Honey", "FFC600FF", "Honey"},
                {deco->berriesCollider, "Bottle_Berries", "B2BF20FF", "BerrySyrup"},
                {deco->condensedMilkCollider, "Bottle_CondensedMilk", "E1D5A8FF", "MilkJam"},
                {deco->pancakeDecoratingCollider, "PancakeArea", "8E5A30FF", "Chocolate"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.bottle);
        EXPECT_EQ(row.bottle->gameObject()->name(), row.name) << "the scene wires each field to its bottle";
        cook.phrases.clear();
        deco->ChooseSyrop(row.bottle.get());
        cook.StepSeconds(3.0f);
        EXPECT_EQ(deco->liquidSouce.color, Extensions::EColor::HexToColor(row.colour));
        EXPECT_EQ(deco->liquidSouce.order, 130);
        EXPECT_EQ(cook.phrases, (std::vector<std::string>{"ThisPancakeWillBePouredWith", row.phrase}));
    }
}

TEST(Pancakes, ReplaysUnattendedToTheVideoPage) {
    Kitchen k(true);
    auto& world = k.world;
    auto& cook = k.cook;
    auto* parent = k.parent;
    ASSERT_TRUE(parent);
    ASSERT_TRUE(parent->isSimulated());
    ASSERT_EQ(parent->simulatableActions().size(), 27u);
    auto* fry = parent->fryingController.get();
    auto* deco = parent->decoratingController.get();
    std::vector<engine::Vector3> decoStart;
    for (auto& d : deco->decoratingFood) decoStart.push_back(d->transform()->position());
    double start = engine::Time::time();

    bool armed = false;
    std::string tossState;
    float tossedAt = -1;
    ASSERT_TRUE(cook.RunUntil(
        [&] {
            armed = armed || !cook::CookScript::Armed().empty();
            if (tossState.empty() && fry && StateOf(fry->panAnimator) == "normbros") {
                tossState = "normbros";
                tossedAt = fry->timeBar->value();
            }
            return !cook.end.empty();
        },
        120));
    EXPECT_EQ(cook.end, "scene YouTubeVideoPage");
    EXPECT_FALSE(armed) << "a replay arms no input, the toss tap included";
    EXPECT_EQ(cook.armings, 0);
    EXPECT_EQ(Count(cook.phrases, "TossItFaster"), 0);
    EXPECT_EQ(Count(cook.phrases, "OopsTooMuch"), 0);
    EXPECT_EQ(tossState, "normbros");
    // 2.4 s into the bar (72); each chained timer starts on the next frame, so a little less.
    EXPECT_GT(tossedAt, 26.6f);
    EXPECT_LE(tossedAt, 72.0f + 0.5f);
    EXPECT_NEAR(tossedAt, 72.0f, 7.0f);
    // Banana and chocolate, three drops 0.7 s apart, every decoration moved.
    EXPECT_EQ(StateOf(deco->pancakeAnimator), "banan");
    EXPECT_EQ(Count(cook.phrases, "Banana"), 1);
    EXPECT_EQ(Count(cook.phrases, "Chocolate"), 1);
    ASSERT_EQ(deco->liquidSouce.instances.size(), 3u);
    EXPECT_EQ(deco->liquidSouce.color, Extensions::EColor::HexToColor("8E5A30FF"));
    engine::Vector3 target = deco->pancakeDecoratingCollider->transform()->position();
    for (std::size_t i = 0; i < decoStart.size(); ++i) {
        engine::Vector3 at = deco->decoratingFood[i]->transform()->position();
        EXPECT_LE(std::fabs(at.x - target.x), 0.41f) << i;
        EXPECT_LE(std::fabs(at.y - target.y), 0.41f) << i;
    }
    EXPECT_FALSE(deco->closeItCanvasGO->activeSelf()) << "no done button in a replay";
    // The end is entry 27's call: half a second before the script's end (each entry starts on a frame).
    EXPECT_NEAR(engine::Time::time() - start, parent->sceneDuration() - 0.5f, 27.0f / 60.0f);
    EXPECT_EQ(world.errorCount(), 0u) << world.errors().front();
}

}  // namespace
