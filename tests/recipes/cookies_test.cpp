// The cookies recipe on its shipped scene: cooked through taps only (dough and
// fridge, sheeter and oven, powdered sugar), replayed unattended as its video,
// and the places where the scene's timing matters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "audio/PName.h"
#include "core/AdsBridge.h"
#include "core/Enum.h"
#include "core/Utils.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "gameplay/BufferController.h"
#include "gameplay/GameAudioSeam.h"
#include "recipes/cookies/CookiesParentController.h"
#include "tests/recipes/CookScript.h"
#include "tests/recipes/RecipeWorld.h"

namespace {

using KIV::PName;
using KIV::SceneNumber;
using namespace KIV::Recipes;

std::vector<std::string> Names(std::initializer_list<PName> names) {
    std::vector<std::string> out;
    for (auto n : names) out.push_back(KIV::Enum::Name(n));
    return out;
}

constexpr std::initializer_list<PName> kPhrases = {PName::OneEgg,
                                                   PName::More,
                                                   PName::SomeSugar,
                                                   PName::LetsMixItUp,
                                                   PName::PutSomeButter,
                                                   PName::PinchOfSalt,
                                                   PName::SomeFlour,
                                                   PName::SpoonOfSoda,
                                                   PName::AddLemon,
                                                   PName::LetsMixTheDoughWithASpecial,
                                                   PName::LetsPutTheDoughInTheFridge,
                                                   PName::FirstlyOpenTheFridgeDoor,
                                                   PName::SetTheTimerOn5Minutes,
                                                   PName::LetsWait,
                                                   PName::TimeIsUpTakeTheDoughOff,
                                                   PName::PutTheDoughIntoTheSheeter,
                                                   PName::UseBakingCups,
                                                   PName::LetsPutTheCookiesOnTheBakingPan,
                                                   PName::LetsMakeSomeMoreCookies,
                                                   PName::PutTheBakingPanInTheOven,
                                                   PName::SetTimerOn40Min,
                                                   PName::SpreadTheCookiesWithPowderedSugar,
                                                   PName::TooMany,
                                                   PName::MoreCupcakes};

// The ads bridge takes plain functions: the banner positions asked for.
std::vector<std::string> bannerCalls;

// The shipped scene in a world of the shipped assets, with the two persistent
// overlays the start scene would have placed and the banner requests recorded.
// Saying a phrase answers 1 s; the script reads the build's voice clips (a clip
// of 1 s stands in for any the build lacks).
struct Cookies {
    engine::TestWorld world;
    recipe_test::Clips clips{kPhrases, 1.0f};
    std::unique_ptr<cook::CookScript> cook;

    explicit Cookies(bool replay = false) {
        bannerCalls.clear();
        KIV::ADS::AdsBridge::Functions f;
        f.setBannerPosition = [](KIV::ADS::BannerPosition p) { bannerCalls.push_back(KIV::Enum::Name(p)); };
        f.showSmallBanner = [] { bannerCalls.push_back("show"); };
        f.hideSmallBanner = [] { bannerCalls.push_back("hide"); };
        KIV::ADS::AdsBridge::Install(f);
        recipe_test::MakeCamera();
        engine::Instantiate(engine::Resources::Load<engine::Prefab>("YouTubeUI"));
        engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
        cook = std::make_unique<cook::CookScript>(world);
        Load(replay);
    }
    // (Re)loads the scene, live or as a replay; a table's rows reuse one world.
    void Load(bool replay) {
        bannerCalls.clear();
        if (replay) KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, true);
        EXPECT_TRUE(world.LoadScene("CookingCookies"));
    }
    ~Cookies() { KIV::ADS::AdsBridge::Uninstall(); }

    CookiesParentController* parent() const { return CookiesParentController::Instance(); }
    CookiesDoughController* dough() const { return parent()->dough.get(); }
    CookiesBakingController* baking() const { return parent()->baking.get(); }
    CookiesDecoratingController* decorating() const { return parent()->decorating.get(); }

