// The eclair recipe on its shipped scene: cooked through injected taps and
// stirs, its eggs, boiling phrases, stirs and toppings, and the unattended
// replay that plays it as the eclair video.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/SceneLoaderBase.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "gameplay/BufferController.h"
#include "recipes/eclairs/EclairsParentController.h"
#include "tests/recipes/CookScript.h"
#include "tests/recipes/cooks/Eclairs.h"
#include "tests/recipes/RecipeWorld.h"

using KIV::PName;
using KIV::Recipes::EclairsDecoratingController;
using KIV::Recipes::EclairsDoughController;
using KIV::Recipes::EclairsParentController;

namespace {

// The replay fixture's kitchen and video page around the shipped eclair scene.
engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/recipes/eclairs"};
    for (auto& root : cook::ReplayWorld().assetRoots) o.assetRoots.push_back(root);
    // A recipe runs for minutes of game time: 30 frames a second keep the runs short.
    o.frameDelta = 1.0 / 30.0;
    return o;
}

const std::vector<PName> kPhrases = {
    PName::PourAGlassOfWaterInThePot, PName::PutSomeButter, PName::PinchOfSalt, PName::TurnOnTheOven,
    PName::LetsWaitUntilItBoils, PName::DoneLetsAddSomeFlour, PName::LetsMixItUpEclairs, PName::GreatTurnOffTheOven,
    PName::DoneItsTimeToAddEggs, PName::MoreEclairs, PName::OneMoreEclairs, PName::FillTheBakingCupsWithDoughCake,
    PName::FillThePastryBagWithDough, PName::PutTheDoughInTheBakingPan, PName::PutTheBakingPanInTheOvenEclairs,
    PName::SetTheTimerOn5Minutes, PName::MoreCupcakes, PName::TooMany, PName::LetsWait,
    PName::FillThePastryBagWithWhippedCream, PName::LetsPutSomeToppingSugarOrChocolateOne,
    PName::SuchYummyEclairsLetsTryThem};

std::string N(PName p) { return KIV::Enum::Name(p); }

// Every phrase lasts 1 s, in the table (the script's lengths) and when said.
struct Eclairs {
    explicit Eclairs(bool replay = false) : world(Options()) {
        engine::Instantiate(engine::Resources::Load<engine::Prefab>("YouTubeUI"));
        engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
        Load(replay);
    }
    void Load(bool replay) {
        if (replay) KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, true);
        cook.reset();  // restores the audio hooks before the next one takes them
        cook = std::make_unique<cook::CookScript>(world);
        EXPECT_TRUE(world.LoadScene("CookingEclairs"));
        // After the load, whose start-up sets localization up: the script reads the lengths at its start.
        clips.emplace(std::initializer_list<PName>{});
        for (auto p : kPhrases)
            for (auto& name : KIV::Phrazes::ClipNames(p)) clips->shelf.Add(name, 1.0f);
        parent = EclairsParentController::Instance();
        ASSERT_NE(parent, nullptr);
        dough = parent->dough.get();
        deco = parent->decorating.get();
    }

    // The next row of a table in the same world (its first load is the slow part): the video
    // closed again, the pop-up put away, the scene loaded afresh.
    void Next() {
        if (auto video = cook::Video(KIV::VideoType::Eclairs); video && video->isOpen()) {
            video->isOpen(false);
            video->isRecorded(false);
        }
        cook::Popup()->Hide(0.0f);
        world.StepSeconds(0.2);
        Load(false);
    }

    engine::TestWorld world;
    std::optional<recipe_test::Clips> clips;
    std::unique_ptr<cook::CookScript> cook;
    EclairsParentController* parent = nullptr;
    EclairsDoughController* dough = nullptr;
    EclairsDecoratingController* deco = nullptr;
};

// --- The child's steps, through the real input only. The child taps what it
// sees: once the camera has come to rest on the next work place.

