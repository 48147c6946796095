// The cake, on the shipped scene "CookingCake": cooked through its real input
// from the first egg to the video, replayed unattended to the video page, and
// the corners of its decorating and batter steps.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/Phrazes.h"
#include "core/AdsBridge.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "gameplay/BufferController.h"
#include "gameplay/GameAudioSeam.h"
#include "recipes/cake/CakeParentController.h"
#include "tests/recipes/CookScript.h"
#include "tests/recipes/RecipeWorld.h"

namespace {

using KIV::PName;
using namespace KIV::Recipes;

std::vector<std::string> banners;

struct BannerLog {
    BannerLog() {
        banners.clear();
        KIV::ADS::AdsBridge::Functions f;
        f.showSmallBanner = [] { banners.push_back("show"); };
        f.hideSmallBanner = [] { banners.push_back("hide"); };
        KIV::ADS::AdsBridge::Install(f);
    }
    ~BannerLog() { KIV::ADS::AdsBridge::Uninstall(); }
};

// The shipped assets only: the replay fixture's own "CookingCake" must not shadow the scene.
engine::WorldOptions ShippedWorld() {
    engine::WorldOptions o;
    o.assetRoots = {KIV_TEST_ASSET_DIR};
    return o;
}

const std::initializer_list<PName> kPhrases{
    PName::OneEgg, PName::More, PName::AddSugar, PName::LetsMixItUpCake, PName::LetsPutTheFlourThroughASieve,
    PName::ShakeIt, PName::FillTheBakingCupsWithDoughCake, PName::PutItInTheOvenCake, PName::SetTimerOn30Minutes,
    PName::LetsWait, PName::MoreCupcakes, PName::TooMany, PName::LetsDecorateOurCake,
    PName::LetsPaintSomethingBeautiful, PName::AddMoreDecorations, PName::WhatAWonderfulCakeLetsTryIt};

std::vector<std::string> Names(std::initializer_list<PName> names) {
    std::vector<std::string> out;
    for (auto n : names) out.push_back(KIV::Enum::Name(n));
    return out;
}

// A world on the shipped scene, live or as a replay, with both overlays placed
// as the start scene places them.
struct Cake {
    explicit Cake(bool replay = false) {
        if (!cook::Overlay()) engine::Instantiate(engine::Resources::Load<engine::Prefab>("YouTubeUI"));
        if (!cook::Popup()) engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
        if (replay) KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, true);
        loaded = world.LoadScene("CookingCake");
        parent = CakeParentController::Instance();
        if (parent) {
            dough = parent->dough.get();
            baking = parent->baking.get();
            decorating = parent->decorating.get();
        }
    }
    engine::TestWorld world{ShippedWorld()};
    recipe_test::Clips clips{kPhrases};
    BannerLog bannerLog;
    cook::CookScript cook{world};
    bool loaded = false;
    CakeParentController* parent = nullptr;
    CakeDoughController* dough = nullptr;
    CakeBakingController* baking = nullptr;
    CakeDecoratingController* decorating = nullptr;

    // Waits for the arming, lets the phrase of the step before be said, then taps.
    bool TapSettled(const char* path) {
        if (!WaitArmed(path)) {
            ADD_FAILURE() << "never armed: " << path;
            return false;
        }
        cook.StepSeconds(0.25f);
        return cook.TapNow(path);
    }
    bool WaitArmed(const char* path) {
        return cook.RunUntil([this, path] {
            auto* go = engine::GameObject::Find(path);
            auto* c = go ? go->GetComponent<engine::Collider2D>() : nullptr;
            return c && c->isActiveAndEnabled() && cook::CookScript::Accepted(c);
        });
    }
    void TapAt(engine::Vector3 at) {
        world.TapWorld(at);
        cook.Step();
        cook.Step();
    }
    std::size_t Drops() const { return decorating->creamLiquid.instances.size(); }
};

