// The smoothie recipe on its shipped scene: cooked through taps to its end,
// wrong plates, straws and sticks in either order, the fridge timer and its
// early start, and the unattended replay to the video page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "audio/FXName.h"
#include "core/Enum.h"
#include "core/Utils.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "gameplay/BufferController.h"
#include "gameplay/GameAudioSeam.h"
#include "gameplay/input/AInputMain.h"
#include "recipes/smoothies/SmoothiesController.h"
#include "tests/recipes/CookScript.h"
#include "tests/recipes/RecipeWorld.h"

namespace {

using KIV::PName;
using KIV::Recipes::SmoothiesController;
using KIV::Recipes::SmoothiesState;
using S = SmoothiesState;

// Plays the smoothie recipe by simulated taps and by unattended replay, and checks the states,
// phrases, sounds, camera and ending that result. Kitchen gives each test a world with the scene
// loaded, one-second phrase clips and a CookScript that taps and records. Stage, ThreeStages and
// FromStrawsToTheEnd then walk the recipe in its fixed order, so a test can start its own checks
// from a later point. Some tests skip that walk and call the controller directly.
constexpr PName kPhrases[] = {PName::LetsMakeIcecream,   PName::PutKiwi,          PName::ItsNotKiwi,
                              PName::AddSomeSugar1,      PName::BlendFruits,      PName::ReadyPourIT,
                              PName::PutStrawberry,      PName::ItsNotStrawberry, PName::PutBanana,
                              PName::AlmostReady,        PName::StirringRods,     PName::Straws,
                              PName::GreatSmoothieReady, PName::OpenFridge,       PName::WeNeedGlasses,
                              PName::SetTimer,           PName::TimeIsUp,         PName::WeveDoneYummy};

// The shipped assets only: the replay fixture's scenes must not shadow the recipe's.
engine::WorldOptions Shipped() {
    engine::WorldOptions o;
    o.assetRoots = {KIV_TEST_ASSET_DIR};
    return o;
}

// Gives each clip name of the phrases above a length of 1 s. The replay test relies on this when
// it counts 22 phrases as 22 s, so a phrase the recipe says must be in kPhrases too.
recipe_test::Clips PhraseClips() {
    recipe_test::Clips clips({});
    for (PName p : kPhrases)
        for (auto& name : KIV::Phrazes::ClipNames(p)) clips.shelf.Add(name, 1.0f);
    return clips;
}

// Counts the effects the scene plays.
struct Effects {
    std::vector<KIV::FXName> played;
    // Saved by the initializer before the constructor body replaces the hook, so the destructor
    // can put the earlier one back.
    std::function<void(int, float, bool)> old = KIV::GameAudioSeam::playEffect;
    Effects() {
        // The effect is recorded and not passed on to the old hook. The lambda holds this object's
        // address, so an Effects must not be copied or moved while installed. The tests declare it
        // before Kitchen, which makes it outlive the world.
        KIV::GameAudioSeam::playEffect = [this](int fx, float, bool) {
            played.push_back(static_cast<KIV::FXName>(fx));
        };
    }
    ~Effects() { KIV::GameAudioSeam::playEffect = old; }
    int Count(KIV::FXName fx) const { return static_cast<int>(std::count(played.begin(), played.end(), fx)); }
};

// The script records phrases as name strings, so expected lists are turned into the same form to
// be compared whole, order included.
std::vector<std::string> Names(std::initializer_list<PName> names) {
    std::vector<std::string> out;
    for (auto n : names) out.push_back(KIV::Enum::Name(n));
    return out;
}
int Said(const cook::CookScript& cook, PName p) {
    return static_cast<int>(std::count(cook.phrases.begin(), cook.phrases.end(), KIV::Enum::Name(p)));
}

// Loads the shipped scene with the two persistent overlays a test must place itself.
SmoothiesController* Load(engine::TestWorld& world, bool replay = false) {
    // The overlays outlast a scene load, so a second Load in the same world finds them present and
    // must not create another pair.
    if (!cook::Overlay()) engine::Instantiate(engine::Resources::Load<engine::Prefab>("YouTubeUI"));
    if (!cook::Popup()) engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
    // Set before the scene is loaded, so the flag is already there when the controller starts and
    // chooses between live play and replay.
    if (replay) KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, true);
    // A failed load gives null, which is why each test asserts the controller before using it.
    if (!world.LoadScene("CookingSmoothies")) return nullptr;
    return engine::FindObjectOfType<SmoothiesController>();
}