bool Tap(cook::CookScript& c, const std::string& path, float timeout = 20.0f) {
    return cooks::TapAtRest(c, path, timeout);
}

void ToTheGas(cook::CookScript& c) {
    for (auto* path : {"_1/Jug", "_1/Glass", "_1/Butter", "_1/Salt", "_1/GasKnob"}) ASSERT_TRUE(Tap(c, path)) << path;
}
void BoilAndTurnOff(cook::CookScript& c) {
    ASSERT_TRUE(Tap(c, "_1/Flour"));
    ASSERT_TRUE(c.Stir("_1/Spoon", 7));
    ASSERT_TRUE(Tap(c, "_1/GasKnob"));
}
void Eggs(cook::CookScript& c, const std::vector<int>& order) {
    for (int egg : order) ASSERT_TRUE(Tap(c, "_1/Egg" + std::to_string(egg)));
}
void Bake(cook::CookScript& c) {
    ASSERT_TRUE(c.Stir("_1/Spoon", 7));
    ASSERT_TRUE(Tap(c, "_1/PastryBag"));
    ASSERT_TRUE(Tap(c, "_1/BakingTray"));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Tap(c, "_1/OvenTimer/Plus"));
    ASSERT_TRUE(Tap(c, "_1/OvenTimer/Start"));
}
// Waits for each pour to end before the next topping ('C' chocolate, 'S' sugar).
void Top(Eclairs& e, const std::string& toppings) {
    for (char t : toppings) {
        ASSERT_TRUE(e.cook->RunUntil([&] { return e.deco->gameObject()->activeInHierarchy() && e.deco->canPour; }, 40.0f));
        ASSERT_TRUE(Tap(*e.cook, t == 'S' ? "_2/Sugar" : "_2/Chocolate"));
    }
}

// From the first tap to the end of the recipe.
void CookWhole(Eclairs& e, const std::vector<int>& eggs, const std::string& toppings) {
    auto& c = *e.cook;
    ToTheGas(c);
    BoilAndTurnOff(c);
    Eggs(c, eggs);
    Bake(c);
    ASSERT_TRUE(Tap(c, "_1/PastryBag", 30.0f));
    Top(e, toppings);
    ASSERT_TRUE(c.RunUntilEnd());
}

float Alpha(const std::string& path) {
    auto* go = engine::GameObject::Find(path);
    return go ? go->GetComponent<engine::SpriteRenderer>()->color().a : -1.0f;
}
// 'C', 'S' or '-' per eclair, from the toppings' alphas.
std::string ToppingsShown() {
    std::string out;
    for (int i = 1; i <= 3; ++i) {
        std::string e = "_2/Eclair" + std::to_string(i) + "/";
        float c = Alpha(e + "шоколад"), s = Alpha(e + "сахар");
        out += c > 0.99f && s < 0.01f ? 'C' : s > 0.99f && c < 0.01f ? 'S' : '-';
    }
    return out;
}

int Count(const std::vector<std::string>& v, PName p) { return static_cast<int>(std::count(v.begin(), v.end(), N(p))); }

// The phrases from the first `from` on.
std::vector<std::string> After(const std::vector<std::string>& v, PName from) {
    auto it = std::find(v.begin(), v.end(), N(from));
    return {it, v.end()};
}

bool Near(engine::Vector3 a, engine::Vector2 b) { return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f; }

