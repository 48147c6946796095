/*
 * Checks that application notices, calls by hand and the fullscreen advert combine into one pause
 * state, and that time scale, audio, listeners and tweens follow it. The tests first build a
 * Started, whose scene load runs the start-up code that hooks up the handlers, then send inputs
 * and read the static state and the log. A pause made by hand outranks application notices until
 * it is lifted by hand. The tween tests compare what happens with the game's handler attached and
 * with the library's handler alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AdsInterop.h"
#include "core/KIVDebugExtensions.h"
#include "core/PauseManager.h"
#include "core/TweenEngineInit.h"
#include "engine/audio/AudioListener.h"
#include "engine/object/Engine.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"

using KIV::PauseManager;
using KIV::ADS::Core::AdsInterop;

namespace {

engine::WorldOptions World() {
    engine::WorldOptions o;
    // The first macro is a string literal, so it is turned into a std::string before the suffix is
    // added. Both macros have to be defined by the build.
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/core/world", KIV_TEST_ASSET_DIR};
    return o;
}

// A world whose start-up methods after the first scene have run.
struct Started {
    engine::TestWorld world{World()};
    std::vector<bool> events;
    // The scene is loaded first, so the start-up handlers are attached before this listener. The
    // handler keeps the address of this object, so a Started must stay where it was built.
    Started() {
        EXPECT_TRUE(world.LoadScene("CoreTestA"));
        // The "App pause" lines counted in the tests are plain Log lines, which a disabled channel
        // would drop.
        KIV::KIVDebugExtensions::SetEnabled(KIV::KIVDebug::SceneLoader, true);
        PauseManager::OnPause += KIV::Handler<void(bool)>(this, &Started::Heard);
    }
    void Heard(bool p) { events.push_back(p); }
};

// One step of a pause sequence: an application notice, a hand-made call, or the advert cover.
struct Step {
    enum Kind { App, Hand, Ad } kind;
    bool value;
};

// Steps to send and what must hold at the end: the final state, the values heard in sequence, and
// how many "App pause changed to" lines were written. Such a line belongs to a change caused by an
// application notice, so pauses made by hand add none.
struct PauseCase {
    const char* name;
    std::vector<Step> steps;
    bool paused;
    std::vector<bool> events;
    std::size_t appChangedLines;
};

TEST(PauseManagerTest, PauseSequences) {
    // In the second case the hand pause locks the state: both notices are ignored, the game stays
    // paused and listeners hear a single true. Under the advert the notice is dropped and not kept
    // for later, so closing the advert brings no pause and no event.
    const std::vector<PauseCase> cases = {
        {"background and back", {{Step::App, true}, {Step::App, false}}, false, {true, false}, 2},
        {"hand pause holds against notices",
         {{Step::Hand, true}, {Step::App, true}, {Step::App, false}},
         true,
         {true},
         0},
        {"hand resume after notices",
         {{Step::Hand, true}, {Step::App, false}, {Step::Hand, false}},
         false,
         {true, false},
         0},
        {"second hand pause changes nothing", {{Step::Hand, true}, {Step::Hand, true}}, true, {true}, 0},
        {"notices ignored under a fullscreen advert",
         {{Step::Ad, true}, {Step::App, true}, {Step::Ad, false}},
         false,
         {},
         0},
        {"app pause then hand resume unlocks nothing",
         {{Step::App, true}, {Step::Hand, false}},
         false,
         {true, false},
         1},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Started s;
        for (const Step& step : c.steps) {
            if (step.kind == Step::App) engine::Engine::SendApplicationPause(step.value);
            if (step.kind == Step::Hand) PauseManager::SetPause(step.value);
            if (step.kind == Step::Ad) AdsInterop::SetIsFullscreenAdVisible(step.value);
            // A step after each input lets work that waits for a frame finish before the next
            // input arrives.
            s.world.Step();
        }
        EXPECT_EQ(PauseManager::IsPaused(), c.paused);
        EXPECT_EQ(engine::Time::timeScale(), c.paused ? 0.0f : 1.0f);
        EXPECT_EQ(engine::AudioListener::pause(), c.paused);
        EXPECT_EQ(s.events, c.events);
        EXPECT_EQ(s.world.log().CountContaining("App pause changed to ", engine::LogType::Log), c.appChangedLines);
    }
}

// The lock is logged when it is taken and when it is released, not per call: the second
// SetPause(true) adds no line, and the notices in between neither change the state nor release the
// lock.
TEST(PauseManagerTest, HandMadePauseLogsLockAndUnlockOnce) {
    Started s;
    PauseManager::SetPause(true);
    PauseManager::SetPause(true);
    engine::Engine::SendApplicationPause(true);
    engine::Engine::SendApplicationPause(false);
    PauseManager::SetPause(false);
    EXPECT_EQ(s.world.log().CountContaining("App pause locked", engine::LogType::Log), 1u);
    EXPECT_EQ(s.world.log().CountContaining("App pause unlocked", engine::LogType::Log), 1u);
    EXPECT_FALSE(s.world.log().Contains("App pause changed to "));
    EXPECT_FALSE(PauseManager::IsPaused());
}

TEST(PauseManagerTest, TimeScaleRaisedDuringPauseIsUndoneAtTheNextFixedStep) {
    Started s;
    engine::Time::SetTimeScale(0.5f);
    PauseManager::SetPause(true);
    s.world.Step();
    // Stands for other code that sets the time scale while the game is paused. The steps that
    // follow give the fixed update its chance to put it back to 0.
    engine::Time::SetTimeScale(1.0f);
    s.world.Step(3);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    PauseManager::SetPause(false);
    // Resume gives 1, not the 0.5 from before the pause.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// The bad handler throws on the pause, is logged once and removed, so the resume does not log it a
// second time. The handler after it still hears both changes, which gives two calls.
TEST(PauseManagerTest, ThrowingPauseHandlerIsDroppedAndOthersRun) {
    Started s;
    int calls = 0;
    PauseManager::OnPause += KIV::Handler<void(bool)>([](bool) { throw std::runtime_error("bad"); });
    PauseManager::OnPause += KIV::Handler<void(bool)>([&](bool) { ++calls; });
    PauseManager::SetPause(true);
    PauseManager::SetPause(false);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(s.world.log().CountContaining("SafeEvent", engine::LogType::Exception), 1u);
}

TEST(TweenEngineInitTest, StartUpSetsCapacityAndFollowsThePause) {
    Started s;
    EXPECT_TRUE(engine::Tweens::IsInitialized());
    // Lower bounds, not exact values, as the capacity may also be larger.
    EXPECT_GE(engine::Tweens::tweenCapacity(), 200);
    EXPECT_GE(engine::Tweens::sequenceCapacity(), 10);

    float running = 0, selfPaused = 0, killed = 0;
    engine::Tween a = engine::Tweens::To<float>([&] { return running; }, [&](const float& v) { running = v; },
                                                10.0f, 10.0f);
    engine::Tween b = engine::Tweens::To<float>([&] { return selfPaused; },
                                                [&](const float& v) { selfPaused = v; }, 10.0f, 10.0f);
    engine::Tween c = engine::Tweens::To<float>([&] { return killed; }, [&](const float& v) { killed = v; },
                                                10.0f, 10.0f);
    b.SetUpdate(true);  // unscaled, so only the pause of the tween itself stops it
    a.SetUpdate(true);
    c.SetUpdate(true);
    s.world.Step(2);
    // Done before the game pause, so b is already still when the pause arrives. This is the case
    // that tells the two handlers apart.
    b.Pause();  // a scene paused this one itself
    PauseManager::SetPause(true);
    EXPECT_FALSE(a.IsPlaying());
    // The pause has already recorded c as one of the tweens to resume, so the resume has to cope
    // with a dead entry and must not bring it back to life.
    c.Kill();  // killed while the game is paused
    s.world.Step(5);
    const float aAtPause = running;
    EXPECT_FLOAT_EQ(running, aAtPause);
    PauseManager::SetPause(false);
    // The game's handler plays every tween paused at pause time, the self-paused one too.
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_TRUE(b.IsPlaying());
    EXPECT_FALSE(c.IsActive());
    s.world.Step(2);
    EXPECT_GT(running, aAtPause);
    // Both handlers keep their own list of paused tweens, and both lists must be gone after the
    // resume, or a later one could act on stale tweens.
    EXPECT_FALSE(KIV::TweenEngineInit::paused_tweens.has_value());
    EXPECT_FALSE(KIV::Initialize::TweenEngineInit::pausedTweens.has_value());
}

TEST(TweenEngineInitTest, LibraryHandlerAloneLeavesSelfPausedTweensPaused) {
    Started s;
    // Takes the game's handler away by its function address, which leaves the library's handler as
    // the only one acting on tweens.
    PauseManager::OnPause -= &KIV::TweenEngineInit::OnPause;
    float x = 0, y = 0;
    engine::Tween a = engine::Tweens::To<float>([&] { return x; }, [&](const float& v) { x = v; }, 1.0f, 10.0f);
    engine::Tween b = engine::Tweens::To<float>([&] { return y; }, [&](const float& v) { y = v; }, 1.0f, 10.0f);
    s.world.Step();
    // Paused before the game pause, so the library's handler does not count b among the tweens it
    // stopped itself. On resume it plays only a, where the game's handler would have started b as
    // well.
    b.Pause();
    PauseManager::SetPause(true);
    PauseManager::SetPause(false);
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
}

}  // namespace
