// Recipe replay: the step script under the video-player overlay, the end of a
// recipe, sub-scene switching, and a whole test recipe cooked, published and
// replayed through the game's scene switch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CookScript.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "gameplay/BufferController.h"
#include "gameplay/SimulatableScene.h"
#include "gameplay/SimulationParentController.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "gameplay/input/TapAction.h"

using namespace KIV;

namespace {

// Kept outside the controllers because each scene change replaces them, and the tests compare
// steps across scenes. Whoever needs a fresh record must clear it.
std::vector<std::string> cooked;  // the steps every recipe controller ran, across scenes

// The bowl step moves the state from WaitBowl to WaitWhisk, and the whisk step moves it to Done.
KIV_ENUM(TestCakeState, std::int32_t, WaitBowl = 0, WaitWhisk = 1, Done = 2)

// Two taps (the bowl, then the whisk, through the gesture core) and a
// three-entry replay script.
class TestRecipe : public SimulatableScene<TestRecipe, TestCakeState> {
  public:
    engine::Ref<engine::Collider2D> bowl;
    engine::Ref<engine::Collider2D> whisk;

    // The three step methods are shared by the live taps and the replay script, so both paths
    // leave the same entries in the record.
    void AddToBowl() {
        cooked.push_back("bowl");
        State(TestCakeState::WaitWhisk);
    }
    void Whisk() {
        cooked.push_back("whisk");
        State(TestCakeState::Done);
    }
    // What follows depends on the mode and the video: a replay goes to the video page, a first
    // live completion shows the popup, and a later one returns to recipe selection.
    void Finish() {
        cooked.push_back("finish");
        ActivateEndMenu(VideoType::Cake);
    }
    void VisitFields(engine::FieldVisitor& v) override {
        // The base presents its own fields first; leaving this call out would hide them from the
        // visitor.
        SimulatableScene::VisitFields(v);
        v.Field("bowl", bowl);
        v.Field("whisk", whisk);
    }

  protected:
    // The script is added in both modes but runs only in a replay. A step's action runs when the
    // step starts, so with these lengths the actions fall at 0, 1.0 and 2.5 seconds and the whole
    // script lasts 3.0.
    void SAwake() override {
        AddStep([this] { AddToBowl(); }, 1.0f);
        AddStep([this] { Whisk(); }, 1.5f);
        AddStep([this] { Finish(); }, 0.5f);
    }
    // Live play arms one tap at a time; a replay arms none.
    void SStart() override {
        // With taps armed during a replay, a touch could run a step that the script also runs.
        if (isSimulated()) return;
        _bowlTap = std::make_shared<AInput::TapAction>(
            std::make_shared<AInput::CollidersInfo>(bowl.get(), nullptr), nullptr, [this](engine::Collider2D*) {
                AddToBowl();
                // The member is read when the bowl is tapped, not when this lambda is made. The
                // whisk tap is assigned just below, before the bowl tap is armed, so it is set by
                // then.
                AInput::AInputMain::SetAction(_whiskTap);
            });
        _whiskTap = std::make_shared<AInput::TapAction>(
            std::make_shared<AInput::CollidersInfo>(whisk.get(), nullptr), nullptr, [this](engine::Collider2D*) {
                // Disarmed first, so that another tap on the whisk during the half-second wait
                // cannot run the step and the ending again.
                AInput::AInputMain::RemoveAction(_whiskTap);
                Whisk();
                Wait(0.5f, [this] { Finish(); });
            });
        AInput::AInputMain::SetAction(_bowlTap);
    }

  private:
    std::shared_ptr<AInput::TapAction> _bowlTap, _whiskTap;
};

// A script of any lengths that notes when each step starts (scaled time).
class TimedReplay : public SimulatableScene<TimedReplay, TestCakeState> {
  public:
    std::vector<float> startedAt;
    void Script(const std::vector<float>& lengths) {
        // Steps are queued in the given order, each noting the scaled time at its start. The
        // script has to be filled before the controller starts.
        for (float length : lengths) AddStep([this] { startedAt.push_back(engine::Time::time()); }, length);
    }
};

class TestParent : public SimulationParentController<TestParent> {};

}  // namespace