TEST(Eclairs, CookedByHandToTheVideoAndPopUpThenTheKitchen) {
    Eclairs e;
    auto& c = *e.cook;
    ASSERT_NO_FATAL_FAILURE(CookWhole(e, {3, 1, 5, 2, 4}, "CSS"));
    EXPECT_EQ(c.end, "video Eclairs, key Eclairs, pop-up");
    EXPECT_EQ(ToppingsShown(), "CSS");

    // The order that matters: five eggs, the live phrase after the dough stir, the timer.
    std::vector<std::string> fromEggs = After(c.phrases, PName::DoneItsTimeToAddEggs);
    std::vector<std::string> expected;
    for (PName p : {PName::DoneItsTimeToAddEggs, PName::MoreEclairs, PName::MoreEclairs, PName::MoreEclairs,
                    PName::OneMoreEclairs, PName::LetsMixItUpEclairs, PName::FillTheBakingCupsWithDoughCake,
                    PName::PutTheBakingPanInTheOvenEclairs, PName::SetTheTimerOn5Minutes, PName::MoreCupcakes,
                    PName::MoreCupcakes, PName::MoreCupcakes, PName::MoreCupcakes, PName::LetsWait,
                    PName::FillThePastryBagWithWhippedCream, PName::LetsPutSomeToppingSugarOrChocolateOne,
                    PName::SuchYummyEclairsLetsTryThem})
        expected.push_back(N(p));
    EXPECT_EQ(fromEggs, expected);
    EXPECT_EQ(Count(c.phrases, PName::FillThePastryBagWithDough), 0) << "the replay's phrase";
    // Everything baked went through: the baked eclairs are filled, the timer counted down to 0.
    for (auto& baked : e.dough->eclairsReady) {
        EXPECT_TRUE(baked->activeSelf());
        EXPECT_FLOAT_EQ(baked->transform()->Find("pena")->gameObject()->GetComponent<engine::SpriteRenderer>()->color().a,
                        1.0f);
    }
    EXPECT_EQ(e.dough->timer.currentTime, 0);
    EXPECT_EQ(e.world.errorCount(), 0u) << ::testing::PrintToString(e.world.errors());

    // Once more (the pop-up put away, as the way back through the kitchen does):
    // the video is open, so the end leads back to the kitchen.
    cook::Popup()->Hide(0.0f);
    c.StepSeconds(0.5f);
    ASSERT_FALSE(cook::Popup()->gameObject()->activeSelf());
    e.Load(false);
    auto& again = *e.cook;
    ASSERT_NO_FATAL_FAILURE(CookWhole(e, {1, 2, 3, 4, 5}, "CCC"));
    EXPECT_EQ(again.end, "scene RecipeSelection");
    EXPECT_EQ(ToppingsShown(), "CCC") << "cooked to its end";
    EXPECT_EQ(Count(again.phrases, PName::SuchYummyEclairsLetsTryThem), 1);
}

// The eggs in any order: one phrase per egg (the fourth is the last but one),
// and the fifth leads to the mixing phrase, the pot's tint and the dough stir.
TEST(Eclairs, EggsInAnyOrder) {
    const std::vector<std::vector<int>> orders = {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {2, 5, 1, 4, 3}};
    Eclairs e;
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        if (&order != &orders.front()) e.Next();
        auto& c = *e.cook;
        ToTheGas(c);
        BoilAndTurnOff(c);
        ASSERT_TRUE(c.RunUntil([&] { return c.phrases.back() == N(PName::DoneItsTimeToAddEggs); }));
        auto* pot = e.dough->bowlAnimator->gameObject()->GetComponent<engine::SpriteRenderer>();
        engine::Color water = pot->color();
        std::vector<std::string> said;
        for (std::size_t i = 0; i < order.size(); ++i) {
            auto* egg = e.dough->eggColliders[order[i] - 1].get();
            std::size_t before = c.phrases.size();
            ASSERT_TRUE(Tap(c, "_1/Egg" + std::to_string(order[i])));
            EXPECT_FALSE(egg->enabled());
            // A second tap on the used egg does nothing.
            e.world.TapWorld(egg->bounds().center);
            c.StepSeconds(1.3f);
            EXPECT_EQ(e.dough->eggsLeft, static_cast<int>(4 - i));
            ASSERT_EQ(c.phrases.size(), before + 1);
            said.push_back(c.phrases.back());
            if (i < 4) {
                EXPECT_EQ(pot->color(), water) << "tinted only after the fifth";
            }
        }
        EXPECT_EQ(said, (std::vector<std::string>{N(PName::MoreEclairs), N(PName::MoreEclairs), N(PName::MoreEclairs),
                                                  N(PName::OneMoreEclairs), N(PName::LetsMixItUpEclairs)}));
        EXPECT_EQ(pot->color(), e.dough->doughColor);
        auto armed = cook::CookScript::Armed();
        ASSERT_EQ(armed.size(), 1u);
        EXPECT_EQ(armed[0], e.dough->_mixWater->action().get()) << "the dough stir, not another egg";
        // Each egg's contents show in the pot 3 s after its tap.
        c.StepSeconds(2.0f);
        for (auto* yolk : e.dough->proteinParent->children())
            EXPECT_TRUE(yolk->gameObject()->GetComponent<engine::SpriteRenderer>()->enabled());
    }
}