TEST(CakeRecipe, CookedByTapsAndDragsToItsVideo) {
    Cake c;
    ASSERT_TRUE(c.loaded);
    ASSERT_NE(c.parent, nullptr);
    auto& cook = c.cook;

    for (const char* step : {"Batter/Egg1", "Batter/Egg2", "Batter/SugarJar", "Batter/Mixer", "Batter/FlourPack"})
        ASSERT_TRUE(c.TapSettled(step)) << step;

    // The sieve in two strokes: let go halfway, it is back at once, its flour stops, the heap stays smaller.
    auto* body = engine::GameObject::Find("Batter/Sieve/Body")->transform();
    ASSERT_TRUE(c.WaitArmed("Batter/Sieve/Body"));
    cook.StepSeconds(0.25f);
    engine::Vector3 home = body->position();
    ASSERT_TRUE(cook.Stir("Batter/Sieve/Body", 3));
    float left = c.dough->_sieveDragDeltaLeft;
    EXPECT_GT(left, 0.5f);
    EXPECT_LT(left, 2.5f);
    EXPECT_NEAR(body->position().x, home.x, 1e-4f);
    EXPECT_NEAR(body->position().y, home.y, 1e-4f);
    auto* dust = engine::GameObject::Find("Batter/Sieve/Body/FlourDust")->GetComponent<engine::ParticleSystem>();
    EXPECT_FALSE(dust->isPlaying());
    auto* heap = c.dough->sieveFlourTransform.get();
    EXPECT_NEAR(heap->localScale().x, 1.075105f * left / 3.0f, 1e-4f);
    EXPECT_NEAR(heap->localPosition().y, 0.11f * left / 3.0f + 0.1f, 1e-4f);
    EXPECT_NEAR(c.dough->bowlFlourAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f - left / 3.0f, 0.05f);
    cook.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(c.dough->_sieveDragDeltaLeft, left) << "nothing is spent while the sieve rests";
    ASSERT_TRUE(cook.Stir("Batter/Sieve/Body", 5));
    EXPECT_LE(c.dough->_sieveDragDeltaLeft, 0.0f);

    ASSERT_TRUE(c.WaitArmed("Batter/Spoon"));
    ASSERT_TRUE(cook.Stir("Batter/Spoon", 7));
    EXPECT_LE(c.dough->_dragStirDoughDistanceLeft, 0.0f);
    EXPECT_EQ(banners, (std::vector<std::string>{"hide"}));

    ASSERT_TRUE(c.TapSettled("Baking/BatterBowl"));
    ASSERT_TRUE(c.TapSettled("Baking/CakeTin"));
    // To 4 and back to 3, then start.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(cook.Tap("Baking/KitchenTimer/Plus"));
    ASSERT_TRUE(cook.Tap("Baking/KitchenTimer/Minus"));
    EXPECT_EQ(c.baking->timer.currentTime, 3);
    EXPECT_EQ(c.baking->timer.textLeftL->text(), "3");
    ASSERT_TRUE(cook.Tap("Baking/KitchenTimer/Start"));

    // Cream: taps inside 0.2 s of the last drop drop nothing; the syringe sits on the last drop.
    ASSERT_TRUE(c.WaitArmed("Decorating/Cake/CreamArea"));
    EXPECT_EQ(banners, (std::vector<std::string>{"hide", "show"}));
    c.TapAt({-1.5f, -1.4f, 0});
    c.TapAt({-0.5f, -1.4f, 0});
    EXPECT_EQ(c.Drops(), 1u) << "a second drop within 0.2 s";
    cook.StepSeconds(0.25f);
    c.TapAt({0.5f, -1.2f, 0});
    cook.StepSeconds(0.25f);
    c.TapAt({1.5f, -1.6f, 0});
    EXPECT_EQ(c.Drops(), 3u);
    auto* cream = c.decorating->syringeCreamTransform.get();
    EXPECT_NEAR(cream->position().x, 1.5f, 1e-3f);
    EXPECT_NEAR(cream->position().y, -1.6f, 1e-3f);
    ASSERT_TRUE(cook::PressWhenClickable(c.world, c.decorating->endButton));

    // Roses: every tap on the cake adds one; the end button is back from the first.
    ASSERT_TRUE(c.WaitArmed("Decorating/Cake"));
    EXPECT_FALSE(c.decorating->endCanvasGO->activeSelf());
    for (float x : {-1.2f, 0.0f, 1.2f}) c.TapAt({x, -1.0f, 0});
    EXPECT_EQ(c.decorating->roses.size(), 3u);
    EXPECT_TRUE(c.decorating->endCanvasGO->activeSelf());
    cook.StepSeconds(1.1f);
    ASSERT_TRUE(cook::PressWhenClickable(c.world, c.decorating->endButton));

    // Sweets: one dropped off the cake flies back and still counts; the last ends the recipe.
    const char* sweets[] = {"Candy", "Star", "Heart", "Berry", "Choco", "Mint"};
    for (const char* name : sweets) {
        std::string path = std::string("Decorating/Sweets/") + name;
        auto* t = engine::GameObject::Find(path)->transform();
        engine::Vector3 start = t->position();
        ASSERT_TRUE(c.WaitArmed(path.c_str())) << name;
        bool off = std::string(name) == "Heart";
        engine::Vector3 to = off ? engine::Vector3{-4.0f, 2.5f, 0} : engine::Vector3{start.x * 0.2f, -1.4f, 0};
        ASSERT_TRUE(cook.Drag(path, to));
        if (off) {
            cook.StepSeconds(0.6f);
            EXPECT_NEAR(t->position().x, start.x, 1e-3f) << "back to its place";
        } else {
            EXPECT_NEAR(t->position().x, to.x, 0.05f) << "stays on the cake";
        }
    }
    EXPECT_TRUE(c.decorating->decoratingFood.empty());
    ASSERT_TRUE(cook.RunUntilEnd());
    EXPECT_EQ(cook.end, "video Cake, key Cake, pop-up");
    EXPECT_EQ(cook.phrases,
              Names({PName::OneEgg, PName::More, PName::AddSugar, PName::More, PName::LetsMixItUpCake,
                     PName::LetsPutTheFlourThroughASieve, PName::ShakeIt, PName::LetsMixItUpCake,
                     PName::FillTheBakingCupsWithDoughCake, PName::PutItInTheOvenCake, PName::SetTimerOn30Minutes,
                     PName::MoreCupcakes, PName::MoreCupcakes, PName::TooMany, PName::LetsWait,
                     PName::LetsDecorateOurCake, PName::LetsPaintSomethingBeautiful,
                     PName::LetsPaintSomethingBeautiful, PName::AddMoreDecorations, PName::AddMoreDecorations,
                     PName::WhatAWonderfulCakeLetsTryIt}));
    EXPECT_EQ(banners, (std::vector<std::string>{"hide", "show"}));
    EXPECT_EQ(c.world.errorCount(), 0u) << c.world.errors().front();
}