// A world over the shipped assets with the scene loaded, live or as a replay.
struct Kitchen {
    // The order of these members matters twice: the script needs a finished world, and the tests
    // unpack them by position as world, clips, cook, c.
    engine::TestWorld world{Shipped()};
    recipe_test::Clips clips = PhraseClips();
    cook::CookScript cook{world};
    SmoothiesController* c = nullptr;
    // Loading waits for the constructor body, when the clips are on the shelf and the script
    // exists, so what the scene says at its start can be recorded.
    explicit Kitchen(bool replay = false) { c = Load(world, replay); }
};

engine::Vector3 CameraAt() { return engine::Camera::main()->transform()->position(); }
// The name is the part after "Camera_", as in "PourKiwi". The preset must exist in the scene,
// since the object found is used directly.
engine::Vector3 Preset(const std::string& name) {
    return engine::GameObject::Find("CameraPresets/Camera_" + name)->transform()->position();
}
// Compares x and y to within 0.001 and leaves z out.
bool Near(engine::Vector3 a, engine::Vector3 b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}

// One fruit stage through its taps: plate, sugar, blend, pour.
void Stage(cook::CookScript& cook, const std::string& plate) {
    // Tap waits until its target is armed, while TapNow presses at once; that is why these lines
    // need no waits between them. The first tap on the blender blends and the second pours. A
    // failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(cook.Tap(plate));
    ASSERT_TRUE(cook.Tap("Sugar"));
    ASSERT_TRUE(cook.Tap("Blender"));
    ASSERT_TRUE(cook.Tap("Blender"));
}
void ThreeStages(cook::CookScript& cook) {
    Stage(cook, "KiwiPlate");
    Stage(cook, "StrawberryPlate");
    Stage(cook, "BananaPlate");
}

// The rest of the recipe through its taps, from the straws and sticks to the ice cream.
void FromStrawsToTheEnd(cook::CookScript& cook, SmoothiesController* c, const char* first, const char* second,
                        const char* cup, const char* icecream,
                        const std::function<void()>& fridgeOpened = {}) {
    // One of the two is a straw and the other a stick, in either order. The cup can likewise be
    // any of those the caller picks.
    ASSERT_TRUE(cook.Tap(first));
    ASSERT_TRUE(cook.Tap(second));
    ASSERT_TRUE(cook.Tap("Fridge"));
    ASSERT_TRUE(cook.Tap(cup));
    // The child waits for the timer to come to the middle.
    ASSERT_TRUE(cook.RunUntil([c] { return c->timerOpened(); }));
    // Time for the opened timer to reach the middle. By then it hangs under TimerPlace and no
    // longer under Fridge, so its buttons are found by a different path.
    cook.StepSeconds(1.3f);
    // Each press adds half a minute, so four make 02:00, the setting at which the start button
    // shows. At three presses, 01:30, there would be nothing to tap.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(cook.Tap("TimerPlace/Timer/Plus"));
    ASSERT_TRUE(cook.Tap("TimerPlace/Timer/Start"));
    // This tap also waits out the count-down, because the fridge is armed again only when the time
    // is up.
    ASSERT_TRUE(cook.Tap("Fridge"));
    // The hook runs between opening the fridge and taking the ice cream, the only point where a
    // test can look at that moment.
    if (fridgeOpened) fridgeOpened();
    ASSERT_TRUE(cook.Tap(icecream));
    ASSERT_TRUE(cook.RunUntilEnd());
}