// Tapping the flour during the boiling phrases cuts them; the stir is armed
// only once the flour is in.
TEST(Eclairs, FlourCutsTheBoilingPhrases) {
    struct Row {
        float tapAfter;  // seconds after the knob tap (the flour is armed at 0.5 s)
        std::vector<PName> boiling;
    };
    const std::vector<Row> rows = {
        {0.0f, {}},                                                          // before the first phrase
        {1.5f, {PName::LetsWaitUntilItBoils}},                               // during it: the second never comes
        {4.5f, {PName::LetsWaitUntilItBoils, PName::DoneLetsAddSomeFlour}},  // after both
    };
    Eclairs e;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tapAfter);
        if (&row != &rows.front()) e.Next();
        auto& c = *e.cook;
        ToTheGas(c);
        std::size_t knob = c.phrases.size();
        int stops = c.speechStops;
        c.StepSeconds(row.tapAfter);
        // At once: the flour is in sight while the camera turns to it.
        ASSERT_TRUE(c.Tap("_1/Flour"));
        EXPECT_GT(c.speechStops, stops);
        auto* spoon = e.dough->bowlDragCollider.get();
        EXPECT_FALSE(cook::CookScript::Accepted(spoon));
        double tapped = engine::Time::time();
        ASSERT_TRUE(c.RunUntil([&] { return cook::CookScript::Accepted(spoon); }));
        EXPECT_NEAR(engine::Time::time() - tapped, e.dough->ClipLen(e.dough->flourAnimator, "flour"), 0.1);
        c.StepSeconds(6.0f);
        std::vector<std::string> expected;
        for (PName p : row.boiling) expected.push_back(N(p));
        expected.push_back(N(PName::LetsMixItUpEclairs));
        EXPECT_EQ(std::vector<std::string>(c.phrases.begin() + knob, c.phrases.end()), expected);
    }
}

// A stir let go midway keeps its budget (and the dough's mixing frame); taking
// the spoon again goes on from there.
TEST(Eclairs, StirsLetGoMidwayKeepTheirProgress) {
    Eclairs e;
    auto& c = *e.cook;
    ToTheGas(c);
    ASSERT_TRUE(Tap(c, "_1/Flour"));
    auto* spoon = e.dough->bowlDragCollider->transform();
    engine::Vector3 home = spoon->position();
    ASSERT_TRUE(c.Stir("_1/Spoon", 2));
    float left = e.dough->_mixBoiling->budgetLeft();
    EXPECT_GT(left, 1.5f);
    EXPECT_LT(left, 2.5f);
    c.StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(e.dough->_mixBoiling->budgetLeft(), left);
    EXPECT_TRUE(Near(spoon->position(), {home.x, home.y})) << "put back when let go";
    EXPECT_EQ(Count(c.phrases, PName::GreatTurnOffTheOven), 0);
    ASSERT_TRUE(c.Stir("_1/Spoon", 5));
    EXPECT_LE(e.dough->_mixBoiling->budgetLeft(), 0.0f);
    EXPECT_EQ(c.phrases.back(), N(PName::GreatTurnOffTheOven));
    EXPECT_TRUE(Near(spoon->position(), {home.x, home.y}));

    ASSERT_TRUE(Tap(c, "_1/GasKnob"));
    Eggs(c, {1, 2, 3, 4, 5});
    ASSERT_TRUE(c.Stir("_1/Spoon", 3));
    auto* mix = e.dough->bowlEggsAnimator.get();
    left = e.dough->_mixWater->budgetLeft();
    ASSERT_GT(left, 0.0f);
    float frame = mix->GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_EQ(mix->GetCurrentAnimatorStateInfo(0).name, "protein_mix");
    EXPECT_NEAR(frame, 1.0f - left / 3.0f, 1e-4);
    c.StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(mix->GetCurrentAnimatorStateInfo(0).normalizedTime, frame) << "the frame stays where it was left";
    EXPECT_FLOAT_EQ(e.dough->_mixWater->budgetLeft(), left);
    ASSERT_TRUE(c.Stir("_1/Spoon", 5));
    EXPECT_EQ(c.phrases.back(), N(PName::FillTheBakingCupsWithDoughCake));
    EXPECT_TRUE(cook::CookScript::Accepted(e.dough->syringeCollider.get()));
}