    bool Tap(const std::string& path) { return cook->Tap(path); }
    // Waits until the timer has come forward (the child presses what it sees).
    bool WaitTimerOpen(KitchenTimer& timer) {
        return cook->RunUntil([&] {
            auto* body = timer.body();
            return body && body->gameObject()->activeInHierarchy() && body->localScale().x > 0.279f;
        });
    }
    // Plus one press past the needed value, minus back, start.
    void SetTimer(KitchenTimer& timer, const std::string& path, const std::string& display) {
        ASSERT_TRUE(WaitTimerOpen(timer)) << path;
        for (int i = 0; i <= timer.preset.neededTime; ++i) ASSERT_TRUE(Tap(path + "/Plus"));
        ASSERT_TRUE(Tap(path + "/Minus"));
        ASSERT_EQ(timer.currentTime, timer.preset.neededTime);
        EXPECT_EQ(Display(timer), display);
        ASSERT_TRUE(Tap(path + "/Start"));
    }
    static std::string Display(const KitchenTimer& t) {
        return t.textLeftL->text() + t.textLeftR->text() + t.textSeperator->text() + t.textRightL->text() +
               t.textRightR->text();
    }
    void MixDough() {
        for (const char* step : {"Egg1", "Egg2", "Sugar", "Mixer", "Butter", "Salt", "Flour", "Soda", "Lemon",
                                 "Mixer", "Fridge", "Bowl"})
            ASSERT_TRUE(Tap(std::string("Dough/") + step)) << step;
    }
    // The fridge timer stands under the scene root while it is open.
    void ChillDough() {
        SetTimer(dough()->timer, "FridgeTimer", "50:00");  // the voice asks for 5 minutes
        ASSERT_TRUE(Tap("Dough/Fridge"));
        ASSERT_TRUE(Tap("Dough/Fridge"));
    }
    void CutPass() {
        for (const char* step : {"DoughBowl", "Cutters", "RolledDough"})
            ASSERT_TRUE(Tap(std::string("Baking/") + step));
    }
    void Bake() {
        ASSERT_TRUE(Tap("Baking/Tray1"));
        ASSERT_TRUE(Tap("Baking/Tray2"));
        SetTimer(baking()->timer, "Baking/Oven/OvenTimer", "40:00");
    }
    // Straight to a sub-scene, for the checks of its own steps (once the dough
    // has armed its eggs, so that nothing of it is pending).
    void Show(SceneNumber n) {
        ASSERT_TRUE(cook->RunUntilArmed());
        parent()->ChooseScene(n);
        cook->Step();
    }
};

engine::Renderer* BodyRenderer(KitchenTimer& timer) { return timer.Renderers().front(); }

TEST(Cookies, CookedByTapsToTheUnlockedVideo) {
    Cookies c;
    ASSERT_NO_FATAL_FAILURE(c.MixDough());
    ASSERT_NO_FATAL_FAILURE(c.ChillDough());
    ASSERT_TRUE(c.cook->RunUntil([&] { return c.parent()->currentScene() == SceneNumber::_2; }));

    auto* b = c.baking();
    ASSERT_NO_FATAL_FAILURE(c.CutPass());
    // The first pass releases the cookies of the first tray; the second pass's wait unseen.
    EXPECT_TRUE(b->cookies2Animator->GetCurrentAnimatorStateInfo(0).IsName("biscuit1"));
    EXPECT_EQ(b->cookies2Animator->speed(), 1.0f);
    EXPECT_FALSE(b->cookies1Animator->gameObject()->activeSelf());
    ASSERT_NO_FATAL_FAILURE(c.CutPass());
    EXPECT_TRUE(b->cookies1Animator->GetCurrentAnimatorStateInfo(0).IsName("biscuit"));
    EXPECT_EQ(b->cookies1Animator->speed(), 1.0f);
    ASSERT_NO_FATAL_FAILURE(c.Bake());

    ASSERT_TRUE(c.cook->RunUntil([&] { return c.parent()->currentScene() == SceneNumber::_3; }));
    ASSERT_TRUE(c.Tap("Decorating/Dusting/Shaker"));
    ASSERT_TRUE(c.cook->RunUntilEnd());

    EXPECT_EQ(c.cook->end, "video Cookies, key Cookies, pop-up");
    EXPECT_TRUE(c.decorating()->creamAnimator->GetCurrentAnimatorStateInfo(0).IsName("pudra"));
    const auto below = PName::MoreCupcakes;
    EXPECT_EQ(c.cook->phrases, Names({PName::OneEgg,
                                      PName::More,
                                      PName::SomeSugar,
                                      PName::LetsMixItUp,
                                      PName::PutSomeButter,
                                      PName::PinchOfSalt,
                                      PName::SomeFlour,
                                      PName::SpoonOfSoda,
                                      PName::AddLemon,
                                      PName::LetsMixTheDoughWithASpecial,
                                      PName::LetsPutTheDoughInTheFridge,
                                      PName::FirstlyOpenTheFridgeDoor,
                                      PName::SetTheTimerOn5Minutes,
                                      below,
                                      below,
                                      below,
                                      below,
                                      PName::TooMany,
                                      PName::LetsWait,
                                      PName::TimeIsUpTakeTheDoughOff,
                                      PName::PutTheDoughIntoTheSheeter,
                                      PName::UseBakingCups,
                                      PName::LetsPutTheCookiesOnTheBakingPan,
                                      PName::LetsMakeSomeMoreCookies,
                                      PName::UseBakingCups,
                                      PName::LetsPutTheCookiesOnTheBakingPan,
                                      PName::PutTheBakingPanInTheOven,
                                      PName::SetTimerOn40Min,
                                      below,
                                      below,
                                      below,
                                      PName::TooMany,
                                      PName::LetsWait,
                                      PName::TimeIsUpTakeTheDoughOff,
                                      PName::SpreadTheCookiesWithPowderedSugar}));
    EXPECT_EQ(bannerCalls, (std::vector<std::string>{"BottomLeft", "BottomCenter"}));
    EXPECT_EQ(c.world.errorCount(), 0u) << c.world.errors().front();
}

