// Singletons, the scene-controller base: its hooks, timers that die with the
// scene, speech delays, pointer tracking and the state and state tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PauseManager.h"
#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/tween/Tweens.h"
#include "gameplay/BaseSceneController.h"
#include "gameplay/StateControllableSceneController.h"
#include "gameplay/StateObj.h"

using namespace KIV;

namespace {

// One list shared by the hooks and the event handlers, so their order relative to each other can
// be checked. SetUp empties it before each test.
std::vector<std::string> calls;

class TestOverlay : public Singletone<TestOverlay> {
  protected:
    void Init() override { calls.push_back("overlay init"); }
};

class TestPageController : public BaseSceneController<TestPageController> {
  public:
    std::vector<std::string> hookSaw;

  protected:
    void SAwake() override { calls.push_back("SAwake"); }
    void SStart() override { calls.push_back("SStart"); }
    // Notes only frames with a press or a release. A press and release in one frame at x = 100
    // gives "down up 100"; without a pointer position the entry ends in "none".
    void SUpdate() override {
        if (mouseDown || mouseUp)
            hookSaw.push_back(std::string(mouseDown ? "down " : "") + (mouseUp ? "up " : "") +
                              (currMouseScreenPos ? std::to_string(int(currMouseScreenPos->x)) : "none"));
    }
    void SOnDestroy() override { calls.push_back("SOnDestroy"); }
};

// The values start at 3 so that a test can tell the enum's number from its position in the list:
// Hello must reach the audio seam as 3, not 0.
enum class Phrase { Hello = 3, Bye = 4 };
enum class Step { Idle, Mixing, Baking };

class TestStateController : public StateControllableSceneController<TestStateController, Step> {
  public:
    std::vector<Step> handled;

  protected:
    void OnStateChangedHandler(Step s) override { handled.push_back(s); }
};

engine::WorldOptions Fixture() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/gameplay/world", KIV_TEST_ASSET_DIR};
    return o;
}

// Puts the component on a new active object, so its awake step runs inside this call. The
// duplicate test relies on that when it reads the log right after Make.
template <class C>
C* Make(const char* name = "Controller") {
    return engine::GameObject::Create(name)->AddComponent<C>();
}

class SceneControllerTest : public ::testing::Test {
  protected:
    void SetUp() override { calls.clear(); }
    // The seams are global and the lambdas put there capture a test's local variables by
    // reference. Left in place, they would refer to variables that no longer exist.
    void TearDown() override {
        GameAudioSeam::playPhrase = nullptr;
        GameAudioSeam::stopSpeech = nullptr;
    }
};

TEST_F(SceneControllerTest, HooksAndEventsInOrder) {
    engine::TestWorld world(Fixture());
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    auto* go = engine::GameObject::Create("Controller");
    // While the object is inactive, adding the component does not wake it. That leaves time to
    // subscribe to OnAwakeEvent before SetActive(true) raises it.
    go->SetActive(false);
    auto* c = go->AddComponent<TestPageController>();
    c->OnAwakeEvent.Subscribe([] { calls.push_back("OnAwakeEvent"); });
    c->OnStartEvent.Subscribe([] { calls.push_back("OnStartEvent"); });
    c->OnDestroyEvent.Subscribe([] { calls.push_back("OnDestroyEvent"); });
    int updates = 0;
    c->OnUpdateEvent.Subscribe([&] { ++updates; });
    go->SetActive(true);
    EXPECT_EQ(TestPageController::Instance(), c);
    world.Step(3);
    EXPECT_GE(updates, 2);
    ASSERT_TRUE(world.LoadScene("RecipeSelection"));
    // Each hook runs before the event of the same stage. The last two entries come from the scene
    // load, which destroys the controller's object.
    EXPECT_EQ(calls, (std::vector<std::string>{"SAwake", "OnAwakeEvent", "SStart", "OnStartEvent", "SOnDestroy",
                                               "OnDestroyEvent"}));
    EXPECT_EQ(TestPageController::Instance(), nullptr) << "the slot reads empty after the unload";
}