TEST(Smoothies, CookedByTapsToTheVideoThenBackToTheKitchen) {
    Kitchen k;
    auto& [world, clips, cook, c] = k;
    ASSERT_NE(c, nullptr);
    ASSERT_FALSE(c->isSimulated());
    EXPECT_EQ(c->State(), S::GrabKiwi);
    EXPECT_TRUE(
        cook::CookScript::Accepted(engine::GameObject::Find("KiwiPlate")->GetComponent<engine::Collider2D>()))
        << "the kiwi is live from the first frame";
    // Watching begins after GrabKiwi was set, so the recorded list starts with TakeSugarKiwi.
    cook.WatchStates(*c);

    ThreeStages(cook);
    // The fridge is tapped the frame it is armed: the time is already up, so the blinking stops.
    FromStrawsToTheEnd(cook, c, "Straw2", "Stick3", "Cup1", "FrozenCup5", [&] {
        // Long enough for a blink that was still running to bring the digits back into view.
        cook.StepSeconds(1.2f);
        for (auto* t : {c->_textMeshLeft.get(), c->_textMeshSeperator.get(), c->_textMeshRight.get()})
            EXPECT_FLOAT_EQ(t->color().a, 0.0f) << "digits stay hidden";
        EXPECT_TRUE(c->blinkTweens().empty());
    });
    // The helpers' ASSERTs return only from the helpers, so a broken walk has to be stopped here
    // before its results are compared.
    if (HasFatalFailure()) return;

    EXPECT_EQ(cook.end, "video Smoothies, key Smoothies, pop-up");
    // Eighteen entries, with OpenFridgeToPutIn standing twice in a row. The replay test expects
    // the same number, so a change to the sequence touches both.
    std::vector<int> states;
    for (S s : {S::TakeSugarKiwi, S::BlendKiwi, S::PourKiwi, S::GrabStrawberry, S::TakeSugarStrawberry,
                S::BlendStrawberry, S::PourStrawberry, S::GrabBanana, S::TakeSugarBanana, S::BlendBanana,
                S::PourBanana, S::OpenFridgeToPutIn, S::OpenFridgeToPutIn, S::PutSmoothiesInfridge,
                S::ChooseTimeDelay, S::WaitForIcecream, S::OpenFridgeToGetFrom, S::TakeIcecream})
        states.push_back(static_cast<int>(s));
    EXPECT_EQ(cook.states, states) << "GrabKiwi is written when the scene object is made";
    // Each tap comes the moment it is armed, so phrases still waiting are dropped
    // (PutKiwi, the first group's StirringRods, both OpenFridge).
    EXPECT_EQ(cook.phrases,
              Names({PName::LetsMakeIcecream, PName::AddSomeSugar1, PName::BlendFruits, PName::ReadyPourIT,
                     PName::PutStrawberry, PName::AddSomeSugar1, PName::BlendFruits, PName::ReadyPourIT,
                     PName::PutBanana, PName::AddSomeSugar1, PName::BlendFruits, PName::ReadyPourIT,
                     PName::AlmostReady, PName::GreatSmoothieReady, PName::WeNeedGlasses, PName::SetTimer,
                     PName::TimeIsUp, PName::WeveDoneYummy}));
    // Every cup holds three layers; straws went into cups 1 to 3, sticks into 4 to 6.
    for (int i = 1; i <= 6; ++i) {
        auto* cup = engine::GameObject::Find("Cup" + std::to_string(i));
        if (i >= 4) {
            EXPECT_EQ(cup, nullptr) << "cups 4 to 6 became the ice creams";
            continue;
        }
        // Each of the three layers is scaled to about a third of full height, one for each fruit
        // poured.
        for (const char* layer : {"смузи_1", "смузи_1 (1)", "смузи_1 (2)"})
            EXPECT_NEAR(cup->transform()->Find(layer)->localScale().y, 0.33f, 1e-4f) << i << layer;
        // The path proves that the straw was made a child of its own cup, not merely that it
        // exists.
        EXPECT_NE(engine::GameObject::Find("Cup" + std::to_string(i) + "/Straw" + std::to_string(i)),
                  nullptr);
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_EQ(world.errorCount(), 0u) << world.errors().front();

    // Once more: the video is open now, so the end goes back to the kitchen.
    cook::CookScript again(world);
    // c refers to the Kitchen's own pointer. It is fetched again because the reloaded scene has
    // its own controller.
    c = Load(world);
    ASSERT_NE(c, nullptr);
    ThreeStages(again);
    // Takes the other branches: sticks before straws, and a cup and an ice cream from the other
    // ends of their rows.
    FromStrawsToTheEnd(again, c, "Stick1", "Straw1", "Cup6", "FrozenCup4");
    EXPECT_EQ(again.end, "scene RecipeSelection");
}

// A wrong plate says its phrase each time and leaves the tap armed. A table whose
// rows run each in a process of its own (a world costs much under the sanitizers).
struct WrongPlateRow {
    // False tests the kiwi stage; true first cooks the kiwi and tests the strawberry stage.
    bool afterKiwi;
    const char* tapped;
    int expectedSaid;  // times the stage's wrong-plate phrase is said for two taps
    PName phrase;
};
class WrongPlates : public ::testing::TestWithParam<WrongPlateRow> {};
// The third row expects silence: the kiwi plate, already used, says nothing when tapped in the
// strawberry stage, while a plate whose turn is still to come does.
INSTANTIATE_TEST_SUITE_P(Smoothies, WrongPlates,
                         ::testing::Values(WrongPlateRow{false, "StrawberryPlate", 2, PName::ItsNotKiwi},
                                           WrongPlateRow{false, "BananaPlate", 2, PName::ItsNotKiwi},
                                           WrongPlateRow{true, "KiwiPlate", 0, PName::ItsNotStrawberry},
                                           WrongPlateRow{true, "BananaPlate", 2, PName::ItsNotStrawberry}));

TEST_P(WrongPlates, SayTheirPhraseAndLeaveTheTapArmed) {
    const WrongPlateRow& row = GetParam();
    SCOPED_TRACE(row.tapped + std::string(row.afterKiwi ? " in the strawberry stage" : " in the kiwi stage"));
    Kitchen k;
    auto& [world, clips, cook, c] = k;
    ASSERT_NE(c, nullptr);
    if (row.afterKiwi) Stage(cook, "KiwiPlate");
    const char* right = row.afterKiwi ? "StrawberryPlate" : "KiwiPlate";
    // Waits for the right plate to be live, because a wrong tap made before that would prove
    // nothing about the armed action.
    ASSERT_TRUE(cook.RunUntil([&] {
        return cook::CookScript::Accepted(
            engine::GameObject::Find(right)->GetComponent<engine::Collider2D>());
    }));
    // Both are noted before the wrong taps, which must neither stop speech nor move the state.
    int stops = cook.speechStops;
    S before = c->State();
    ASSERT_TRUE(cook.TapNow(row.tapped));
    ASSERT_TRUE(cook.TapNow(row.tapped));
    EXPECT_EQ(Said(cook, row.phrase), row.expectedSaid);
    // Gives a phrase that was still waiting time to come out, so a count of 0 means it was dropped
    // and not just late.
    cook.StepSeconds(1.5f);
    EXPECT_EQ(Said(cook, PName::PutKiwi), 0) << "a phrase said meanwhile drops the one still waiting";
    EXPECT_EQ(cook.speechStops, stops);
    EXPECT_EQ(c->State(), before);
    ASSERT_TRUE(cook.TapNow(right)) << "the right plate still takes its fruit";
    EXPECT_TRUE(cook::CookScript::Armed().empty());
    // The state moves on only when the plate's clip has played, so the wait is read from the clip
    // itself and follows any change to its length.
    cook.StepSeconds(KIV::Utils::GetClipLength(
        row.afterKiwi ? c->_strawberryPlateAnimator.get() : c->_kiwiPlateAnimator.get(),
        row.afterKiwi ? "strawberry" : "Qiwi"));
    EXPECT_EQ(c->State(), row.afterKiwi ? S::TakeSugarStrawberry : S::TakeSugarKiwi);
}

// Either group first; its phrase and camera follow 1.4 s later unless the second
// group comes within that time, which drops the phrase but not the camera move.
struct GroupsRow {
    const char* first;
    const char* second;
    // Seconds between the two taps. 3.0 lies beyond the 1.4 s delay, so the first phrase is heard;
    // 0.5 lies within it, so the phrase is dropped.
    float gap;
    // The phrase asks for the group not yet taken: StirringRods after a straw, Straws after a
    // stick.
    PName firstPhrase;
    int firstPhraseSaid;
};
class StrawsAndSticks : public ::testing::TestWithParam<GroupsRow> {};
INSTANTIATE_TEST_SUITE_P(Smoothies, StrawsAndSticks,
                         ::testing::Values(GroupsRow{"Straw1", "Stick2", 3.0f, PName::StirringRods, 1},
                                           GroupsRow{"Stick1", "Straw3", 3.0f, PName::Straws, 1},
                                           GroupsRow{"Straw2", "Stick1", 0.5f, PName::StirringRods, 0},
                                           GroupsRow{"Stick3", "Straw1", 0.5f, PName::Straws, 0}));

TEST_P(StrawsAndSticks, InEitherOrder) {
    const GroupsRow& row = GetParam();
    SCOPED_TRACE(std::string(row.first) + " then " + row.second + " after " + std::to_string(row.gap));
    Kitchen k;
    auto& [world, clips, cook, c] = k;
    ASSERT_NE(c, nullptr);
    ThreeStages(cook);
    ASSERT_TRUE(cook.RunUntilArmed());
    EXPECT_TRUE(Near(CameraAt(), Preset("PourKiwi"))) << "after the banana the camera stays on the cups";
    ASSERT_TRUE(cook.TapNow(row.first));
    // The first group's delay is measured from here, and the fridge's arming from t1, so the two
    // must be kept apart.
    double t0 = engine::Time::time();
    // A second tap on the same group finds its colliders off.
    EXPECT_FALSE(engine::GameObject::Find(row.first)->GetComponent<engine::Collider2D>()->enabled());
    cook.StepSeconds(row.gap);
    ASSERT_TRUE(cook.Tap(row.second));
    double t1 = engine::Time::time();
    EXPECT_TRUE(cook::CookScript::Armed().empty()) << "both groups taken: disarmed";
    // Nothing is armed between the second group and the fridge, so the first action to appear is
    // the fridge's.
    ASSERT_TRUE(cook.RunUntil([] { return !cook::CookScript::Armed().empty(); }));
    EXPECT_NEAR(engine::Time::time() - t1, 1.4, 0.05) << "the fridge is armed 1.4 s after the second group";
    EXPECT_EQ(cook.phrases.back(), KIV::Enum::Name(PName::GreatSmoothieReady));
    EXPECT_EQ(Said(cook, row.firstPhrase), row.firstPhraseSaid);
    // Lets the first group's camera move start and finish. With a gap of 0.5 the fridge is armed
    // near t0 + 1.9 and this waits about 0.6 s more; with a gap of 3.0 the moment has already
    // passed.
    cook.RunUntil([&] { return engine::Time::time() >= t0 + 2.5; });
    if (row.gap < 1.4f) {
        EXPECT_TRUE(Near(CameraAt(), Preset("PourKiwi"))) << "the first group's move still ran";
    }
    EXPECT_EQ(c->State(), S::OpenFridgeToPutIn);
    EXPECT_TRUE(c->_tubesTaken && c->_sticksTaken);
}

// Display, colour and the start button by setting; the bounds are silent.
TEST(Smoothies, FridgeTimerDisplay) {
    Effects fx;
    Kitchen k;
    auto& [world, clips, cook, c] = k;
    ASSERT_NE(c, nullptr);
    auto* start = engine::GameObject::Find("Fridge")->transform()->Find("Timer/Start")->gameObject();
    EXPECT_FALSE(start->activeSelf()) << "no start before the first update";
    c->ScaleTimer();
    struct Row {
        // In half minutes, so 3 reads 01:30 and 10 reads 05:00, the upper bound.
        int setting;
        const char* left;
        const char* right;
        bool ready;
    };
    const Row rows[] = {
        {0, "00", "00", false}, {3, "01", "30", false}, {4, "02", "00", true}, {10, "05", "00", false}};
    for (const Row& row : rows) {
        // The setting is reached by single steps from the row before. As the rows ascend, AddTime
        // runs 0, 3, 1 and 6 times; the second loop serves a row lower than the one before it.
        SCOPED_TRACE(row.setting);
        while (c->_halfMinutes < row.setting) c->AddTime();
        while (c->_halfMinutes > row.setting) c->DeleteTime(true);
        EXPECT_EQ(c->_textMeshLeft->text(), row.left);
        EXPECT_EQ(c->_textMeshRight->text(), row.right);
        // Green digits and a visible start button go together, and only 02:00 has them; more time
        // is as wrong as less.
        engine::Color want = row.ready ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1};
        for (auto* t : {c->_textMeshLeft.get(), c->_textMeshSeperator.get(), c->_textMeshRight.get()})
            EXPECT_EQ(t->color(), want);
        EXPECT_EQ(start->activeSelf(), row.ready);
    }
    // Counted at 05:00, before the refused plus. The ten steps down to zero add ten sounds, and
    // the refused plus and minus must add none.
    int sounds = fx.Count(KIV::FXName::timer_change_time);
    c->AddTime();
    EXPECT_EQ(c->_halfMinutes, 10) << "plus at 05:00";
    while (c->_halfMinutes > 0) c->DeleteTime(true);
    sounds += 10;
    // The false result tells the caller that no time was left to take away.
    EXPECT_FALSE(c->DeleteTime(true)) << "minus at 00:00";
    EXPECT_EQ(c->_halfMinutes, 0);
    EXPECT_EQ(fx.Count(KIV::FXName::timer_change_time), sounds) << "nothing changed, no sound";
}

