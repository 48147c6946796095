// The cupcakes on the shipped scene: cooked through taps and drags only,
// replayed unattended, and the parts that decide what the child sees (the
// batter's darkening, the end button, the switch behind the count-down).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/AdsBridge.h"
#include "core/SceneLoaderBase.h"
#include "core/TransitionHandler.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/input/AInputMain.h"
#include "recipes/cupcakes/CupcakesBakingController.h"
#include "recipes/cupcakes/CupcakesCookingController.h"
#include "recipes/cupcakes/CupcakesDecoratingController.h"
#include "recipes/cupcakes/CupcakesParentController.h"
#include "tests/recipes/CookScript.h"
#include "tests/recipes/RecipeWorld.h"

using namespace KIV::Recipes;
using KIV::PName;

namespace {

const std::vector<PName> kPhrases{
    PName::LeanThePitcherToAdd, PName::OneEgg,         PName::MoreCupcakes,    PName::SpoonOfSoda,
    PName::AddLemon,            PName::SomeFlourCupcakes, PName::SpoonOfCocoa, PName::AddSugar,
    PName::LetsMixItUpCupcakes, PName::FillTheBakingCupsWithDough, PName::PutItInTheOven,
    PName::SetTimerOn40Min,     PName::TooMany,        PName::LetsWait,        PName::LetsDecorateOurCupcakes,
    PName::LooksYummyLetsEatCupcakes};

// The ads bridge takes plain functions.
std::vector<std::string> banner;

// Only the shipped assets: nothing of a fixture shadows the scene.
engine::WorldOptions Shipped() {
    engine::WorldOptions o;
    o.assetRoots = {KIV_TEST_ASSET_DIR};
    return o;
}

// Turns phrase ids into the strings the script records. Order and repeats are kept, so a
// comparison checks each phrase said, in turn.
std::vector<std::string> Names(std::initializer_list<PName> names) {
    std::vector<std::string> out;
    for (auto n : names) out.push_back(KIV::Enum::Name(n));
    return out;
}

// The shipped scene with the two persistent overlays (placed once in the start scene in the game).
struct Kitchen {
    // Declared first, so it is destroyed last: the script and the clips, which are built after it,
    // go while the world still exists.
    engine::TestWorld world{Shipped()};
    std::unique_ptr<recipe_test::Clips> clips;
    std::unique_ptr<cook::CookScript> cook;

    // The order matters. The banner log is shared by all tests in this file and is emptied first;
    // the ads functions, the clips, the overlays and the script are then in place before the scene
    // loads, so nothing that happens on loading is missed.
    explicit Kitchen(bool replay = false) {
        banner.clear();
        KIV::ADS::AdsBridge::Functions f;
        f.hideSmallBanner = [] { banner.push_back("hide"); };
        f.showSmallBanner = [] { banner.push_back("show"); };
        KIV::ADS::AdsBridge::Install(f);
        clips = std::make_unique<recipe_test::Clips>(std::initializer_list<PName>{
            PName::LeanThePitcherToAdd, PName::OneEgg, PName::MoreCupcakes, PName::SpoonOfSoda, PName::AddLemon,
            PName::SomeFlourCupcakes, PName::SpoonOfCocoa, PName::AddSugar, PName::LetsMixItUpCupcakes,
            PName::FillTheBakingCupsWithDough, PName::PutItInTheOven, PName::SetTimerOn40Min, PName::TooMany,
            PName::LetsWait, PName::LetsDecorateOurCupcakes, PName::LooksYummyLetsEatCupcakes});
        KIV::DataController::Instance();
        engine::Instantiate(engine::Resources::Load<engine::Prefab>("YouTubeUI"));
        engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
        // Makes the scene play itself: the replay tests expect isSimulated() after it. It has to
        // be set before the scene loads.
        if (replay) KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, true);
        cook = std::make_unique<cook::CookScript>(world);
        EXPECT_TRUE(world.LoadScene("CookingCupcakes"));
        cook->Step();
    }
    // Takes the functions out again, so that later tests do not write to this log.
    ~Kitchen() { KIV::ADS::AdsBridge::Uninstall(); }