// Toppings: any mix lands on the eclairs in list order, taps during a pour are
// ignored, and the recipe ends once.
TEST(Eclairs, ToppingsInListOrderAndTheEndOnce) {
    Eclairs e;
    const std::vector<std::string> mixes = {"CCC", "SSS", "SCS", "CSC"};
    for (const auto& mix : mixes) {
        SCOPED_TRACE(mix);
        if (&mix != &mixes.front()) e.Next();
        auto& c = *e.cook;
        ASSERT_TRUE(c.RunUntilArmed());
        // Where the dough scene leaves the camera.
        e.dough->FocusToBakingTray();
        e.parent->SwitchScene2();
        for (std::size_t i = 0; i < mix.size(); ++i) {
            Top(e, mix.substr(i, 1));
            // The other topping, tapped while this one pours: ignored.
            ASSERT_TRUE(c.TapNow(mix[i] == 'C' ? "_2/Sugar" : "_2/Chocolate"));
            EXPECT_EQ(e.deco->_eclairsLeftToFill, static_cast<int>(3 - i));
        }
        // After the third, taps during the closing phrase pour nothing.
        ASSERT_TRUE(c.RunUntil([&] { return e.deco->_eclairsLeftToFill == 0; }));
        ASSERT_TRUE(c.TapNow("_2/Chocolate"));
        ASSERT_TRUE(c.RunUntilEnd());
        EXPECT_EQ(c.end, "video Eclairs, key Eclairs, pop-up");
        c.StepSeconds(5.0f);
        EXPECT_EQ(ToppingsShown(), mix);
        EXPECT_EQ(Count(c.phrases, PName::SuchYummyEclairsLetsTryThem), 1);
        EXPECT_EQ(KIV::SceneManagement::SceneLoaderBase::GetTransitionHandler(), nullptr) << "the end comes once";
    }
}