TEST(CakeRecipe, ReplaysUnattendedToTheVideoPage) {
    Cake c(true);
    ASSERT_TRUE(c.loaded);
    ASSERT_TRUE(c.parent && c.parent->isSimulated());
    auto& cook = c.cook;
    // Saying a phrase lasts what the phrase table says it lasts, as in the game.
    auto heard = KIV::GameAudioSeam::playPhrase;
    KIV::GameAudioSeam::playPhrase = [heard](int p, float fade, bool loop) {
        heard(p, fade, loop);
        return KIV::Phrazes::Length(static_cast<PName>(p));
    };
    cook.Step();
    ASSERT_EQ(c.parent->simulatableActions().size(), 33u);
    const auto& script = c.parent->simulatableActions();

    double entry26 = -1, entry32 = -1, creamDone = -1;
    int paints = 0;
    std::size_t said = 0;
    while (cook.end.empty() && engine::Time::unscaledTime() < 120.0) {
        int index = c.parent->currentSimulatingIndex();
        cook.Step();
        int now = c.parent->currentSimulatingIndex();
        if (now != index && now == 25) entry26 = engine::Time::time();
        if (now != index && now == 31) entry32 = engine::Time::time();
        for (; said < cook.phrases.size(); ++said)
            if (cook.phrases[said] == KIV::Enum::Name(PName::LetsPaintSomethingBeautiful) && ++paints == 2)
                creamDone = engine::Time::time();
    }
    EXPECT_EQ(cook.end, "scene YouTubeVideoPage");
    EXPECT_EQ(cook.armings, 0) << "nothing is armed in a replay";
    EXPECT_EQ(banners, (std::vector<std::string>{"hide", "show"}));

    // The cream: one drop per marker, 0.5 s apart, then the rose syringe (its second "paint").
    std::size_t markers = c.decorating->drawCreamSyringePositions.size();
    EXPECT_LE(markers, 6u);
    EXPECT_EQ(c.Drops(), markers);
    ASSERT_GE(entry26, 0.0);
    // (A routine's wait ends on the frame after its time: up to a frame late per drop.)
    EXPECT_GE(creamDone - entry26, 0.5 * markers - 1e-3);
    EXPECT_LE(creamDone - entry26, 0.5 * markers + markers / 60.0 + 0.02);
    // The roses: one per marker of the path.
    EXPECT_EQ(c.decorating->roses.size(), c.decorating->drawRosesSyringePositions.size());
    // The end comes 0.1 s after entry 32's duration.
    ASSERT_GE(entry32, 0.0);
    EXPECT_NEAR(engine::Time::time() - entry32, script[31]->duration() + 0.1, 0.04);
    EXPECT_EQ(c.world.errorCount(), 0u) << c.world.errors().front();
}