    // Looked up on each call instead of being stored, since the controller exists only once the
    // scene is loaded.
    CupcakesParentController* parent() { return CupcakesParentController::Instance(); }
    CupcakesCookingController* cooking() { return parent()->cookingController.get(); }
    CupcakesBakingController* baking() { return parent()->bakingController.get(); }
    CupcakesDecoratingController* decorating() { return parent()->decoratingController.get(); }
    engine::Vector3 At(const std::string& path) { return engine::GameObject::Find(path)->transform()->position(); }
};

// Sweets go to the cupcakes in turn, two on each; one lands off them.
const std::vector<std::string> kSweets{"Cherry", "Star", "Heart", "Candy", "Berry", "Mint", "Choco", "Kiwi"};

// Plays the whole recipe by hand with two detours: the timer goes one too far and back, and one
// sweet misses the cupcakes. The recipe must still end by itself after the eighth sweet, with the
// end button never pressed.
TEST(Cupcakes, CookedByTapsAndDragsOpensTheVideoWithoutTheEndButton) {
    Kitchen k;
    auto& cook = *k.cook;
    ASSERT_TRUE(cook.Tap("Cooking/MilkJug")) << "lift";
    ASSERT_TRUE(cook.Tap("Cooking/MilkJug")) << "pour";
    for (const char* step : {"Cooking/Egg1", "Cooking/Egg2", "Cooking/Soda", "Cooking/Lemon", "Cooking/Flour",
                             "Cooking/Cocoa", "Cooking/Sugar"})
        ASSERT_TRUE(cook.Tap(step)) << step;
    auto* cooking = k.cooking();
    // The spoon comes once the sugar is in.
    ASSERT_TRUE(cook.RunUntil([&] { return cooking->spoon->activeSelf(); }));
    ASSERT_TRUE(cook.Stir("Cooking/MixingSpoon", 8));
    // The stir uses up a budget; at zero or below the batter counts as mixed.
    EXPECT_LE(cooking->mixDough()->budgetLeft(), 0.0f);
    EXPECT_LT(cooking->_sr_Testo->color().r, 1.0f) << "the batter darkened while stirred";
    for (auto* layer : {cooking->cacaoBowlAnimator.get(), cooking->flourBowlAnimator.get(),
                        cooking->sodaBowlAnimator.get()})
        EXPECT_FALSE(layer->gameObject()->activeSelf());

    ASSERT_TRUE(cook.RunUntil([&] { return k.baking()->gameObject()->activeInHierarchy(); }));
    ASSERT_TRUE(cook.Tap("Baking/BatterBowl"));
    ASSERT_TRUE(cook.Tap("Baking/Tray"));
    // To 5, one back to 4, start.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(cook.Tap("Baking/KitchenTimer/Plus"));
    ASSERT_TRUE(cook.Tap("Baking/KitchenTimer/Minus"));
    EXPECT_EQ(k.baking()->timer.textLeftL->text(), "4");
    ASSERT_TRUE(cook.Tap("Baking/KitchenTimer/Start"));

    auto* deco = k.decorating();
    ASSERT_TRUE(cook.RunUntil([&] { return deco->gameObject()->activeInHierarchy(); }));
    // Gives the cupcake for a sweet's index, in rounds of four: 0 and 4 both give Cupcake1, 3 and
    // 7 both give Cupcake4.
    auto cupcake = [&](int i) { return k.At("Decorating/Cupcake" + std::to_string(i % 4 + 1)); };
    for (int i = 0; i < 8; ++i) {
        const std::string path = "Decorating/" + kSweets[i];
        // Kept from before the drag, as the place a missed sweet has to return to.
        engine::Vector3 home = k.At(path);
        // Mint has index 5 and would have gone to Cupcake2. That it counts although it missed
        // shows at the end, where decoratingFood is empty.
        if (kSweets[i] == "Mint") {
            // Off the cupcakes: it flies back, and it counts.
            ASSERT_TRUE(cook.Drag(path, {0.0f, -1.2f, 0.0f}));
            cook.StepSeconds(0.6f);
            EXPECT_NEAR(k.At(path).x, home.x, 1e-3f);
            EXPECT_NEAR(k.At(path).y, home.y, 1e-3f);
            EXPECT_TRUE(deco->endCanvasGO->activeSelf()) << "shown from the first sweet on";
            continue;
        }
        engine::Vector3 to = cupcake(i) + engine::Vector3{i < 4 ? -0.4f : 0.4f, 0.1f, 0.0f};
        ASSERT_TRUE(cook.Drag(path, to)) << path;
        EXPECT_NEAR(k.At(path).x, to.x, 0.05f) << path << " stays on the cupcake";
    }
    // No button is pressed here: using up the last sweet is what ends the recipe.
    ASSERT_TRUE(cook.RunUntilEnd());
    EXPECT_EQ(cook.end, "video Cupcakes, key Cupcakes, pop-up");
    EXPECT_TRUE(deco->decoratingFood.empty());
    EXPECT_FALSE(deco->endCanvasGO->activeSelf());

    // The soda's phrase comes after the lemon is armed; the quick lemon tap drops it.
    EXPECT_EQ(cook.phrases,
              Names({PName::LeanThePitcherToAdd, PName::OneEgg, PName::MoreCupcakes, PName::SpoonOfSoda,
                     PName::SomeFlourCupcakes, PName::SpoonOfCocoa, PName::AddSugar, PName::LetsMixItUpCupcakes,
                     PName::FillTheBakingCupsWithDough, PName::PutItInTheOven, PName::SetTimerOn40Min,
                     PName::MoreCupcakes, PName::MoreCupcakes, PName::MoreCupcakes, PName::TooMany, PName::LetsWait,
                     PName::LetsDecorateOurCupcakes, PName::LooksYummyLetsEatCupcakes}));
    // One hide and one show over the whole play. The show belongs to the switch to decorating,
    // which the switch test further down triggers on its own.
    EXPECT_EQ(banner, (std::vector<std::string>{"hide", "show"}));
    EXPECT_EQ(cook.speechStops, 0) << "no step stops speech";
    // The camera stayed on the mixing view from the sugar on.
    auto* cam = engine::Camera::main();
    // Compared with the mixing camera itself instead of fixed numbers, so a moved view in the
    // scene does not break the check.
    EXPECT_NEAR(cam->transform()->position().y, cooking->mixingCamera->transform()->position().y, 1e-3f);
    EXPECT_NEAR(cam->orthographicSize(), cooking->mixingCamera->orthographicSize(), 1e-3f);
    // errors().front() is reached only when the count is not zero, because gtest evaluates the
    // streamed part on failure alone; on an empty list it would be undefined.
    EXPECT_EQ(k.world.errorCount(), 0u) << k.world.errors().front();
}

