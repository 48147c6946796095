// The omelette, on the shipped scene: cooked by four taps through the real
// input (first completion publishes the video, a later one leads to the
// kitchen), and replayed unattended with its ketchup drops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "audio/FXName.h"
#include "core/Utils.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/BufferController.h"
#include "recipes/RecipeScript.h"
#include "recipes/omelette/CookingOmeletteController.h"
#include "tests/recipes/CookScript.h"
#include "tests/recipes/RecipeWorld.h"

using KIV::FXName;
using KIV::PName;
using KIV::Recipes::CookingOmeletteController;
using KIV::Recipes::CookingOmeletteState;

namespace {

constexpr PName kPhrases[] = {PName::SecretDishIsEggs, PName::PourSomeOil, PName::CrackTheEgg,
                              PName::PinchOfSalt,      PName::DoneTakeIt,  PName::SomeKetchupAndReady};

// The shipped scene between the replay fixture's stand-in kitchen and video page.
engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/recipes/omelette_world",
                    std::string(KIV_TEST_FIXTURE_DIR) + "/gameplay/replay", KIV_TEST_ASSET_DIR};
    return o;
}

std::vector<std::string> Names(std::initializer_list<PName> names) {
    std::vector<std::string> out;
    for (auto n : names) out.push_back(KIV::Enum::Name(n));
    return out;
}

engine::GameObject* Find(const std::string& path) {
    auto* go = engine::GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
}

struct Kitchen {
    engine::TestWorld world{Options()};
    recipe_test::Clips clips{{kPhrases[0], kPhrases[1], kPhrases[2], kPhrases[3], kPhrases[4], kPhrases[5]}};

    Kitchen() {
        engine::Instantiate(engine::Resources::Load<engine::Prefab>("YouTubeUI"));
        engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
    }
    // Loads the shipped scene (a replay when asked); answers its controller.
    CookingOmeletteController* Load(bool replay = false) {
        if (replay) KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, true);
        EXPECT_TRUE(world.LoadScene("CookingOmelette"));
        return CookingOmeletteController::Instance();
    }
};

void CookAll(cook::CookScript& cook) {
    for (const char* step : {"OIL", "EGG", "SALT", "PAN"}) ASSERT_TRUE(cook.Tap(step)) << step;
    ASSERT_TRUE(cook.RunUntilEnd());
}

