/*
 * Runs scene transitions in a simulated world and checks the path from one scene to the next: a
 * covering fade, the load, the activation, then the uncovering fade. A typical test loads a start
 * scene, calls SwitchToScene, whose returned handle takes further options, and lets time pass,
 * because the change happens in later steps. It then reads the active scene, the fade's alpha and
 * the log. The loader is used through static calls and runs one transition at a time, so a new
 * switch is refused until the current one has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "LoaderWorld.h"
#include "core/CanvasConstructor.h"
#include "core/KIVSettings.h"
#include "core/KeyListener.h"
#include "core/ServiceContainer.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "outside/video/VideoPlayer.h"

using namespace loader_test;
using KIV::Action;
using KIV::ServiceFade;
using KIV::SceneManagement::SceneLoaderBase;
using KIV::SceneManagement::TransitionMethod;

namespace {

// Matched against the log in several tests, so it has to stay equal to the loader's own wording.
constexpr const char* kStillTransition = "There is still a transition to the scene, so the next transition is impossible!";

TEST(SceneLoaderTest, StartsInInitSceneAndFadesIntoTheFirstScene) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("InitScene"));
    EXPECT_TRUE(SceneLoaderBase::IsSceneActive("None"));  // the start-up scene counts as none
    EXPECT_FALSE(SceneLoaderBase::IsSceneActive("LoaderA"));
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "LoaderMenu" && Idle(); }, 3.0));
    // The loader is idle once the uncovering fade begins, so that fade still needs time to reach
    // alpha 0.
    world.StepSeconds(0.2);
    EXPECT_EQ(ServiceFade::alpha(), 0.0f);
    EXPECT_TRUE(world.log().Contains("Apply TransitionHandlerMain: LoaderMenu"));
    EXPECT_TRUE(world.log().Contains("Complete TransitionHandlerMain: LoaderMenu"));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_EQ(world.errorCount(), 0u) << world.errors().front();
    // The persistent event system gives input in every scene.
    EXPECT_NE(engine::EventSystem::current(), nullptr);
    EXPECT_EQ(engine::EventSystem::current()->gameObject()->transform()->parent()->gameObject(),
              KIV::ServiceContainer::existingGameObject());
}

// The second call returns the transition already running and drops its own target: LoaderB becomes
// active, and LoaderMenu leaves only an error line.
TEST(SceneLoaderTest, TwoSwitchesInOneFrameMakeOneSceneChange) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    auto first = SceneLoaderBase::SwitchToScene("LoaderB");
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    auto second = SceneLoaderBase::SwitchToScene("LoaderMenu");
    EXPECT_EQ(first, second);
    EXPECT_EQ(world.log().CountContaining(kStillTransition, engine::LogType::Error), 1u);
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    EXPECT_EQ(Active(), "LoaderB");
    EXPECT_EQ(world.log().CountContaining("Load target scene: ", engine::LogType::Log), 1u);
}

TEST(SceneLoaderTest, DurationsFollowTheSettingsAndTheMethod) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    // A negative duration takes the lengths from the settings, here 0.1 for each fade.
    auto t = SceneLoaderBase::SwitchToScene("LoaderB", -1.0f);
    EXPECT_FLOAT_EQ(t->fade_in_duration, 0.1f);
    EXPECT_FLOAT_EQ(t->fade_out_duration, 0.1f);
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    // The method None wins over the duration passed with it: both fades get length 0 in spite of
    // the 2.0.
    auto none = SceneLoaderBase::SwitchToScene("LoaderA", TransitionMethod::None, 2.0f, engine::LoadSceneMode::Single);
    EXPECT_EQ(none->fade_in_duration, 0.0f);
    EXPECT_EQ(none->fade_out_duration, 0.0f);
    world.Step(2);  // the covering fade applied at once
    EXPECT_EQ(ServiceFade::alpha(), 1.0f);
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    // No extra stepping is needed here, since an uncovering fade of length 0 is done as soon as
    // the loader is idle.
    EXPECT_EQ(ServiceFade::alpha(), 0.0f);
    EXPECT_EQ(Active(), "LoaderA");
}

TEST(SceneLoaderTest, HeldActivationReportsTheHoldPointAndFinishesWhenAllowed) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    // Created before the switch, so it also catches the first progress value, 0.01.
    ProgressLog progress;
    auto t = SceneLoaderBase::SwitchToScene("LoaderB");
    t->AllowSceneActivation(false);
    // A full second is far more than the fades need, so what holds the loader here is the
    // activation: progress rests at 0.95 and the old scene stays active.
    world.StepSeconds(1.0);
    EXPECT_EQ(Active(), "LoaderA");
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    ASSERT_FALSE(progress.values.empty());
    EXPECT_FLOAT_EQ(progress.values.back(), 0.95f);
    t->AllowSceneActivation();
    ASSERT_TRUE(world.WaitUntil(Idle, 1.0));
    EXPECT_EQ(Active(), "LoaderB");
    EXPECT_FLOAT_EQ(progress.values.back(), 1.0f);
    EXPECT_FLOAT_EQ(progress.values.front(), 0.01f);
}

// The covering time has a lower limit of 2 seconds: after 1.5 the screen is still fully covered,
// and the loader may become idle only once the real-time clock has reached 2.
TEST(SceneLoaderTest, AnimationDurationKeepsTheScreenCoveredInRealTime) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    SceneLoaderBase::SwitchToScene("LoaderB")->AnimationDuration(2.0f);
    world.StepSeconds(1.5);
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(ServiceFade::alpha(), 1.0f);
    ASSERT_TRUE(world.WaitUntil(Idle, 2.0));
    EXPECT_GE(engine::Time::realtimeSinceStartupAsDouble(), 2.0);
    EXPECT_EQ(Active(), "LoaderB");
}

TEST(SceneLoaderTest, IsLoadingLevelSpansTheTransitionUntilTheUncoveringFade) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    SceneLoaderBase::SwitchToScene("LoaderB");
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "LoaderB");
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    // Idle as soon as the uncovering fade began: the screen is still covered.
    EXPECT_GT(ServiceFade::alpha(), 0.5f);
    // The target name is kept after the transition has ended.
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "LoaderB");
}

struct FallbackCase {
    const char* name;
    const char* overlay;  // settings with another first scene
    const char* target;
    const char* lands;    // empty: the transition stays on a covered screen
    // One error for a target that cannot be loaded, three when the first scene is missing as well,
    // and none for a different letter case, since names are matched without regard to case.
    std::size_t errors;
};

TEST(SceneLoaderTest, MissingOrBrokenTargetsFallBackToTheFirstScene) {
    const std::vector<FallbackCase> cases = {
        {"missing target", nullptr, "NoSuchScene", "LoaderMenu", 1},
        {"bad scene data", nullptr, "LoaderBroken", "LoaderMenu", 1},
        {"scene file that does not parse", nullptr, "LoaderUnparsable", "LoaderMenu", 1},
        {"other letter case", nullptr, "loadERb", "LoaderB", 0},
        {"first scene missing too", "loader_nofirst", "NoSuchScene", "", 3},
        {"broken target, first missing", "loader_nofirst", "LoaderBroken", "", 3},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TestWorld world(LoaderOptions(c.overlay));
        KIV::KIVSettings::Reset();  // settings load once a process; this world has its own
        ASSERT_TRUE(world.LoadScene("LoaderA"));
        SceneLoaderBase::SwitchToScene(c.target);
        // A fixed time instead of a wait for Idle, because in the cases without a landing scene
        // the loader never becomes idle.
        world.StepSeconds(1.0);
        // Checked before the extra switch below, which logs one more error.
        EXPECT_EQ(world.errorCount(), c.errors);
        if (*c.lands) {
            EXPECT_TRUE(Idle());
            EXPECT_EQ(Active(), c.lands);
        } else {
            EXPECT_EQ(world.log().CountContaining("First scene Nowhere are not found.", engine::LogType::Error), 1u);
            EXPECT_FALSE(Idle());
            EXPECT_EQ(ServiceFade::alpha(), 1.0f);
            EXPECT_EQ(Active(), "LoaderA");
            // The stuck transition still counts as running, so even a valid target is refused.
            SceneLoaderBase::SwitchToScene("LoaderB");
            EXPECT_EQ(world.log().CountContaining(kStillTransition, engine::LogType::Error), 1u);
        }
    }
}

TEST(SceneLoaderTest, RefusedHandlers) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    // The name None stands for having no scene, so it is refused just like an empty name: no
    // handle is returned and an error is logged.
    EXPECT_EQ(SceneLoaderBase::SwitchToScene("None"), nullptr);
    EXPECT_EQ(SceneLoaderBase::SwitchToScene(""), nullptr);
    EXPECT_EQ(world.log().CountContaining("Switch to Null scene is impossible!", engine::LogType::Error), 2u);
    SceneLoaderBase::SetTargetScene("LoaderB");
    EXPECT_TRUE(world.log().Contains("You can set the target scene only when switching the scene transition.",
                                     engine::LogType::Error));
    // The handle is kept beyond the end of its transition to show that it works only once;
    // applying it again returns null.
    auto used = SceneLoaderBase::SwitchToScene("LoaderB");
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    EXPECT_EQ(SceneLoaderBase::ApplyTransition(used), nullptr);
    EXPECT_TRUE(world.log().Contains("The current transition is considered completed and cannot be reused.",
                                     engine::LogType::Error));
}

TEST(SceneLoaderTest, ScreenObscuredIsRaisedOnceAndAThrowingHandlerIsDropped) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    int heard = 0;
    bool coveredWhenHeard = false;
    // Added first, so it throws before the counting handler gets its turn; that one must still be
    // called.
    SceneLoaderBase::OnScreenObscured += Action([] { throw std::runtime_error("listener broke"); });
    SceneLoaderBase::OnScreenObscured += Action([&] {
        ++heard;
        coveredWhenHeard = ServiceFade::alpha() == 1.0f;
    });
    SceneLoaderBase::SwitchToScene("LoaderB");
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    // The option is set before any time passes, so it is in force when the screen becomes covered.
    // The event stays silent this time, which keeps heard at 1.
    SceneLoaderBase::SwitchToScene("LoaderA")->AllowScreenObscuredEvent(false);
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(coveredWhenHeard);
    EXPECT_EQ(Active(), "LoaderA");
}

TEST(SceneLoaderTest, StopEndsTheTransitionAtOnce) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    SceneLoaderBase::SwitchToScene("LoaderB")->AnimationDuration(5.0f);
    world.StepSeconds(0.5);
    // Half a second into a five-second cover, Stop must end both the transition and the fade by
    // itself: no step follows before the checks.
    KIV::SceneManagement::TransitionHandler::Stop();
    EXPECT_TRUE(Idle());
    EXPECT_EQ(ServiceFade::alpha(), 0.0f);
}

TEST(SceneLoaderTest, SceneLoadedAnswersForLoadedScenes) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    // The second argument adds the scene to the loaded ones, so LoaderA stays loaded and active
    // beside it.
    ASSERT_TRUE(world.LoadScene("LoaderOffer", true));
    EXPECT_TRUE(SceneLoaderBase::IsSceneLoaded("LoaderA"));
    EXPECT_TRUE(SceneLoaderBase::IsSceneLoaded("LoaderOffer"));
    EXPECT_FALSE(SceneLoaderBase::IsSceneLoaded("LoaderB"));
    EXPECT_TRUE(SceneLoaderBase::IsSceneActive("loadera"));
}

// A key pressed during a transition is lost, not saved for later: if it were delivered afterwards,
// the final count would be 2. Keys are read again as soon as the loader is idle, while the
// uncovering fade may still be running.
TEST(SceneLoaderTest, KeysAreNotReadDuringATransition) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    int presses = 0;
    KIV::KeyListener::OnKeyPressed += KIV::Handler<void(engine::KeyCode)>([&](engine::KeyCode) { ++presses; });
    SceneLoaderBase::SwitchToScene("LoaderB");
    world.PressKey(engine::KeyCode::Escape);
    world.Step();
    EXPECT_EQ(presses, 0);
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    world.PressKey(engine::KeyCode::Escape);
    world.Step();
    EXPECT_EQ(presses, 1);
}

TEST(SceneLoaderTest, SplashPlaysOnAWhiteBackgroundWithHiddenControls) {
    engine::TestWorld world(LoaderOptions());
    // The path is set by hand before Play, which takes the video to show from the settings.
    KIV::KIVSettings::container().splash_video_path = "Video/Splash";
    KIV::SceneManagement::SplashMovie::Play();
    ASSERT_TRUE(outside::video::VideoPlayer::isPlaying());
    auto options = outside::video::VideoPlayer::currentOptions();
    EXPECT_EQ(options.background.r, 1.0f);
    EXPECT_EQ(options.background.g, 1.0f);
    EXPECT_TRUE(options.controlsHidden);
    EXPECT_EQ(options.scale, outside::video::ScaleMode::AspectFill);
}

}  // namespace

namespace {

// The switch goes through an empty scene, reported as None, before LoaderB. Comparing the same
// pointer at both stops shows that the event system is carried along and not made anew; it can
// survive because it belongs to the persistent scene.
TEST(SceneLoaderTest, CodeMadeEventSystemIsTheContainersAndOutlivesSceneChanges) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    KIV::CanvasConstructor::CreateEventSystemIfNotExist();
    engine::EventSystem* es = engine::EventSystem::current();
    ASSERT_NE(es, nullptr);
    SceneLoaderBase::SwitchViaEmpty("LoaderB");
    // Stops at the scene in between; waiting for Idle at once would run past it.
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "None"; }, 2.0));
    EXPECT_EQ(engine::EventSystem::current(), es);  // the empty scene gets input too
    ASSERT_TRUE(world.WaitUntil(Idle, 2.0));
    EXPECT_EQ(engine::EventSystem::current(), es);
    EXPECT_EQ(es->gameObject()->scene(), engine::SceneManager::persistentScene());
}

}  // namespace