TEST(Eclairs, ReplaysUnattendedAsTheEclairVideo) {
    Eclairs e(true);
    auto& c = *e.cook;
    ASSERT_TRUE(e.parent->isSimulated());
    c.Step();
    auto* d = e.dough;
    const auto& script = e.parent->simulatableActions();
    ASSERT_EQ(script.size(), 51u);
    // 22 one-second phrase pauses (one with 2 s more), the constants, and the clips.
    float clips = 0.0f;
    for (auto [animator, state] : std::vector<std::pair<engine::Animator*, std::string>>{
             {d->jugAnimator.get(), "water"}, {d->glassAnimator.get(), "waterEkler"}, {d->butterAnimator.get(), "botter"},
             {d->butterAnimator.get(), "butterRotate"}, {d->butterAnimator.get(), "butterInPosition"},
             {d->saltAnimator.get(), "salt"}, {d->flourAnimator.get(), "flour"},
             {d->bowlEggsAnimator.get(), "protein_mix"}, {d->syringeAnimator.get(), "syringe"},
             {d->ovenAnimator.get(), "opendoor"}, {d->bakingTrayAnimator.get(), "OvenTray"},
             {d->ovenAnimator.get(), "opendoor"}, {d->syringeAnimator.get(), "cream"}}) {
        float len = KIV::Utils::GetClipLength(animator, state);
        EXPECT_GT(len, 0.0f) << state;
        clips += len;
    }
    float constants = 1 + 3 + 1 + 5 * 3 + (0.3f + 0.5f + 0.2f + 0.5f + 0) + 4 + 1 + 1 + 2 + (3 + 3.5f + 3) + 1;
    EXPECT_NEAR(e.parent->sceneDuration(), 22 + 2 + constants + clips, 1e-3);
    ASSERT_NE(cook::Overlay(), nullptr);
    EXPECT_FLOAT_EQ(cook::Overlay()->overallDuration(), e.parent->sceneDuration());

    // A switch asked during the opening fade is dropped.
    e.parent->SwitchScene2();
    c.StepSeconds(2.5f);
    EXPECT_EQ(e.parent->currentScene(), KIV::SceneNumber::_1);
    EXPECT_TRUE(d->gameObject()->activeSelf());
    EXPECT_FALSE(e.deco->gameObject()->activeSelf());

    // Unattended to the end, watching what the video shows on the way.
    std::set<int> piped;
    bool resetAtOnce = false;
    int trayEntry = -1;
    double trayAt = 0;
    auto* camera = engine::Camera::main();
    auto home = d->_defaultFocus->Position();
    ASSERT_TRUE(c.RunUntil(
        [&] {
            for (int i = 0; i < 3; ++i)
                if (d->eclairsAnimated[i]->activeSelf()) piped.insert(i);
            if (trayEntry < 0 && e.parent->currentSimulatingIndex() == 32) {
                trayEntry = 32;
                trayAt = engine::Time::time();
            }
            // The camera is home 1.5 s into the tray entry: the move began at once.
            if (trayEntry == 32 && !resetAtOnce && engine::Time::time() - trayAt >= 1.55)
                resetAtOnce = Near(camera->transform()->position(), home) &&
                              std::abs(camera->orthographicSize() - d->_defaultFocus->OrthoSize()) < 0.01f;
            return !c.end.empty();
        },
        200.0f));
    EXPECT_EQ(c.end, "scene YouTubeVideoPage");
    EXPECT_EQ(c.armings, 0) << "nothing is armed in a replay";
    EXPECT_EQ(piped, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(resetAtOnce);
    EXPECT_EQ(ToppingsShown(), "CSC");
    for (auto& baked : d->eclairsReady)
        EXPECT_FLOAT_EQ(baked->transform()->Find("pena")->gameObject()->GetComponent<engine::SpriteRenderer>()->color().a,
                        1.0f);
    // The replay's phrases after the dough stir, and no timer phrase for the presses.
    auto fromMix = After(c.phrases, PName::FillThePastryBagWithDough);
    ASSERT_GE(fromMix.size(), 2u);
    EXPECT_EQ(fromMix[1], N(PName::PutTheDoughInTheBakingPan));
    EXPECT_EQ(Count(c.phrases, PName::FillTheBakingCupsWithDoughCake), 0);
    EXPECT_EQ(Count(c.phrases, PName::MoreCupcakes), 0);
    EXPECT_EQ(Count(c.phrases, PName::OneMoreEclairs), 1);
    EXPECT_EQ(Count(c.phrases, PName::MoreEclairs), 3);
    EXPECT_EQ(Count(c.phrases, PName::SuchYummyEclairsLetsTryThem), 1);
    EXPECT_EQ(e.world.errorCount(), 0u) << ::testing::PrintToString(e.world.errors());
}

}  // namespace