TEST(Omelette, FourTapsToThePlateThenTheVideoAndLaterTheKitchen) {
    Kitchen k;
    cook::CookScript cook(k.world);
    auto* c = k.Load();
    ASSERT_NE(c, nullptr);
    ASSERT_FALSE(c->isSimulated());
    cook.WatchStates(*c);
    auto* dad = Find("DAD");
    auto* omelette = engine::GameObject::Find("PLATE")->transform()->Find("Omelette")->gameObject();
    float dadX = dad->transform()->position().x;
    EXPECT_FALSE(omelette->activeSelf());
    EXPECT_FLOAT_EQ(omelette->transform()->localScale().x, 0.5f);

    for (const char* step : {"OIL", "EGG", "SALT"}) ASSERT_TRUE(cook.Tap(step)) << step;
    // The salt's fade has shown the fried egg before the pan is armed.
    ASSERT_TRUE(cook.RunUntilArmed());
    auto* eggInPan = Find("PAN/прп");
    EXPECT_FLOAT_EQ(eggInPan->GetComponent<engine::SpriteRenderer>()->color().a, 1.0f);
    ASSERT_TRUE(cook.Tap("PAN"));
    ASSERT_TRUE(cook.RunUntil([c] { return c->State() == CookingOmeletteState::DrawSauce; }));
    double plateAt = engine::Time::time();
    cook.StepSeconds(1.05f);

    // The close-up: camera at 0.7 on the plate, the father stepped aside, the omelette grown.
    auto* cam = engine::Camera::main();
    engine::Vector3 at = omelette->transform()->position();
    EXPECT_NEAR(cam->orthographicSize(), 0.7f, 1e-4f);
    EXPECT_NEAR(cam->transform()->position().x, at.x, 1e-4f);
    EXPECT_NEAR(cam->transform()->position().y, at.y, 1e-4f);
    EXPECT_FLOAT_EQ(cam->transform()->position().z, -10.0f);
    EXPECT_NEAR(dad->transform()->position().x, dadX + 4.0f, 1e-4f);
    EXPECT_NEAR(omelette->transform()->localScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(omelette->activeSelf());
    EXPECT_FALSE(eggInPan->activeSelf());
    EXPECT_TRUE(engine::GameObject::Find("EndOmeletteCanvas")) << "the end overlay stays in live play";

    ASSERT_TRUE(cook.RunUntilEnd());
    EXPECT_EQ(cook.end, "video Eggs, key Eggs, pop-up");
    EXPECT_EQ(cook.states, (std::vector<int>{0, 1, 2, 3, 4}));
    // The end waits the ketchup phrase (1 s + 0.1 s) after the camera's 1 s move.
    EXPECT_NEAR(engine::Time::time() - plateAt, 2.1, 2.0 / 60.0);
    auto said = std::find(cook.log.begin(), cook.log.end(), "say SomeKetchupAndReady");
    ASSERT_NE(said, cook.log.end());
    EXPECT_EQ(cook.log.back(), "end video Eggs, key Eggs, pop-up");
    EXPECT_EQ(cook.armings, 4);
    EXPECT_EQ(cook.speechStops, 3) << "oil, egg and salt stop the speech; the pan does not";
    EXPECT_EQ(c->liquid.instances.size(), 0u) << "the ketchup is for the replay only";
    EXPECT_EQ(k.world.errorCount(), 0u) << ::testing::PrintToString(k.world.errors());

    // The video is open now: the same recipe ends in the kitchen.
    cook::CookScript again(k.world);
    c = k.Load();
    ASSERT_NE(c, nullptr);
    CookAll(again);
    EXPECT_EQ(again.end, "scene RecipeSelection");
}

// Tapping the oil while the intro plays cuts it and drops the oil phrase; the egg phrase still follows.
TEST(Omelette, TheOilTappedDuringTheIntroDropsTheOilPhrase) {
    struct Row {
        const char* name;
        float waitBeforeOil;
        std::vector<std::string> phrases;
    };
    const Row rows[] = {
        {"at once", 0.0f, Names({PName::SecretDishIsEggs, PName::CrackTheEgg})},
        {"after the intro", 3.0f, Names({PName::SecretDishIsEggs, PName::PourSomeOil, PName::CrackTheEgg})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Kitchen k;
        cook::CookScript cook(k.world);
        auto* c = k.Load();
        ASSERT_NE(c, nullptr);
        cook.Step();
        EXPECT_EQ(cook.phrases, Names({PName::SecretDishIsEggs})) << "the oil is armed during the intro";
        ASSERT_TRUE(cook::CookScript::Accepted(Find("OIL")->GetComponent<engine::Collider2D>()));
        cook.StepSeconds(row.waitBeforeOil);
        int stops = cook.speechStops;
        ASSERT_TRUE(cook.Tap("OIL"));
        EXPECT_EQ(cook.speechStops - stops, 1);
        ASSERT_TRUE(cook.RunUntil([c] { return c->State() == CookingOmeletteState::TakeEgg; }));
        cook.StepSeconds(3.0f);
        EXPECT_EQ(cook.phrases, row.phrases);
        EXPECT_TRUE(cook::CookScript::Accepted(Find("EGG")->GetComponent<engine::Collider2D>()));
    }
}

// A second tap on the step's object while the step runs does nothing: the step goes on where it was.
TEST(Omelette, ASecondTapDuringAStepDoesNothing) {
    Kitchen k;
    cook::CookScript cook(k.world);
    auto* c = k.Load();
    ASSERT_NE(c, nullptr);
    cook.WatchStates(*c);
    struct Row {
        const char* object;
        engine::Animator* animator;
    };
    const Row rows[] = {{"OIL", c->_oilBottleAnimator.get()},
                        {"EGG", c->_eggAnimator.get()},
                        {"SALT", c->_saltAnimator.get()},
                        {"PAN", c->_panAnimator.get()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.object);
        ASSERT_NE(row.animator, nullptr);
        ASSERT_TRUE(cook.Tap(row.object));
        cook.StepSeconds(0.5f);
        auto before = row.animator->GetCurrentAnimatorStateInfo(0);
        int stops = cook.speechStops;
        std::size_t states = cook.states.size(), said = cook.phrases.size();
        ASSERT_TRUE(cook.TapNow(row.object));
        auto after = row.animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(after.name, before.name);
        EXPECT_GT(after.normalizedTime, before.normalizedTime) << "the clip was not started again";
        EXPECT_EQ(cook.speechStops, stops);
        EXPECT_EQ(cook.states.size(), states);
        EXPECT_EQ(cook.phrases.size(), said);
    }
    ASSERT_TRUE(cook.RunUntilEnd());
    EXPECT_EQ(cook.states, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(cook.end, "video Eggs, key Eggs, pop-up");
}

// The sounds of each step, timed from its tap; a salt clip shorter than 1.8 s gives its sound at the next frame.
TEST(Omelette, StepSoundsComeAtTheirTimes) {
    struct Row {
        const char* name;
        const char* saltController;  // none: the shipped clip (2.5 s)
        float saltSoundAt;
    };
    const Row rows[] = {{"shipped salt clip", nullptr, 0.35f}, {"salt clip of 1 s", "Omelette/ShortSalt", 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Kitchen k;
        cook::CookScript cook(k.world);
        auto* c = k.Load();
        ASSERT_NE(c, nullptr);
        if (row.saltController)
            c->_saltAnimator->SetController(engine::Resources::Load<engine::AnimatorController>(row.saltController));
        double tapAt = 0;
        std::vector<std::string> fx;
        struct Restore {
            decltype(KIV::GameAudioSeam::playEffect) play = KIV::GameAudioSeam::playEffect;
            decltype(KIV::GameAudioSeam::stopEffect) stop = KIV::GameAudioSeam::stopEffect;
            ~Restore() {
                KIV::GameAudioSeam::playEffect = play;
                KIV::GameAudioSeam::stopEffect = stop;
            }
        } restore;
        KIV::GameAudioSeam::playEffect = [&](int effect, float fade, bool loop) {
            char line[96];
            std::snprintf(line, sizeof line, "%s %.2f fade %.0f%s", KIV::Enum::Name(static_cast<FXName>(effect)).c_str(),
                          engine::Time::time() - tapAt, fade, loop ? " loop" : "");
            fx.push_back(line);
        };
        KIV::GameAudioSeam::stopEffect = [&](int effect, float fade) {
            char line[96];
            std::snprintf(line, sizeof line, "stop %s %.2f fade %.0f",
                          KIV::Enum::Name(static_cast<FXName>(effect)).c_str(), engine::Time::time() - tapAt, fade);
            fx.push_back(line);
        };
        for (const char* step : {"OIL", "EGG", "SALT", "PAN"}) {
            ASSERT_TRUE(cook.RunUntil([step] {
                return cook::CookScript::Accepted(engine::GameObject::Find(step)->GetComponent<engine::Collider2D>());
            }));
            tapAt = engine::Time::time() + engine::Time::deltaTime();
            ASSERT_TRUE(cook.TapNow(step));
        }
        ASSERT_TRUE(cook.RunUntilEnd());
        // Times are rounded to the frames (1/60 s) of the tap and of the timer.
        auto near = [](const std::string& line, const std::string& name, float at) {
            if (line.rfind(name + " ", 0) != 0) return false;
            float t = std::stof(line.substr(name.size() + 1));
            return std::fabs(t - at) <= 2.5f / 60.0f;
        };
        ASSERT_EQ(fx.size(), 7u) << ::testing::PrintToString(fx);
        EXPECT_TRUE(near(fx[0], "pour_oil", 1.2f)) << fx[0];
        EXPECT_TRUE(near(fx[1], "cracking_egg_1", 1.3f)) << fx[1];
        EXPECT_TRUE(near(fx[2], "pour_yolk", 2.1f)) << fx[2];
        EXPECT_TRUE(near(fx[3], "frying", 2.1f) && fx[3].ends_with("fade 1 loop")) << fx[3];
        EXPECT_TRUE(near(fx[4], "pin_of_salt", row.saltSoundAt) && fx[4].ends_with("fade 0")) << fx[4];
        EXPECT_TRUE(near(fx[5], "stop frying", 0.0f) && fx[5].ends_with("fade 1")) << fx[5];
        EXPECT_TRUE(near(fx[6], "pour_yolk", 2.0f)) << fx[6];
    }
}

TEST(Omelette, ReplaysUnattendedWithTheKetchupToTheVideoPage) {
    Kitchen k;
    cook::CookScript cook(k.world);
    auto* c = k.Load(true);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->isSimulated());
    cook.WatchStates(*c);
    // Intro, the four steps (their phrases plus 5, 5, 6, 5 s) and four drops of 1 s, with 1 s phrases.
    EXPECT_FLOAT_EQ(c->sceneDuration(), 2.0f + 6.0f + 6.0f + 7.0f + 6.0f + 4.0f);
    cook.Step();
    ASSERT_TRUE(cook::Overlay()->IsEnabled());
    EXPECT_FLOAT_EQ(cook::Overlay()->overallDuration(), c->sceneDuration());

    std::vector<double> dropTimes;
    using DropEvent = decltype(c->liquid.OnDrop);
    c->liquid.OnDrop.Subscribe(
        DropEvent::HandlerType(&dropTimes, [&](engine::Vector2) { dropTimes.push_back(engine::Time::time()); }));
    ASSERT_TRUE(cook.Replay());
    EXPECT_EQ(cook.end, "scene YouTubeVideoPage");
    // The ketchup's end (1 s after the fourth drop) starts the switch, before the plate's own end.
    ASSERT_EQ(dropTimes.size(), 4u);
    EXPECT_NEAR(engine::Time::time() - dropTimes.back(), 1.0, 2.0 / 60.0);
    EXPECT_EQ(cook.armings, 0) << "nothing is armed in a replay";
    EXPECT_EQ(cook.states, (std::vector<int>{0, 1, 2, 3, 4}));
    // Four drops, near the plate's touch collider, when the switch starts; the end overlay is gone.
    auto& drops = c->liquid.instances;
    ASSERT_EQ(drops.size(), 4u);
    engine::Vector3 target = c->liquid.touchCollider->transform()->position();
    for (auto& drop : drops) {
        ASSERT_TRUE(drop);
        engine::Vector3 p = drop->transform()->position();
        EXPECT_LE(std::fabs(p.x - target.x), 0.15f + 1e-5f);
        EXPECT_LE(std::fabs(p.y - target.y), 0.1f + 1e-5f);
        auto* sprite = drop->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>();
        EXPECT_EQ(sprite->color(), (engine::Color{1, 0, 0, 1}));
        EXPECT_EQ(sprite->sortingOrder(), 10);
    }
    EXPECT_FALSE(c->_endOmeletteCanvas->activeSelf());

    // The plate's own end comes while the switch runs: refused, one switch only.
    std::set<const void*> switches;
    int pageLoads = 0;
    engine::SceneManager::sceneLoaded().Add(
        [&](engine::Scene s, engine::LoadSceneMode) { pageLoads += s.name() == "YouTubeVideoPage"; });
    ASSERT_TRUE(cook.RunUntil([&] {
        if (auto h = KIV::SceneManagement::SceneLoaderBase::GetTransitionHandler()) switches.insert(h.get());
        return cook::Current() == KIV::Scenes::YouTubeVideoPage && cook::Idle();
    }));
    EXPECT_EQ(switches.size(), 1u);
    EXPECT_EQ(pageLoads, 1);
    auto errors = k.world.errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("There is still a transition to the scene"), std::string::npos) << errors[0];
}

// The replay gives each step its phrase plus 5 or 6 s and waits for the pan: longer or shorter clips put
// the states out of order or let the plate end the video before the ketchup.
TEST(Omelette, ShippedClipLengthsFitTheReplay) {
    Kitchen k;
    auto* c = k.Load();
    ASSERT_NE(c, nullptr);
    auto len = [](const engine::Ref<engine::Animator>& a, const char* state) {
        return KIV::Utils::GetClipLength(a.get(), state);
    };
    float oil = len(c->_oilBottleAnimator, "masloksckovorode") + len(c->_oilItselfAnimator, "oilkapliscovoroda") +
                len(c->_oilBottleAnimator, "oilscovorodanazad");
    struct Row {
        const char* what;
        float length, min, max;
    };
    const Row rows[] = {
        {"the oil's three clips", oil, 0.1f, 4.5f},
        {"egsscovoroda", len(c->_eggAnimator, "egsscovoroda"), 2.5f, 4.5f},
        {"solscovoroda", len(c->_saltAnimator, "solscovoroda"), 2.0f, 3.5f},
        {"egstotarelka", len(c->_panAnimator, "egstotarelka"), 7.9f, 60.0f},
        {"egsscovorodavnutri", len(c->_eggOnPanAnimator, "egsscovorodavnutri"), 0.1f, 60.0f},
    };
    for (const Row& row : rows) {
        EXPECT_GE(row.length, row.min) << row.what;
        EXPECT_LE(row.length, row.max) << row.what;
    }
    EXPECT_EQ(k.world.errorCount(), 0u) << ::testing::PrintToString(k.world.errors());
}

// A step entry's length from its phrase: the clip the table gives, 0 for a phrase without one.
TEST(RecipeScript, ClipLengthIsThePhrasesClipOrZero) {
    engine::TestWorld world(Options());
    recipe_test::Clips clips({PName::PourSomeOil}, 2.5f);
    struct Row {
        PName phrase;
        float length;
    };
    const Row rows[] = {{PName::PourSomeOil, 2.5f}, {static_cast<PName>(100000), 0.0f}};
    for (const Row& row : rows) EXPECT_FLOAT_EQ(KIV::Recipes::RecipeScript::ClipLength(row.phrase), row.length);
}

}  // namespace