// The buttons answer before the timer has opened; a start then is ignored, and
// the start once it is open counts down once, puts the timer back and lets the
// fridge open.
TEST(Smoothies, StartBeforeTheTimerOpenedWaitsForIt) {
    Effects fx;
    Kitchen k;
    auto& [world, clips, cook, c] = k;
    ASSERT_NE(c, nullptr);
    // The timer's parent and local position are noted while it is still in the fridge, to show
    // later that it was put back exactly.
    auto* timer = c->_timerTransform.get();
    engine::Transform* home = timer->parent();
    engine::Vector3 homeAt = timer->localPosition();

    // Called before any opening, it must warn and leave the timer where it hangs.
    c->BackTimer();
    EXPECT_TRUE(world.log().Contains("the timer was never opened", engine::LogType::Warning));
    EXPECT_EQ(timer->parent(), home);

    // Straight to the cups, as the fridge would have left it.
    c->ChangeCameraState(S::OpenFridgeToPutIn, 0.05f);
    // Twice the 0.05 s camera move, so the view has settled before the cup is tapped.
    cook.StepSeconds(0.1f);
    // Arms the cups directly, which skips the fruit stages and the straws and sticks.
    AInput::AInputMain::SetAction(c->_putCupsInFridge);
    ASSERT_TRUE(cook.Tap("Cup2"));
    double cupsAt = engine::Time::time();
    ASSERT_TRUE(cook.RunUntilArmed());
    cook.StepSeconds(0.3f);  // the camera's 0.2 s move to the timer
    std::size_t said = cook.phrases.size();
    // The timer still hangs in the fridge, hence this path. The four presses also make the start
    // button visible, so only the unopened timer can hold back the start below.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(cook.Tap("Fridge/Timer/Plus"));
    EXPECT_LT(engine::Time::time() - cupsAt, 1.8) << "pressed while the door still closes";
    ASSERT_FALSE(c->timerOpened());
    ASSERT_TRUE(cook.TapNow("Fridge/Timer/Start"));
    EXPECT_EQ(cook.phrases.size(), said) << "timer presses say nothing";
    EXPECT_EQ(timer->parent(), home) << "an early start is ignored";
    EXPECT_FALSE(cook::CookScript::Armed().empty()) << "and the buttons stay armed";

    ASSERT_TRUE(cook.RunUntil([c] { return c->timerOpened(); }));
    EXPECT_FALSE(c->_fridgeAnimator->enabled());
    cook.StepSeconds(1.3f);
    EXPECT_NE(timer->parent(), home) << "open at the centre";
    // Counted after the four presses, which make the same sound, so that only the count-down's
    // ticks remain.
    int ticksBefore = fx.Count(KIV::FXName::timer_change_time);
    ASSERT_TRUE(cook.Tap("TimerPlace/Timer/Start"));
    double startAt = engine::Time::time();
    std::vector<std::string> shown;
    ASSERT_TRUE(cook.RunUntil([&] {
        // Sampled as the world runs and stored only when the text changes, which reduces the
        // count-down to the five displays compared below.
        std::string now = c->_textMeshLeft->text() + ":" + c->_textMeshRight->text();
        if (shown.empty() || shown.back() != now) shown.push_back(now);
        return fx.Count(KIV::FXName::microwave_beep_long) > 0;
    }));
    // The same 5 x 1.0 + 1.2 s that the replay test adds for the count-down.
    EXPECT_NEAR(engine::Time::time() - startAt, 6.2, 0.05) << "time is up a step after 00:00";
    EXPECT_EQ(shown, (std::vector<std::string>{"02:00", "01:30", "01:00", "00:30", "00:00"}));
    EXPECT_EQ(fx.Count(KIV::FXName::timer_change_time) - ticksBefore, 4) << "four ticks";
    EXPECT_EQ(timer->parent(), home);
    EXPECT_TRUE(Near(timer->localPosition(), homeAt));
    EXPECT_TRUE(c->_fridgeAnimator->enabled());
    EXPECT_EQ(c->State(), S::OpenFridgeToGetFrom);
    // One tween for each of the three texts: left, separator and right.
    EXPECT_EQ(c->blinkTweens().size(), 3u);

    ASSERT_TRUE(cook.Tap("Fridge"));
    cook.StepSeconds(1.1f);
    EXPECT_EQ(fx.Count(KIV::FXName::microwave_beep_long), 1) << "one count-down";
    EXPECT_NEAR(engine::GameObject::Find("Fridge/Door")->transform()->localScale().x, 0.1f, 1e-3f)
        << "door open";
    EXPECT_TRUE(engine::GameObject::Find("FrozenCup4") != nullptr);
    EXPECT_EQ(c->State(), S::TakeIcecream);
}