// Lets the recipe play itself without any input and records, frame by frame, when things happen.
// The checks on time and order come after the run, from those records.
TEST(Cupcakes, ReplaysItsThirtySixEntriesUnattendedToTheVideoPage) {
    Kitchen k(true);
    auto& cook = *k.cook;
    auto* parent = k.parent();
    ASSERT_TRUE(parent->isSimulated());
    ASSERT_EQ(parent->simulatableActions().size(), 36u);

    auto* deco = k.decorating();
    // Plain pointers copied before the run, because decoratingFood loses its entries as sweets are
    // used, and their movement must still be followed.
    std::vector<engine::Collider2D*> sweets;
    for (auto& s : deco->decoratingFood) sweets.push_back(s.get());
    std::vector<engine::Vector3> homes;
    for (auto* s : sweets) homes.push_back(s->transform()->position());
    // -1 means not moved yet; the same mark is used for the two times below.
    std::vector<double> moved(sweets.size(), -1.0);
    double decorateBegan = -1, closingPhrase = -1;
    int requests = 0, indexAtRequest = -1;
    std::string target;
    bool wasLoading = false;
    // The condition doubles as the recorder: it runs on each poll, notes what is new, and stops
    // the run once the script has an end.
    ASSERT_TRUE(cook.RunUntil(
        [&] {
            double now = engine::Time::time();
            // The index counts from zero, so 32 is the 33rd entry, the one in which the decorating
            // begins.
            if (decorateBegan < 0 && parent->currentSimulatingIndex() == 32) decorateBegan = now;
            // Keeps only the first moment a sweet is away from its home; once a time is set, later
            // frames leave it alone.
            for (std::size_t i = 0; i < sweets.size(); ++i)
                if (moved[i] < 0 && (sweets[i]->transform()->position() - homes[i]).magnitude() > 1e-4f) moved[i] = now;
            if (closingPhrase < 0 && !cook.phrases.empty() &&
                cook.phrases.back() == KIV::Enum::Name(PName::LooksYummyLetsEatCupcakes))
                closingPhrase = now;
            auto h = KIV::SceneManagement::SceneLoaderBase::GetTransitionHandler();
            // Counts the change from no handler to a handler. The handler may stay for many
            // frames, and wasLoading keeps these from being counted as further requests.
            if (h && !wasLoading) {
                ++requests;
                indexAtRequest = parent->currentSimulatingIndex();
                target = h->target_scene;
            }
            wasLoading = h != nullptr;
            return !cook.end.empty();
        },
        150.0f));
    EXPECT_EQ(cook.end, "scene YouTubeVideoPage");
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(target, "YouTubeVideoPage");
    // Index 34 is entry 35, so the page is asked for during entry 34 at the latest, before the
    // last two entries start.
    EXPECT_LT(indexAtRequest, 34) << "before entry 35 begins";
    EXPECT_EQ(cook.armings, 0) << "nothing is armed in a replay";
    EXPECT_EQ(banner, (std::vector<std::string>{"hide", "show"}));
    // Every sweet flew once; the last 2 s into the decoration, the closing phrase 0.25 s after it.
    double last = *std::max_element(moved.begin(), moved.end());
    // A sweet that never moved would still hold -1 and fail here, so this one check covers all of
    // them.
    EXPECT_GT(*std::min_element(moved.begin(), moved.end()), 0.0);
    EXPECT_NEAR(last - decorateBegan, 2.0, 0.05);
    EXPECT_NEAR(closingPhrase - last, 0.25, 0.05);
    // The replay neither darkens the batter nor hides the layers; the script pressed plus without a phrase.
    EXPECT_EQ(k.cooking()->_sr_Testo->color().r, 1.0f);
    // In the play by hand the phrase comes four times, three of them at the timer; here only the
    // one before the timer is left.
    EXPECT_EQ(std::count(cook.phrases.begin(), cook.phrases.end(), KIV::Enum::Name(PName::MoreCupcakes)), 1);
    EXPECT_EQ(k.world.errorCount(), 0u) << k.world.errors().front();
}