TEST_F(SceneControllerTest, DuplicatesLoseToTheFirstInstance) {
    engine::TestWorld world(Fixture());
    // Neither component is created in code here: both come with the scene, which is why they are
    // registered at the end of the file.
    ASSERT_TRUE(world.LoadScene("YouTubeVideoPage"));
    TestOverlay* overlay = TestOverlay::Instance();
    TestPageController* page = TestPageController::Instance();
    ASSERT_TRUE(overlay && page);
    const int firstPageId = page->GetInstanceID();  // the address may be reused after the unload
    EXPECT_EQ(overlay->gameObject()->scene().name(), "DontDestroyOnLoad");

    auto* second = Make<TestPageController>("Second");
    // The plain type name is not expected in the message, since the printed name carries the
    // unnamed namespace. The check after this one therefore matches only the fixed start of the
    // text.
    EXPECT_EQ(world.log().CountContaining(
                  "DestroyableSingletone of type TestPageController already exists. Destroying gameObject.",
                  engine::LogType::Error),
              0u)
        << "the test type lives in an unnamed namespace";
    EXPECT_EQ(world.log().CountContaining("DestroyableSingletone of type ", engine::LogType::Error), 1u);
    // The refused object is only marked for destruction at this point, so the pointer can still be
    // used until the world steps on.
    EXPECT_TRUE(second->gameObject()->destroyPending());
    EXPECT_EQ(TestPageController::Instance(), page);

    // The page scene again: a second overlay copy is refused, the first goes on.
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    EXPECT_EQ(TestPageController::Instance(), nullptr);
    ASSERT_TRUE(world.LoadScene("YouTubeVideoPage"));
    world.Step();
    EXPECT_EQ(TestOverlay::Instance(), overlay);
    // The log level matters in this count: "DestroyableSingletone of type" contains the same
    // words, but it is logged as an error.
    EXPECT_EQ(world.log().CountContaining("Singletone of type ", engine::LogType::Warning), 1u);
    EXPECT_NE(world.log().lines(engine::LogType::Warning)[0].find("already exists. Destroying gameObject."),
              std::string::npos);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "overlay init"), 1) << "a duplicate never runs Init";
    ASSERT_TRUE(TestPageController::Instance());
    EXPECT_NE(TestPageController::Instance()->GetInstanceID(), firstPageId) << "the new scene's controller registered";
    // The C++ scope marks become a dot in the name used for messages.
    EXPECT_EQ(detail::SingletonTypeName(typeid(KIV::DontDestroyableOnLoad)), "KIV.DontDestroyableOnLoad");
}

TEST_F(SceneControllerTest, SpeechDelays) {
    engine::TestWorld world(Fixture());
    auto* c = Make<TestPageController>();
    std::vector<std::string> said;
    int stops = 0;
    // Takes the place of the audio player and reports a clip of 2 seconds. Say adds 0.1 to the
    // clip length, which gives the 2.1 below, or just 0.1 when no player is set.
    GameAudioSeam::playPhrase = [&](int phrase, float, bool) {
        said.push_back("phrase " + std::to_string(phrase));
        return 2.0f;
    };
    GameAudioSeam::stopSpeech = [&](float) { ++stops; };

    EXPECT_FLOAT_EQ(c->Say(Phrase::Hello), 2.1f);

    // A second WaitToSay replaces the first.
    c->WaitToSay(0.5f, [&] { said.push_back("a"); });
    c->WaitToSay(0.2f, [&] { said.push_back("b"); });
    // One second is longer than both delays, so "a" is absent because it was replaced and not
    // because its time had not come.
    world.StepSeconds(1.0);
    EXPECT_EQ(said, (std::vector<std::string>{"phrase 3", "b"}));

    // Say cancels a pending speech delay; StopSpeech does not.
    said.clear();
    c->WaitToSay(0.3f, [&] { said.push_back("cancelled"); });
    // Say drops the delay set just before it. The next delay is set after Say and meets only
    // StopSpeech, so it still fires.
    c->Say(Phrase::Bye);
    c->WaitToSay(0.3f, [&] { said.push_back("kept"); });
    c->StopSpeech(0.25f);
    world.StepSeconds(0.6);
    EXPECT_EQ(said, (std::vector<std::string>{"phrase 4", "kept"}));
    EXPECT_EQ(stops, 1);

    c->WaitToSay(0.3f, [&] { said.push_back("killed"); });
    // Does both jobs: it calls the stop seam, raising the count to 2, and drops the pending delay,
    // so "kept" stays the last entry.
    c->StopAndKillSpeech();
    world.StepSeconds(0.6);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(said.back(), "kept");

    GameAudioSeam::playPhrase = nullptr;
    EXPECT_FLOAT_EQ(c->Say(Phrase::Hello), 0.1f) << "no audio player yet: no clip played";
}