TEST(Smoothies, ReplaysUnattendedToTheVideoPage) {
    Kitchen k(true);
    auto& [world, clips, cook, c] = k;
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->isSimulated());
    ASSERT_EQ(c->simulatableActions().size(), 24u);
    // The video's length: the clips of the scene, 22 phrases of 1 s, and the constants.
    auto len = [](const engine::Ref<engine::Animator>& a, const char* clip) {
        return KIV::Utils::GetClipLength(a.get(), clip);
    };
    // The sugar clip counts three times, once a fruit, and the fridge opens twice but closes once.
    // Lengths are read from the clips, so a re-timed animation does not break the sum.
    float clipsSum = len(c->_kiwiPlateAnimator, "Qiwi") + len(c->_strawberryPlateAnimator, "strawberry") +
                     len(c->_bananaPlateAnimator, "banana") + 3 * len(c->_sugarAnimator, "sugarinBlender") +
                     len(c->_blenderAnimator, "mixingQiwi") + len(c->_blenderAnimator, "mixingStrawberry") +
                     len(c->_blenderAnimator, "mixingBanana") + len(c->_blenderAnimator, "QiwiPour") +
                     len(c->_blenderAnimator, "strawberryPour") + len(c->_blenderAnimator, "bananaPour") +
                     2 * len(c->_fridgeAnimator, "icedooropen") + len(c->_fridgeAnimator, "icedoorclose");
    // Apart from the clips this comes to 22 + 17.4 = 39.4 s. The bracket is the count-down of 6.2
    // s. A phrase or delay added to the recipe must be added here as well.
    float expected = clipsSum + 22 * 1.0f + 1.4f + 1.4f + 2.2f + 4 * 0.5f + (1.0f * 5 + 1.2f) + 4.2f;
    // The durations are read after one step, before the video has got far.
    cook.Step();
    EXPECT_NEAR(cook::Overlay()->overallDuration(), expected, 1e-3f);
    EXPECT_NEAR(c->sceneDuration(), expected, 1e-3f);

    cook.WatchStates(*c);
    // The video lasts longer than the runner's usual minute.
    ASSERT_TRUE(cook.RunUntil([&] { return !cook.end.empty(); }, expected + 10.0f));
    EXPECT_EQ(cook.end, "scene YouTubeVideoPage");
    EXPECT_EQ(cook.armings, 0) << "nothing is armed in a replay";
    // Guards against a replay that reaches the right page by skipping part of the recipe.
    EXPECT_GT(engine::Time::time(), expected - 0.5);
    // Straws before sticks: the stirring rods are asked for, never the straws.
    EXPECT_EQ(Said(cook, PName::StirringRods), 1);
    EXPECT_EQ(Said(cook, PName::Straws), 0);
    auto rods = std::find(cook.phrases.begin(), cook.phrases.end(), KIV::Enum::Name(PName::StirringRods));
    auto ready =
        std::find(cook.phrases.begin(), cook.phrases.end(), KIV::Enum::Name(PName::GreatSmoothieReady));
    // Both point into the same list, so the smaller one was said earlier.
    EXPECT_LT(rods, ready);
    EXPECT_EQ(cook.states.size(), 18u);
    EXPECT_EQ(cook.states.back(), static_cast<int>(S::TakeIcecream));
    EXPECT_EQ(c->_halfMinutes, 0) << "four presses up, four ticks down";
    EXPECT_TRUE(Near(CameraAt(), Preset("Intro")))
        << "the camera stays at the Intro preset from the sticks on";
    EXPECT_FLOAT_EQ(engine::Camera::main()->orthographicSize(), 5.0f);
    EXPECT_EQ(world.errorCount(), 0u) << world.errors().front();
}

TEST(Smoothies, AMissingCameraPresetOnlyWarns) {
    Kitchen k;
    auto& [world, clips, cook, c] = k;
    ASSERT_NE(c, nullptr);
    // Empties only the controller's table. The preset objects stay in the scene, so Preset can
    // still find GrabKiwi below.
    c->_cameraStatePositions.statePositions.clear();
    EXPECT_FALSE(c->ChangeCameraState(S::Intro, 0.2f).IsActive());
    EXPECT_TRUE(world.log().Contains("no camera preset for state Intro", engine::LogType::Warning));
    // Lets the move already under way finish: the refused change must not cancel it.
    cook.StepSeconds(1.2f);
    EXPECT_TRUE(Near(CameraAt(), Preset("GrabKiwi"))) << "the camera goes on where it was going";
    EXPECT_EQ(world.errorCount(), 0u);
}

}  // namespace