// The overlay's pause holds the whole replay: its entry, its progress, the moving camera.
TEST(Cupcakes, PausedReplayHoldsStillThenGoesOnToTheVideoPage) {
    Kitchen k(true);
    auto& cook = *k.cook;
    auto* parent = k.parent();
    ASSERT_LT(parent->sceneDuration() - 33.0f, 60.0f) << "the runner's timeout covers the rest";
    // 33 s in: the sugar's entry, while the camera moves onto the bowl.
    ASSERT_TRUE(cook.Replay(33.0f, 1.0f, [&] {
        int index = parent->currentSimulatingIndex();
        float progress = parent->currentSimulatingAction()->currentProgress();
        engine::Vector3 cam = engine::Camera::main()->transform()->position();
        // The camera has to be strictly between the two heights. Caught at rest, it would stand
        // still with or without the pause, and the check after the two seconds would prove
        // nothing.
        EXPECT_LT(cam.y, 0.0f);
        EXPECT_GT(cam.y, -1.6f) << "paused halfway onto the bowl";
        cook.StepSeconds(2.0f);
        EXPECT_EQ(parent->currentSimulatingIndex(), index);
        EXPECT_FLOAT_EQ(parent->currentSimulatingAction()->currentProgress(), progress);
        EXPECT_FLOAT_EQ(engine::Camera::main()->transform()->position().y, cam.y);
    }));
    EXPECT_EQ(cook.end, "scene YouTubeVideoPage");
    EXPECT_EQ(cook.armings, 0);
    EXPECT_EQ(k.world.errorCount(), 0u) << k.world.errors().front();
}