TEST_F(SceneControllerTest, TimersDieWithTheSceneAlsoWhilePaused) {
    engine::TestWorld world(Fixture());
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    auto* c = Make<TestPageController>();
    std::vector<std::string> fired;
    c->Wait(0.5f, [&] { fired.push_back("wait"); });
    // Both timers are due at the same moment. The only difference is that Wait ties its timer to
    // the controller, which goes with the scene.
    engine::Tweens::DelayedCall(0.5f, [&] { fired.push_back("bare"); });
    ASSERT_TRUE(world.LoadScene("RecipeSelection"));
    world.StepSeconds(1.0);
    EXPECT_EQ(fired, std::vector<std::string>{"bare"}) << "a bare delayed call outlives the scene";

    // Paused while the scene goes: the destroy step leaves paused tweens, the
    // resume plays them again, and the controller target drops the timer.
    fired.clear();
    auto* d = Make<TestPageController>();
    d->Wait(0.5f, [&] { fired.push_back("paused wait"); });
    world.Step();
    PauseManager::SetPause(true);
    world.Step();
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    PauseManager::SetPause(false);
    world.StepSeconds(1.0);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST_F(SceneControllerTest, PressAndReleaseInOneFrame) {
    engine::TestWorld world(Fixture());
    auto* c = Make<TestPageController>();
    world.Step();
    // All three inputs are queued before one Step, so a single frame has to report both the press
    // and the release.
    engine::Input::InjectPointerMove({100, 50});
    engine::Input::InjectPointerDown({100, 50});
    engine::Input::InjectPointerUp({100, 50});
    world.Step();
    EXPECT_EQ(c->hookSaw, std::vector<std::string>{"down up 100"});
    EXPECT_FALSE(c->currMouseScreenPos);
    // The press and release flags last for one frame only, so one more step clears them.
    world.Step();
    EXPECT_FALSE(c->mouseDown || c->mouseUp);

    // A drag sums its path; the release frame still sees it.
    c->hookSaw.clear();
    // A negative start value cannot be a length, so a release that is never seen would fail the
    // check below.
    float lengthAtRelease = -1;
    c->OnUpdateEvent.Subscribe([&] {
        if (c->mouseUp) lengthAtRelease = c->dragDeltaLengthScreen;
    });
    // The path from (0,0) to (30,40) is 50 long. Cut into 5 equal moves it is summed as 5 times
    // 10, and the sum is back at 0 on the frame after the release.
    world.DragScreen({0, 0}, {30, 40}, 5);
    world.Step();
    EXPECT_NEAR(lengthAtRelease, 50.0f, 0.01f);
    EXPECT_EQ(c->dragDeltaLengthScreen, 0.0f);
    EXPECT_EQ(c->GetMouseDeltaScreen().x, 0.0f);
    EXPECT_EQ(c->TouchedColliderScreen(), nullptr);
    EXPECT_TRUE(c->TouchedCollidersWorld().empty());
    EXPECT_FALSE(c->IsTouchingColliderWorld(nullptr));
}

TEST_F(SceneControllerTest, StateRaisesOnlyWithAListener) {
    engine::TestWorld world(Fixture());
    auto* c = Make<TestStateController>();
    EXPECT_EQ(c->State(), Step::Idle);
    c->State(Step::Mixing);
    EXPECT_EQ(c->State(), Step::Mixing);
    // Without a listener on the event the state still changes, but the handler hook is not called
    // either.
    EXPECT_TRUE(c->handled.empty());
    std::vector<Step> heard;
    c->OnStateChangedEvent.Subscribe([&](Step s) { heard.push_back(s); });
    c->State(Step::Baking);
    // Setting the same state again is not filtered out: it raises the event and the hook a second
    // time.
    c->State(Step::Baking);
    EXPECT_EQ(heard, (std::vector<Step>{Step::Baking, Step::Baking}));
    EXPECT_EQ(c->handled, heard);
}

struct StepName : Extensions::StateObj<Step, std::string> {};

TEST(StateObjContainer, FirstEntryOfTheStateWins) {
    Extensions::StateObjContainer<StepName, Step, std::string> table;
    EXPECT_EQ(table.GetByState(Step::Idle), nullptr);
    // The braces go from the list to the StepName and then to its StateObj base. Mixing is there
    // twice, so "bowl" at index 0 must win over "spoon" at index 2.
    table.statePositions = {{{Step::Mixing, "bowl"}}, {{Step::Baking, "oven"}}, {{Step::Mixing, "spoon"}}};
    ASSERT_TRUE(table.GetByState(Step::Mixing));
    EXPECT_EQ(table.GetByState(Step::Mixing)->obj, "bowl");
    EXPECT_EQ(table.GetByState(Step::Idle), nullptr);
}

}  // namespace

// Lets the scenes loaded above create these components. TestStateController is only ever added
// from code, so it has no entry.
ENGINE_REGISTER_COMPONENT(TestOverlay);
ENGINE_REGISTER_COMPONENT(TestPageController);