// The end button at the very start of the cream phase: straight to the roses, no cream.
TEST(CakeRecipe, EndButtonWithNoCreamGoesToTheRoses) {
    Cake c;
    ASSERT_TRUE(c.loaded);
    c.cook.Step();
    c.parent->SwitchScene3();
    ASSERT_TRUE(c.WaitArmed("Decorating/Cake/CreamArea"));
    c.cook.StepSeconds(0.1f);  // the button's canvas is laid out on its first frame
    ASSERT_TRUE(cook::PressWhenClickable(c.world, c.decorating->endButton));
    EXPECT_EQ(c.Drops(), 0u);
    EXPECT_TRUE(c.WaitArmed("Decorating/Cake"));
    EXPECT_FALSE(c.decorating->touchRoseTube) << "the rose syringe's touch is gone with the cream phase";
    c.TapAt({0.0f, -1.0f, 0});
    EXPECT_EQ(c.decorating->roses.size(), 1u);
}

// The rose syringe's touch ends the cream phase only once some cream is on the cake.
TEST(CakeRecipe, RoseSyringeTouchEndsTheCreamOnceThereIsCream) {
    Cake c;
    ASSERT_TRUE(c.loaded);
    c.cook.Step();
    c.parent->SwitchScene3();
    ASSERT_TRUE(c.WaitArmed("Decorating/Cake/CreamArea"));
    auto* syringe = c.decorating->syringeRoseCollider.get();
    c.TapAt(syringe->bounds().center);
    EXPECT_TRUE(c.decorating->touchRoseTube) << "no cream yet: still piping";
    EXPECT_TRUE(cook::CookScript::Accepted(c.decorating->creamLiquid.touchCollider.get()));
    c.TapAt({0.0f, -1.4f, 0});
    ASSERT_EQ(c.Drops(), 1u);
    c.TapAt(syringe->bounds().center);
    EXPECT_FALSE(c.decorating->touchRoseTube);
    EXPECT_TRUE(c.WaitArmed("Decorating/Cake"));
    EXPECT_EQ(c.world.errorCount(), 0u) << c.world.errors().front();
}

// A switch asked while another runs switches nothing, yet its banner call is made.
TEST(CakeRecipe, SwitchDuringAnotherStillCallsItsBanner) {
    Cake c;
    ASSERT_TRUE(c.loaded);
    c.cook.Step();
    c.parent->SwitchScene3();
    c.cook.StepSeconds(0.5f);
    c.parent->SwitchScene2();
    c.cook.StepSeconds(2.5f);
    EXPECT_EQ(banners, (std::vector<std::string>{"show", "hide"}));
    EXPECT_TRUE(engine::GameObject::Find("Decorating"));
    EXPECT_FALSE(engine::GameObject::Find("Baking")) << "the second switch is dropped";
}

// A shadow child missing from an egg is an error line; the egg still pours and the next egg is armed.
TEST(CakeRecipe, MissingEggShadowIsLoggedAndTheStepGoesOn) {
    Cake c;
    ASSERT_TRUE(c.loaded);
    engine::Destroy(engine::GameObject::Find("Batter/Egg1/яйцотень"));
    ASSERT_TRUE(c.TapSettled("Batter/Egg1"));
    EXPECT_TRUE(c.TapSettled("Batter/Egg2"));
    c.cook.StepSeconds(2.0f);
    ASSERT_GE(c.world.errorCount(), 1u);
    EXPECT_NE(c.world.errors().front().find("яйцотень"), std::string::npos) << c.world.errors().front();
    EXPECT_EQ(c.cook.phrases, Names({PName::OneEgg, PName::More, PName::AddSugar}));
}

}  // namespace