// The batter darkens every held frame, moving or not, until a channel reaches its bound.
TEST(Cupcakes, BatterDarkensPerHeldFrameUntilABound) {
    // One held press: the colour it starts from, how long it is held, in how many of those frames
    // the colour changes, and the colour left.
    struct Row {
        engine::Color start;
        int frames;  // held
        int changedFrames;
        engine::Color end;
    };
    // A frame takes 0.002 from red and 0.003 from green and blue. From white, green is 0.445 after
    // 185 frames and 0.442 after 186, which is under 0.443, so the last 14 of the 200 frames
    // change nothing. Each other row starts with one channel already at or under its bound, and
    // that alone stops all three.
    const std::vector<Row> rows{
        {{1, 1, 1, 1}, 200, 186, {0.628f, 0.442f, 0.442f, 1}},
        {{0.541f, 1, 1, 1}, 20, 0, {0.541f, 1, 1, 1}},
        {{1, 0.443f, 1, 1}, 20, 0, {1, 0.443f, 1, 1}},
        {{1, 1, 0.2f, 0.5f}, 20, 0, {1, 1, 0.2f, 0.5f}},
    };
    Kitchen k;
    auto* cooking = k.cooking();
    // After the intro has armed the jug, the stir alone.
    ASSERT_TRUE(k.cook->RunUntilArmed());
    // Skips the steps from milk to sugar: the spoon is shown and the stir's action handed to the
    // input directly.
    cooking->spoon->SetActive(true);
    auto* batter = cooking->_sr_Testo.get();
    AInput::AInputMain::SetAction(cooking->mixDough()->action());
    k.cook->Step();
    // The world position of the bowl turned into screen coordinates, since the pointer calls below
    // work on the screen.
    auto at = engine::Camera::main()->WorldToScreenPoint(cooking->mixingCollider->bounds().center);
    for (const Row& row : rows) {
        batter->SetColor(row.start);
        // The pointer goes down and never moves until it is lifted, so any darkening comes from
        // holding alone.
        k.world.PointerDown({at.x, at.y});
        int changed = 0;
        for (int frame = 0; frame < row.frames; ++frame) {
            // Compares the colour around a single step, which gives the exact number of darkening
            // frames and not only the final colour. Alpha is left out here and checked at the end
            // of the row.
            engine::Color before = batter->color();
            k.world.Step();
            engine::Color after = batter->color();
            if (after.r != before.r || after.g != before.g || after.b != before.b) ++changed;
        }
        k.world.PointerUp({at.x, at.y});
        k.world.Step(2);  // the spoon can be taken again from the next frame
        EXPECT_EQ(changed, row.changedFrames);
        engine::Color end = batter->color();
        EXPECT_NEAR(end.r, row.end.r, 1e-3f);
        EXPECT_NEAR(end.g, row.end.g, 1e-3f);
        EXPECT_NEAR(end.b, row.end.b, 1e-3f);
        // Alpha is held to a tighter tolerance because the darkening must not touch it; the last
        // row starts at 0.5 to show this.
        EXPECT_NEAR(end.a, row.end.a, 1e-6f);
    }
    // After 260 held frames over the four rows the budget is still whole: darkening goes by time
    // held, mixing by movement.
    EXPECT_FLOAT_EQ(cooking->mixDough()->budgetLeft(), 3.0f) << "held still: nothing stirred";
}