TEST(Cookies, ReplaysItsVideoUnattendedToTheVideoPage) {
    Cookies c(true);
    auto* p = c.parent();
    ASSERT_TRUE(p->isSimulated());
    c.cook->Step();  // the script is built as the scene starts
    ASSERT_EQ(p->simulatableActions().size(), 58u);
    float total = p->sceneDuration();
    ASSERT_TRUE(c.cook->RunUntilEnd(total + 10.0f))
        << "index " << p->currentSimulatingIndex() << " of a " << total << " s video";
    EXPECT_EQ(c.cook->end, "scene YouTubeVideoPage");
    EXPECT_EQ(c.cook->armings, 0) << "nothing is armed in a replay";
    EXPECT_TRUE(bannerCalls.empty()) << bannerCalls.front();
    // The video ends with the dusting, at the last entry.
    auto pudra = c.decorating()->creamAnimator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(pudra.IsName("pudra"));
    EXPECT_GE(pudra.normalizedTime, 1.0f);
    EXPECT_EQ(p->currentSimulatingIndex(), 57);
    // The end comes with the last entry (each entry may start up to a frame late).
    EXPECT_GE(engine::Time::time(), total - 1.0f);
    EXPECT_LE(engine::Time::time(), total - 1.0f + 58.0f / 60.0f);
    // Both timers were pressed to their value and counted down, with no plus or minus phrase.
    EXPECT_EQ(c.dough()->timer.currentTime, 0);
    EXPECT_EQ(c.baking()->timer.currentTime, 0);
    for (auto said : {PName::MoreCupcakes, PName::TooMany})
        EXPECT_EQ(std::count(c.cook->phrases.begin(), c.cook->phrases.end(), KIV::Enum::Name(said)), 0);
    EXPECT_EQ(c.world.errorCount(), 0u) << c.world.errors().front();
}

// A press in the second between the last tray and the timer's opening stops the
// speech: it drops only the phrase; the timer still comes forward and the oven closes.
TEST(Cookies, PressBeforeTheOvenTimerOpensStillOpensIt) {
    Cookies c;
    c.Show(SceneNumber::_2);
    auto* b = c.baking();
    // Straight to the oven: both passes' trays are ready.
    b->FillBakingTray();
    b->FillBakingTray();
    ASSERT_TRUE(c.Tap("Baking/Tray1"));
    ASSERT_TRUE(c.Tap("Baking/Tray2"));
    c.cook->StepSeconds(0.5f);
    ASSERT_TRUE(c.cook->TapNow("Baking/Oven/OvenTimer/Plus"));
    EXPECT_EQ(b->timer.currentTime, 1);
    ASSERT_TRUE(c.WaitTimerOpen(b->timer));
    EXPECT_EQ(BodyRenderer(b->timer)->sortingLayerName(), "UI");
    EXPECT_TRUE(b->ovenAnimator->GetCurrentAnimatorStateInfo(0).IsName("closeoven"));
    EXPECT_EQ(
        std::count(c.cook->phrases.begin(), c.cook->phrases.end(), KIV::Enum::Name(PName::SetTimerOn40Min)),
        0)
        << "the press dropped the pending phrase";
    EXPECT_EQ(c.world.errorCount(), 0u) << c.world.errors().front();
}