// Registration stands outside the unnamed namespace, which is closed for it and reopened below.
// The tests never add TestRecipe themselves; it arrives with the loaded cooking scene.
ENGINE_REGISTER_COMPONENT(TestRecipe);
ENGINE_REGISTER_COMPONENT(TimedReplay);
ENGINE_REGISTER_COMPONENT(TestParent);

namespace {

class ReplayTest : public ::testing::Test {
  protected:
    void SetUp() override { cooked.clear(); }

    // The two overlays, as a scene would hold them.
    static void PlaceOverlays() {
        // Needed by tests that build a replay by hand instead of loading a scene.
        engine::Instantiate(engine::Resources::Load<engine::Prefab>("YouTubeUI"));
        engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
    }
    // A replaying controller with the given script, started at the next frame.
    static TimedReplay* Replay(const std::vector<float>& lengths, bool flag = true) {
        // Set before the component is added, because the controller looks at it while waking up.
        if (flag) BufferController::SetTemporaryData(BufferKey::YouTubeEnabled, true);
        auto* go = engine::GameObject::Create("Replay");
        auto* c = go->AddComponent<TimedReplay>();
        c->Script(lengths);
        return c;
    }
};

TEST_F(ReplayTest, StepsStartOneAfterAnotherAndTheOverlayPauseFreezesThem) {
    engine::TestWorld world(cook::ReplayWorld());
    PlaceOverlays();
    // Lengths of 2, 3 and 4 seconds put the starts at 0, 2 and 5 and the end at 9.
    TimedReplay* replay = Replay({2.0f, 3.0f, 4.0f});
    // The first step begins within this frame, so the time read next is the zero point for the
    // later checks.
    world.Step();
    const float t0 = engine::Time::time();
    ASSERT_TRUE(replay->isSimulated());
    YouTubeUI* overlay = cook::Overlay();
    EXPECT_TRUE(overlay->IsEnabled());
    EXPECT_FLOAT_EQ(overlay->overallDuration(), 9.0f);
    EXPECT_FLOAT_EQ(replay->sceneDuration(), 9.0f);
    ASSERT_EQ(replay->startedAt.size(), 1u);

    // 3.5 seconds is halfway through the second step, which runs from 2 to 5.
    world.WaitUntil([&] { return engine::Time::time() - t0 >= 3.5f; });
    ASSERT_EQ(replay->startedAt.size(), 2u);
    EXPECT_NEAR(replay->startedAt[1] - t0, 2.0f, 0.05f);
    overlay->Pause();
    const float progress = replay->currentSimulatingAction()->currentProgress();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(replay->currentSimulatingAction()->isPlaying);
    // The second step has 1.5 seconds left, so a timer that ignored the pause would start the
    // third step within these 3 seconds.
    world.StepSeconds(3.0);
    EXPECT_EQ(replay->startedAt.size(), 2u) << "the step timers stand still while paused";
    EXPECT_FLOAT_EQ(replay->currentSimulatingAction()->currentProgress(), progress);

    overlay->Play();
    EXPECT_TRUE(replay->currentSimulatingAction()->isPlaying);
    world.WaitUntil([&] { return replay->startedAt.size() == 3; });
    EXPECT_NEAR(replay->startedAt[2] - t0, 5.0f, 0.05f) << "scaled time: the pause does not count";
    // Runs past the end at 9 seconds to show that nothing starts after the last step and that the
    // index stays on it.
    world.WaitUntil([&] { return engine::Time::time() - t0 >= 10.0f; }, 20.0);
    EXPECT_EQ(replay->startedAt.size(), 3u);
    EXPECT_EQ(replay->currentSimulatingIndex(), 2);
    EXPECT_TRUE(replay->currentSimulatingAction()->wasFinished);
    EXPECT_TRUE(overlay->wasFinished());
}

TEST_F(ReplayTest, LeavingAPausedReplayRestoresTimeAndHidesTheOverlay) {
    engine::TestWorld world(cook::ReplayWorld());
    PlaceOverlays();
    TimedReplay* replay = Replay({2.0f, 2.0f});
    world.Step();
    YouTubeUI* overlay = cook::Overlay();
    overlay->Pause();
    // The overlay is still paused, with the time scale at 0. Removing the controller must bring
    // the scale back to 1, or whatever comes next would stand still.
    engine::Destroy(replay->gameObject());
    world.Step();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(overlay->IsEnabled());
    EXPECT_FALSE(overlay->isPlaying()) << "kept for the next replay";

    // Counting starts after the first replay is gone, so the single call can only come from the
    // second replay's start.
    int plays = 0;
    overlay->OnPlay.Subscribe(Extensions::AEvent<>::HandlerType([&] { ++plays; }));
    Replay({1.0f});
    world.Step();
    EXPECT_EQ(plays, 1) << "the next replay's start resumes the overlay";
    EXPECT_TRUE(overlay->isPlaying());
}

TEST_F(ReplayTest, AnEmptyScriptRunsNothingAndTheOverlayEndsAtOnce) {
    engine::TestWorld world(cook::ReplayWorld());
    PlaceOverlays();
    TimedReplay* replay = Replay({});
    // One frame starts the controller and another lets the overlay notice that its total length of
    // zero is used up.
    world.Step(2);
    EXPECT_EQ(replay->currentSimulatingAction(), nullptr);
    EXPECT_TRUE(cook::Overlay()->wasFinished());
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST_F(ReplayTest, ASceneUnloadedMidStepLeavesNoLiveTween) {
    engine::TestWorld world(cook::ReplayWorld());
    ASSERT_TRUE(world.LoadScene("RecipeSelection"));
    BufferController::SetTemporaryData(BufferKey::YouTubeEnabled, true);
    ASSERT_TRUE(cook::GoTo(world, Scenes::CookingCake));
    auto* recipe = TestRecipe::Instance();
    ASSERT_TRUE(recipe && recipe->isSimulated());
    // Half a second lies inside the first step, which lasts 1.0, so its progress tween is still
    // running when the scene is left.
    world.StepSeconds(0.5);
    // A shared pointer keeps the step alive after its scene is gone, so its tween can still be
    // queried.
    std::shared_ptr<SimulatableAction> step = recipe->simulatableActions().front();
    ASSERT_TRUE(step->progressTween().IsActive());
    // Tweens are counted by the address of their owner as an engine::Object, hence the cast before
    // the conversion to void. After the unload this is only a lookup key; the recipe itself must
    // not be touched through it.
    const void* key = static_cast<const engine::Object*>(recipe);
    ASSERT_GT(engine::Tweens::Count(key), 0);

    ASSERT_TRUE(cook::GoTo(world, Scenes::RecipeSelection));
    const std::size_t ran = cooked.size();
    EXPECT_FALSE(step->progressTween().IsActive());
    EXPECT_EQ(engine::Tweens::Count(key), 0);
    EXPECT_FALSE(cook::Overlay()->IsEnabled());
    // Four seconds exceed the whole 3.0-second script, so any step that had survived the unload
    // would have added to the record.
    world.StepSeconds(4.0);
    EXPECT_EQ(cooked.size(), ran) << "the script stopped with its scene";
    EXPECT_EQ(world.errorCount(), 0u) << ::testing::PrintToString(world.errors());
}

// ActivateEndMenu: where each case leads.
TEST_F(ReplayTest, EndOfARecipeTable) {
    struct Row {
        const char* name;
        bool replay;
        bool open;
        Scenes leadsTo;
        bool popupShown;
    };
    for (const Row& row : {Row{"replay of a closed video", true, false, Scenes::YouTubeVideoPage, false},
                           Row{"live, video already open", false, true, Scenes::RecipeSelection, false},
                           Row{"live, first completion", false, false, Scenes::CookingCake, true}}) {
        SCOPED_TRACE(row.name);
        cooked.clear();
        // Each row gets its own world, so a video opened or published by one row does not carry
        // over to the next.
        engine::TestWorld world(cook::ReplayWorld());
        ASSERT_TRUE(world.LoadScene("RecipeSelection"));
        if (row.open) cook::Video(VideoType::Cake)->isOpen(true);
        // The flag has to be in place before the scene change, since the recipe picks its mode as
        // it wakes up.
        if (row.replay) BufferController::SetTemporaryData(BufferKey::YouTubeEnabled, true);
        ASSERT_TRUE(cook::GoTo(world, Scenes::CookingCake));
        // Called directly, without playing the steps, so only the ending itself is examined.
        TestRecipe::Instance()->ActivateEndMenu(VideoType::Cake);
        ASSERT_TRUE(cook::Settled(world));
        EXPECT_EQ(cook::Current(), row.leadsTo);
        EXPECT_EQ(cook::Popup()->gameObject()->activeSelf(), row.popupShown);
        // A replay does not publish: the closed video stays closed. The other two rows end with it
        // open, one because it already was, the other through its first completion.
        EXPECT_EQ(cook::Video(VideoType::Cake)->isOpen(), row.open || !row.replay);
        // Only a first live completion marks the video as recorded. Finishing a recipe whose video
        // is already open leaves the mark alone.
        EXPECT_EQ(cook::Video(VideoType::Cake)->isRecorded(), !row.open && !row.replay);
    }
}

TEST_F(ReplayTest, CookedPublishedReplayedAndCookedAgain) {
    engine::TestWorld world(cook::ReplayWorld());
    ASSERT_TRUE(world.LoadScene("RecipeSelection"));
    ASSERT_TRUE(cook::GoTo(world, Scenes::CookingCake));
    ASSERT_FALSE(TestRecipe::Instance()->isSimulated());
    EXPECT_FALSE(cook::Overlay()->IsEnabled());
    EXPECT_FALSE(cook::Popup()->gameObject()->activeSelf());

    // Live: two taps, then the recipe's end publishes the video.
    ASSERT_TRUE(cook::TapObject(world, "Bowl"));
    // Works only after the bowl, as the whisk tap is armed by the bowl's handler.
    ASSERT_TRUE(cook::TapObject(world, "Whisk"));
    // Just longer than the 0.5-second wait between the whisk and the finish.
    world.StepSeconds(0.6);
    EXPECT_EQ(cooked, (std::vector<std::string>{"bowl", "whisk", "finish"}));
    EXPECT_TRUE(cook::Video(VideoType::Cake)->isOpen());
    EXPECT_TRUE(cook::Video(VideoType::Cake)->isRecorded());
    // Publishing also notes which video the video page should show first.
    EXPECT_EQ(BufferController::GetMainDataByKey<VideoType>(BufferKey::YouTubePageFirstOpenedVideoType),
              VideoType::Cake);
    EXPECT_TRUE(cook::Popup()->gameObject()->activeSelf());
    EXPECT_EQ(cook::Current(), Scenes::CookingCake);

    // Play reloads the scene as a replay that runs by itself under the overlay.
    cooked.clear();
    ASSERT_TRUE(cook::PressWhenClickable(world, cook::Popup()->_playButton));
    ASSERT_TRUE(cook::Settled(world));
    ASSERT_EQ(cook::Current(), Scenes::CookingCake);
    ASSERT_TRUE(TestRecipe::Instance()->isSimulated());
    EXPECT_TRUE(cook::Overlay()->IsEnabled());
    // The sum of the three script lengths, 1.0 + 1.5 + 0.5.
    EXPECT_FLOAT_EQ(cook::Overlay()->overallDuration(), 3.0f);
    EXPECT_FALSE(cook::Popup()->gameObject()->activeSelf());
    // No taps are made here: the script ends by itself after 3 seconds, and its last step starts
    // the change to the video page.
    ASSERT_TRUE(world.WaitUntil([] { return cook::Current() == Scenes::YouTubeVideoPage && cook::Idle(); }, 10.0));
    EXPECT_EQ(cooked, (std::vector<std::string>{"bowl", "whisk", "finish"}));
    EXPECT_FALSE(cook::Overlay()->IsEnabled());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    // A later completion leads to the kitchen.
    cooked.clear();
    // The replay request does not outlast the replay it was made for, so this visit is live again.
    ASSERT_TRUE(cook::GoTo(world, Scenes::CookingCake));
    ASSERT_FALSE(TestRecipe::Instance()->isSimulated());
    ASSERT_TRUE(cook::TapObject(world, "Bowl"));
    ASSERT_TRUE(cook::TapObject(world, "Whisk"));
    // The video is open by now, so the ending skips the popup and changes scene at once.
    ASSERT_TRUE(world.WaitUntil([] { return cook::Current() == Scenes::RecipeSelection && cook::Idle(); }, 5.0));
    EXPECT_EQ(cooked, (std::vector<std::string>{"bowl", "whisk", "finish"}));
    EXPECT_FALSE(cook::Popup()->gameObject()->activeSelf());
    EXPECT_EQ(world.errorCount(), 0u) << ::testing::PrintToString(world.errors());
}

// --- Sub-scenes

struct Parent {
    TestParent* controller;
    engine::GameObject* parts[2];
    engine::Canvas* canvas;
    engine::Image* fader;
};

// Builds a two-part parent with a transparent fader. Extra arguments choose the starting part and
// force a replay.
Parent MakeParent(SceneNumber start = SceneNumber::_1, bool overrideReplay = false) {
    Parent p{};
    auto* canvasGo = engine::GameObject::Create("FadeCanvas");
    p.canvas = canvasGo->AddComponent<engine::Canvas>();
    auto* faderGo = engine::GameObject::Create("Fader");
    faderGo->transform()->SetParent(canvasGo->transform(), false);
    p.fader = faderGo->AddComponent<engine::Image>();
    p.fader->SetColor({0, 0, 0, 0});
    for (int i = 0; i < 2; ++i) {
        p.parts[i] = engine::GameObject::Create("Part" + std::to_string(i + 1));
        // Both parts begin hidden, so whichever is visible afterwards was shown by the controller.
        p.parts[i]->SetActive(false);
    }
    auto* go = engine::GameObject::Create("Parent");
    // Kept inactive while its fields are filled. Activating it at the end runs the wake-up code,
    // which already needs the start scene, the parts and the fader.
    go->SetActive(false);
    p.controller = go->AddComponent<TestParent>();
    p.controller->startScene = start;
    p.controller->_overrideYouTubeEnabled = overrideReplay;
    p.controller->parentObjects = {engine::Ref<engine::GameObject>(p.parts[0]), engine::Ref<engine::GameObject>(p.parts[1])};
    p.controller->fadeCanvas = engine::Ref<engine::Canvas>(p.canvas);
    p.controller->fader = engine::Ref<engine::Image>(p.fader);
    go->SetActive(true);
    return p;
}

TEST_F(ReplayTest, SubSceneSwitchUnderTheFaderIgnoresCallsWhileBusy) {
    engine::TestWorld world(cook::ReplayWorld());
    Parent p = MakeParent();
    EXPECT_TRUE(p.parts[0]->activeSelf());
    EXPECT_FALSE(p.parts[1]->activeSelf());
    EXPECT_FALSE(p.canvas->enabled()) << "live play opens without the fade";

    int middles = 0, ignored = 0;
    p.controller->SwitchScene(SceneNumber::_2, [&] { ++middles; });
    EXPECT_TRUE(p.canvas->enabled());
    world.StepSeconds(0.5);
    // Half a second in, the first switch is still covering the screen. Both calls are dropped
    // rather than queued, and their callbacks never run.
    p.controller->SwitchScene(SceneNumber::_1, [&] { ++ignored; });
    p.controller->FadeIn([&] { ++ignored; });
    // At 1.1 seconds the screen has been covered and the parts exchanged; by 2.2 seconds the fader
    // is clear and the canvas is off.
    world.StepSeconds(0.6);
    EXPECT_EQ(middles, 1);
    EXPECT_FALSE(p.parts[0]->activeSelf());
    EXPECT_TRUE(p.parts[1]->activeSelf());
    EXPECT_EQ(p.controller->currentScene(), SceneNumber::_2);
    world.StepSeconds(1.1);
    EXPECT_FALSE(p.controller->isInTransition());
    EXPECT_FALSE(p.canvas->enabled());
    EXPECT_NEAR(p.fader->color().a, 0.0f, 1e-4);
    EXPECT_EQ(ignored, 0);

    // A fade-out right after a fade-in is dropped: the screen stays covered.
    int faded = 0;
    p.controller->FadeIn([&] { ++faded; });
    p.controller->FadeOut([&] { ++ignored; });
    // Long enough for both fades, so a fade-out that was merely delayed would show up as a clear
    // screen.
    world.StepSeconds(2.5);
    EXPECT_EQ(faded, 1);
    EXPECT_EQ(ignored, 0);
    EXPECT_TRUE(p.canvas->enabled());
    EXPECT_NEAR(p.fader->color().a, 1.0f, 1e-4);

    // Accepted now, because the fade-in has ended.
    p.controller->FadeOut();
    world.StepSeconds(1.2);
    // The number lies beyond the two parts. It is refused with a warning before any fade begins.
    p.controller->SwitchScene(static_cast<SceneNumber>(5));
    EXPECT_EQ(world.log().CountContaining("Too small objects size.", engine::LogType::Warning), 1u);
    EXPECT_FALSE(p.controller->fadingGoing());
}

TEST_F(ReplayTest, ASecondStartSceneIsReportedAndShown) {
    engine::TestWorld world(cook::ReplayWorld());
    // Starting on a part other than the first logs a warning, but the part is still shown.
    Parent p = MakeParent(SceneNumber::_2);
    EXPECT_EQ(world.log().CountContaining("First scene isn't startable. (_2 is active now).", engine::LogType::Warning),
              1u);
    EXPECT_TRUE(p.parts[1]->activeSelf());
    EXPECT_EQ(p.controller->currentScene(), SceneNumber::_2);
}

TEST_F(ReplayTest, AReplayingParentOpensWithAFadeFromOpaque) {
    engine::TestWorld world(cook::ReplayWorld());
    PlaceOverlays();
    // Set before the parent is built, because MakeParent wakes the controller before it returns.
    BufferController::SetTemporaryData(BufferKey::YouTubeEnabled, true);
    Parent p = MakeParent();
    // Checked without stepping a frame: the cover is opaque from the moment of waking, so the part
    // is not seen uncovered first.
    EXPECT_TRUE(p.canvas->enabled());
    EXPECT_FLOAT_EQ(p.fader->color().a, 1.0f);
    world.StepSeconds(1.2);
    EXPECT_FALSE(p.canvas->enabled());
    EXPECT_NEAR(p.fader->color().a, 0.0f, 1e-4);
}

// The override applies at the start, after SAwake ran in live mode: a replay without the opening fade.
TEST_F(ReplayTest, AnOverriddenParentReplaysWithoutTheOpeningFade) {
    engine::TestWorld world(cook::ReplayWorld());
    PlaceOverlays();
    Parent p = MakeParent(SceneNumber::_1, true);
    EXPECT_FALSE(p.controller->isSimulated());
    EXPECT_FALSE(p.canvas->enabled());
    // The first frame runs the start, where the override turns the controller into a replay.
    world.Step();
    EXPECT_TRUE(p.controller->isSimulated());
    EXPECT_TRUE(cook::Overlay()->IsEnabled());
    EXPECT_FALSE(p.canvas->enabled());
    EXPECT_FLOAT_EQ(p.fader->color().a, 0.0f);
}

}  // namespace