// Starts straight in the decorating scene, places one sweet and ends by the button, then tries to
// go on playing to show that the ending happens once and locks the sweets.
TEST(Cupcakes, EndButtonShownByTheFirstSweetEndsTheRecipeOnce) {
    Kitchen k;
    auto& cook = *k.cook;
    k.parent()->ChooseScene(KIV::SceneNumber::_3);
    auto* deco = k.decorating();
    cook.Step();
    EXPECT_FALSE(deco->endCanvasGO->activeSelf()) << "hidden until the first sweet";
    ASSERT_TRUE(cook.Drag("Decorating/Star", k.At("Decorating/Cupcake2")));
    ASSERT_TRUE(deco->endCanvasGO->activeSelf());
    // A placed sweet can be moved again; it does not count twice.
    cook.StepSeconds(0.2f);
    ASSERT_TRUE(cook.Drag("Decorating/Star", k.At("Decorating/Cupcake3")));
    EXPECT_NEAR(k.At("Decorating/Star").x, k.At("Decorating/Cupcake3").x, 0.05f);
    // Eight sweets less the Star, which was dragged twice but is taken off the list once.
    EXPECT_EQ(deco->decoratingFood.size(), 7u);
    cook.StepSeconds(0.5f);
    ASSERT_TRUE(cook::PressWhenClickable(k.world, deco->endButton));
    ASSERT_TRUE(cook.RunUntilEnd());
    EXPECT_EQ(cook.end, "video Cupcakes, key Cupcakes, pop-up");
    EXPECT_FALSE(deco->endCanvasGO->activeSelf());
    EXPECT_EQ(deco->decoratingFood.size(), 7u) << "ended with the sweets placed so far";
    // No further drag: the sweets stay where they are, and the recipe does not end again.
    engine::Vector3 heart = k.At("Decorating/Heart");
    // Dragged through the world and not through the script, as here the drag is expected to have
    // no effect.
    k.world.DragWorld(heart, k.At("Decorating/Cupcake1"), 10);
    // Leaves time for a second ending to show itself, which the phrase count below would catch.
    cook.StepSeconds(1.5f);
    EXPECT_NEAR(k.At("Decorating/Heart").x, heart.x, 1e-4f);
    EXPECT_EQ(std::count(cook.phrases.begin(), cook.phrases.end(), KIV::Enum::Name(PName::LooksYummyLetsEatCupcakes)),
              1);
    EXPECT_EQ(k.world.errorCount(), 0u) << k.world.errors().front();
}

// Starts in the baking scene and times the switch from the tap on start. The switch does not wait
// for the count-down, so the timer must still run when the fade begins and be finished and closed
// once decorating is open.
TEST(Cupcakes, SwitchComesTwoSecondsAfterTheStartTapAndTheCountDownEndsBehindIt) {
    Kitchen k;
    auto& cook = *k.cook;
    auto* parent = k.parent();
    parent->ChooseScene(KIV::SceneNumber::_2);
    auto* baking = k.baking();
    ASSERT_TRUE(cook.Tap("Baking/BatterBowl"));
    ASSERT_TRUE(cook.Tap("Baking/Tray"));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(cook.Tap("Baking/KitchenTimer/Plus"));
    // Armed only after the tray, the timer's opening and its phrase had their time.
    EXPECT_EQ(baking->timer.textLeftL->color().g, 1.0f) << "40:00 in green";
    ASSERT_TRUE(cook.Tap("Baking/KitchenTimer/Start"));
    // Time has moved on by a frame when Tap returns, so the last frame is taken off to get the
    // moment of the tap.
    double tapped = engine::Time::time() - engine::Time::deltaTime();
    ASSERT_TRUE(cook.RunUntil([&] { return parent->isInTransition(); }, 5.0f));
    EXPECT_NEAR(engine::Time::time() - tapped, 2.0, 0.05);
    // Together with the zero checked after the fade, this shows that the count-down ends while the
    // scene is being switched.
    EXPECT_GT(baking->timer.currentTime, 0) << "the count-down still runs";
    // Asked again while the fader moves: no second switch, but the banner is shown again.
    parent->SwitchScene3();
    // The first show comes from the switch itself, the second from the repeated call. There is no
    // hide, unlike in the full play, because this test jumped into the baking scene.
    EXPECT_EQ(banner, (std::vector<std::string>{"show", "show"}));
    // Long enough for both the fade and the rest of the count-down to finish before the final
    // state is read.
    cook.StepSeconds(3.0f);
    EXPECT_EQ(parent->currentScene(), KIV::SceneNumber::_3);
    EXPECT_FALSE(baking->gameObject()->activeInHierarchy());
    EXPECT_EQ(baking->timer.currentTime, 0);
    EXPECT_EQ(baking->timer.Renderers().front()->sortingLayerName(), "Default") << "closed behind the fade";
    EXPECT_EQ(k.world.errorCount(), 0u) << k.world.errors().front();
}

}  // namespace