// The shaker answers only once its phrase has been said; then one tap ends the
// recipe after the dusting clip, with no phrase of its own.
TEST(Cookies, ShakerWaitsForItsPhraseThenEndsTheRecipe) {
    Cookies c;
    c.Show(SceneNumber::_3);
    auto* d = c.decorating();
    ASSERT_TRUE(c.cook->TapNow("Decorating/Dusting/Shaker"));
    EXPECT_FALSE(d->creamAnimator->GetCurrentAnimatorStateInfo(0).IsName("pudra"))
        << "tapped during the phrase";
    ASSERT_TRUE(c.cook->RunUntilArmed());
    // A tap beside the shaker, on the plate, does nothing either.
    c.world.TapWorld(engine::GameObject::Find("Decorating/Plate")->transform()->position());
    c.cook->StepSeconds(0.2f);
    EXPECT_FALSE(d->creamAnimator->GetCurrentAnimatorStateInfo(0).IsName("pudra"));
    EXPECT_FALSE(cook::CookScript::Armed().empty());
    ASSERT_TRUE(c.Tap("Decorating/Dusting/Shaker"));
    EXPECT_TRUE(d->creamAnimator->GetCurrentAnimatorStateInfo(0).IsName("pudra"));
    float length = d->creamAnimator->GetCurrentAnimatorStateInfo(0).length;
    double tapped = engine::Time::time();
    ASSERT_TRUE(c.cook->RunUntilEnd());
    EXPECT_NEAR(engine::Time::time() - tapped, length, 0.1);
    EXPECT_EQ(c.cook->phrases, Names({PName::OneEgg, PName::SpreadTheCookiesWithPowderedSugar}))
        << "no end phrase";
    EXPECT_EQ(c.cook->end, "video Cookies, key Cookies, pop-up");
}

// Either egg may come first, and the same egg tapped twice counts as the second.
TEST(Cookies, EitherEggTapCountsOneEgg) {
    const struct {
        const char* first;
        const char* second;
    } orders[] = {{"Egg1", "Egg2"}, {"Egg2", "Egg1"}, {"Egg1", "Egg1"}};
    Cookies c;
    for (const auto& o : orders) {
        SCOPED_TRACE(std::string(o.first) + " then " + o.second);
        if (&o != orders) c.Load(false);
        auto* d = c.dough();
        ASSERT_TRUE(c.Tap(std::string("Dough/") + o.first));
        EXPECT_EQ(c.cook->phrases.back(), KIV::Enum::Name(PName::More));
        EXPECT_TRUE(cook::CookScript::Accepted(d->egg1Collider.get())) << "the eggs stay armed";
        ASSERT_TRUE(c.Tap(std::string("Dough/") + o.second));
        EXPECT_EQ(d->_eggsLeftToTake, 0);
        EXPECT_TRUE(cook::CookScript::Armed().empty());
        // The sugar is armed with its phrase, one egg clip later.
        ASSERT_TRUE(
            c.cook->RunUntil([&] { return cook::CookScript::Accepted(d->sugarCollider.get()); }, 2.0f));
        EXPECT_EQ(c.cook->phrases.back(), KIV::Enum::Name(PName::SomeSugar));
        EXPECT_EQ(c.world.errorCount(), 0u) << c.world.errors().front();
    }
}

// The switches under the fade: a second call while one runs switches nothing,
// yet outside a replay the banner request is made again; a replay asks for none.
TEST(Cookies, SwitchesAskForTheBannerPlaceOutsideAReplay) {
    const struct {
        SceneNumber to;
        bool replay;
        std::vector<std::string> banner;
    } cases[] = {
        {SceneNumber::_2, false, {"BottomLeft", "BottomLeft"}},
        {SceneNumber::_3, false, {"BottomCenter", "BottomCenter"}},
        {SceneNumber::_2, true, {}},
        {SceneNumber::_3, true, {}},
    };
    Cookies c;
    for (const auto& k : cases) {
        SCOPED_TRACE(KIV::Enum::Name(k.to) + (k.replay ? " in a replay" : " live"));
        c.Load(k.replay);
        auto* p = c.parent();
        // A replay first clears its opaque fader.
        c.cook->StepSeconds(1.2f);
        auto sw = [&] { k.to == SceneNumber::_2 ? p->SwitchScene2() : p->SwitchScene3(); };
        sw();
        c.cook->StepSeconds(0.5f);
        sw();
        EXPECT_EQ(bannerCalls, k.banner);
        // One switch of 2 s, counted from the first call.
        c.cook->StepSeconds(1.6f);
        EXPECT_EQ(p->currentScene(), k.to);
        EXPECT_FALSE(p->isInTransition());
        EXPECT_FLOAT_EQ(p->fader->color().a, 0.0f) << "no second fade followed";
        EXPECT_EQ(c.world.errorCount(), 0u) << c.world.errors().front();
    }
}

// Taking the dough out at once lets the fridge count-down run on into the
// baking sub-scene: its steps stop the sheeter phrase, its end closes the timer
// there and says its phrase; the baking goes on with no error line.
TEST(Cookies, QuickTakeOutLetsTheFridgeCountDownRunIntoTheBaking) {
    Cookies c;
    // A long "let's wait" puts the count-down's steps after the switch.
    auto said = KIV::GameAudioSeam::playPhrase;
    KIV::GameAudioSeam::playPhrase = [said](int phrase, float fade, bool loop) {
        float length = said(phrase, fade, loop);
        return phrase == static_cast<int>(PName::LetsWait) ? 4.0f : length;
    };
    ASSERT_NO_FATAL_FAILURE(c.MixDough());
    ASSERT_NO_FATAL_FAILURE(c.ChillDough());
    auto* d = c.dough();
    ASSERT_GT(d->timer.currentTime, 0) << "taken out before the count-down ended";
    ASSERT_TRUE(c.cook->RunUntil([&] { return c.baking()->gameObject()->activeInHierarchy(); }));
    int stopsAtBaking = c.cook->speechStops;
    ASSERT_TRUE(c.cook->RunUntil(
        [&] { return c.cook->phrases.back() == KIV::Enum::Name(PName::TimeIsUpTakeTheDoughOff); }));
    auto& p = c.cook->phrases;
    EXPECT_EQ(std::vector<std::string>(p.end() - 2, p.end()),
              Names({PName::PutTheDoughIntoTheSheeter, PName::TimeIsUpTakeTheDoughOff}));
    EXPECT_GT(c.cook->speechStops, stopsAtBaking) << "the count-down's steps stop the speech";
    EXPECT_EQ(d->timer.currentTime, 0);
    // The closed timer goes back under the fridge, hidden with the dough.
    c.cook->StepSeconds(0.6f);
    EXPECT_EQ(d->timer.body()->parent(), d->fridgeCollider->transform());
    ASSERT_NO_FATAL_FAILURE(c.CutPass());
    EXPECT_EQ(c.world.errorCount(), 0u) << c.world.errors().front();
}

}  // namespace

namespace {

// The scene's clips that the steps' timing leans on.
TEST(Cookies, ClipLengthsTheStepsLeanOn) {
    Cookies c;
    auto* d = c.dough();
    auto* b = c.baking();
    auto len = [](const engine::Ref<engine::Animator>& a, const std::string& state) {
        return KIV::Utils::GetClipLength(a.get(), state);
    };
    const struct {
        const char* why;
        bool holds;
    } rules[] = {
        {"the foam starts 2.6 s into the mixer clip", len(d->blenderAnimator, d->blenderTakeAnim) >= 2.6f},
        {"the soda fizzes 1.5 s into the lemon clip", len(d->lemonAnimator, d->lemonTakeAnim) >= 1.5f},
        {"the dough shows 1.5 s into the kneading", len(d->blenderAnimator, d->blenderMixDoughAnim) >= 1.5f},
        {"the sheet shows 0.03 s before the sheeter ends",
         len(b->machineDoughAnimator, b->machineDoughRollAnim) > 0.3f},
        {"the mix phrase (salt clip) comes before the mixer is armed (sugar clip)",
         len(d->saltAnimator, d->saltTakeAnim) <= len(d->sugarAnimator, d->sugarTakeAnim)},
        {"a tray goes in within its 1 s entry",
         len(b->bakingTray1Animator, b->bakingTray1OvenAnim) <= 1.0f &&
             len(b->bakingTray2Animator, b->bakingTray2OvenAnim) <= 1.0f},
    };
    for (const auto& r : rules) EXPECT_TRUE(r.holds) << r.why;
    EXPECT_EQ(c.world.errorCount(), 0u) << c.world.errors().front();
}

}  // namespace
