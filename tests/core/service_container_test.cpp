/*
 * Tests a lasting container object, the canvas it carries and the single-instance agents that hang
 * on it, then the behaviour of the key, orientation and application agents. CheckAgent puts an
 * agent in place when there is none, and a second copy elsewhere removes itself. Handlers are
 * added to static events of the agent classes, after which a test injects a key, a rotation or an
 * application notice. Keys and rotations need a world step to arrive, while application notices
 * arrive within the call that sends them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApplicationEventAgent.h"
#include "core/CoroutineHandler.h"
#include "core/KeyListener.h"
#include "core/NextFrameCall.h"
#include "core/OrientationMonitor.h"
#include "core/ServiceContainer.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using KIV::ServiceContainer;

namespace {

// Lives in the unnamed namespace, so other test files can have a function of the same name in one
// program.
engine::WorldOptions World() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/core/world", KIV_TEST_ASSET_DIR};
    return o;
}

TEST(ServiceContainerTest, CanvasIsMadeOnceWithTheContainer) {
    engine::TestWorld world(World());
    engine::RectTransform* canvas = ServiceContainer::canvas();
    ASSERT_NE(canvas, nullptr);
    // Read after canvas() alone was called, which shows that asking for the canvas also made the
    // container.
    engine::GameObject* container = ServiceContainer::existingGameObject();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), "ServiceContainer");
    EXPECT_EQ(canvas->gameObject()->name(), "ServiceCanvas");
    EXPECT_EQ(canvas->parent(), container->transform());
    auto* c = canvas->GetComponent<engine::Canvas>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sortingOrder(), 32766);
    EXPECT_EQ(c->renderMode, engine::RenderMode::ScreenSpaceOverlay);
    // Asking again must give back the same objects and build nothing new.
    EXPECT_EQ(ServiceContainer::canvas(), canvas);
    EXPECT_EQ(ServiceContainer::gameObject(), container);

    // Both survive scene loads.
    ASSERT_TRUE(world.LoadScene("CoreTestA"));
    ASSERT_TRUE(world.LoadScene("CoreTestB"));
    EXPECT_EQ(ServiceContainer::existingCanvas(), canvas);
    EXPECT_EQ(ServiceContainer::existingGameObject(), container);
    EXPECT_EQ(ServiceContainer::canvas(), canvas);
    // Equal pointers would not reveal a spare canvas left behind by a scene load, so the objects
    // with that name are counted too.
    int canvases = 0;
    for (engine::GameObject* go : engine::AllGameObjects(true)) canvases += go->name() == "ServiceCanvas";
    EXPECT_EQ(canvases, 1);
}

TEST(ServiceContainerTest, TheContainerCannotBeDestroyedButWhatItCarriesCan) {
    engine::TestWorld world(World());
    engine::GameObject* container = ServiceContainer::gameObject();
    KIV::CoroutineHandler::CheckAgent();
    KIV::CoroutineHandler* agent = KIV::CoroutineHandler::Instance();
    ASSERT_NE(agent, nullptr);

    // Destroying the container is refused with an error, while the agent it carries goes the
    // normal way.
    KIV::CoroutineHandler::Destroy(container);
    KIV::CoroutineHandler::Destroy(agent);
    world.Step();
    // The whole error list is compared, so destroying the agent must not have logged anything.
    EXPECT_EQ(world.log().lines(engine::LogType::Error),
              std::vector<std::string>{"It is impossible to destroy a service container!"});
    EXPECT_EQ(ServiceContainer::existingGameObject(), container);
    EXPECT_EQ(KIV::CoroutineHandler::Instance(), nullptr);
    // The next CheckAgent makes a new one.
    KIV::CoroutineHandler::CheckAgent();
    EXPECT_NE(KIV::CoroutineHandler::Instance(), nullptr);
}

TEST(ServiceContainerTest, CheckAgentAddsOneComponentAndADuplicateRemovesItself) {
    engine::TestWorld world(World());
    KIV::KeyListener::CheckAgent();
    // The second call finds the agent in place and must add nothing.
    KIV::KeyListener::CheckAgent();
    engine::GameObject* container = ServiceContainer::gameObject();
    EXPECT_EQ(container->GetComponents<KIV::KeyListener>().size(), 1u);
    KIV::KeyListener* first = KIV::KeyListener::Instance();

    engine::GameObject* other = engine::GameObject::Create("SceneHolder");
    auto* duplicate = other->AddComponent<KIV::KeyListener>();
    // The first listener already holds the place, so the new one knows at once that it is not the
    // agent. It is removed by the step below, and `duplicate` must not be used after that.
    EXPECT_FALSE(duplicate->IsAgent());
    world.Step();
    EXPECT_EQ(KIV::KeyListener::Instance(), first);
    EXPECT_EQ(other->GetComponents<KIV::KeyListener>().size(), 0u);
    EXPECT_NE(engine::GameObject::Find("SceneHolder"), nullptr);  // only the component went
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(ServiceContainerTest, MissingAgentTemplateIsAWarning) {
    engine::TestWorld world(World());
    // Both ways of making an agent fail with false and a warning. They do not fall back to a plain
    // component, so there is no instance afterwards.
    EXPECT_FALSE(KIV::KeyListener::CheckAgent("No/SuchTemplate"));
    EXPECT_FALSE(KIV::KeyListener::CheckUIAgent("No/SuchTemplate"));
    EXPECT_EQ(world.log().CountContaining("KIV::KeyListener: Prefab not found to path No/SuchTemplate",
                                          engine::LogType::Warning),
              2u);
    EXPECT_EQ(KIV::KeyListener::Instance(), nullptr);
}

TEST(KeyListenerTest, PollingFollowsHandlersAndKeys) {
    engine::TestWorld world(World());
    std::vector<engine::KeyCode> pressed;
    // Kept in a variable because the same handler has to be named again when it is removed with -=
    // below.
    KIV::Handler<void(engine::KeyCode)> handler(&pressed,
                                                [&pressed](engine::KeyCode k) { pressed.push_back(k); });
    KIV::KeyListener::CheckAgent();
    EXPECT_FALSE(KIV::KeyListener::polling());  // made without handlers

    // Polling starts at once, without a step. Escape has not been added here, so it must be among
    // the listened keys from the start.
    KIV::KeyListener::OnKeyPressed += handler;
    EXPECT_TRUE(KIV::KeyListener::polling());
    // The press is delivered by the following step, not by this call.
    world.PressKey(engine::KeyCode::Escape);
    world.Step();
    EXPECT_EQ(pressed, std::vector<engine::KeyCode>{engine::KeyCode::Escape});

    KIV::KeyListener::RemoveKey(engine::KeyCode::Escape);
    EXPECT_FALSE(KIV::KeyListener::polling());  // handlers remain, no key left
    world.PressKey(engine::KeyCode::Escape);
    world.Step();
    EXPECT_EQ(pressed.size(), 1u);

    KIV::KeyListener::AddKey(engine::KeyCode::Escape);  // no handler given, but the event has one
    EXPECT_TRUE(KIV::KeyListener::polling());
    // The key is still listed, but with the last handler gone polling stops. It takes both a key
    // and a handler.
    KIV::KeyListener::OnKeyPressed -= handler;
    EXPECT_FALSE(KIV::KeyListener::polling());
    KIV::KeyListener::RemoveKey(engine::KeyCode::Escape);
    KIV::KeyListener::AddKey(engine::KeyCode::Escape);  // no handler anywhere: stays off
    EXPECT_FALSE(KIV::KeyListener::polling());
}

TEST(KeyListenerTest, NothingIsRaisedWhileATransitionLoads) {
    engine::TestWorld world(World());
    // Static, so the lambda below can read it without a capture.
    static bool loading = true;
    KIV::KeyListener::isTransitionLoading = [] { return loading; };
    int raised = 0;
    // Added while the loading flag is set, so the first press below has a handler waiting and is
    // held back by the flag alone.
    KIV::KeyListener::OnKeyPressed += KIV::Handler<void(engine::KeyCode)>([&](engine::KeyCode) { ++raised; });
    world.PressKey(engine::KeyCode::Escape);
    world.Step();
    loading = false;
    world.Step(2);  // the key pressed during the load is not delivered later
    EXPECT_EQ(raised, 0);
    // A fresh press after the load must come through, which shows that the earlier one was dropped
    // and the listener not switched off.
    world.PressKey(engine::KeyCode::Escape);
    world.Step();
    EXPECT_EQ(raised, 1);
    // The hook is static and outlives this world; left in place, it would go on deciding for later
    // tests.
    KIV::KeyListener::isTransitionLoading = nullptr;
}

TEST(OrientationMonitorTest, PortraitOnlyRotationIgnoresHandlers) {
    engine::TestWorld world(World());
    // Set before the handler is added, because the next check expects that adding it does not
    // bring up a monitor.
    engine::Screen::SetAutorotate(true, true, false, false);
    int calls = 0;
    KIV::OrientationMonitor::OnOrientationChanged += KIV::Handler<void()>([&] { ++calls; });
    // With no monitor there is nothing to notice the turn, so the forced landscape below raises no
    // event.
    EXPECT_EQ(KIV::OrientationMonitor::Instance(), nullptr);
    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    world.Step(2);
    EXPECT_EQ(calls, 0);
}

TEST(OrientationMonitorTest, TurningTheScreenRaisesChangedOnce) {
    engine::TestWorld world(World());
    engine::Screen::SetAutorotate(true, false, true, true);
    // Fixes the starting orientation before anyone listens, so the later turn is a real change.
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    int calls = 0;
    KIV::OrientationMonitor::OnOrientationChanged += KIV::Handler<void()>([&] { ++calls; });
    EXPECT_FALSE(KIV::OrientationMonitor::IsLandscape());
    // Two frames without a turn: the first look at the screen must not count as a change.
    world.Step(2);
    EXPECT_EQ(calls, 0);
    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeRight);
    // Three frames for one turn. A monitor that did not store the new orientation would raise the
    // event again on the later ones.
    world.Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(KIV::OrientationMonitor::IsLandscape());
}

TEST(ApplicationEventAgentTest, NoticesReachHandlersAndQuitSavesPreferences) {
    std::vector<std::string> seen;  // outlives the world: its shutdown sends quit again
    engine::TestWorld world(World());
    KIV::ApplicationEventAgent::OnPause +=
        KIV::Handler<void(bool)>([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
    KIV::ApplicationEventAgent::OnFocus +=
        KIV::Handler<void(bool)>([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
    // Writes a preference while quitting, which leaves the preferences dirty unless they are saved
    // after the handlers have run.
    KIV::ApplicationEventAgent::OnQuit += KIV::Handler<void()>([&] {
        seen.push_back("quit");
        engine::PlayerPrefs::SetInt("quit_marker", 1);
    });
    EXPECT_NE(KIV::ApplicationEventAgent::Instance(), nullptr);
    world.Step();
    // The notices are sent one after another without a step, so the list below also proves their
    // order.
    engine::Engine::SendApplicationPause(true);
    engine::Engine::SendApplicationPause(false);
    engine::Engine::SendApplicationFocus(false);
    engine::Engine::SendApplicationQuit();
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "resume", "blur", "quit"}));
    // Clean preferences mean that the save came after the quit handler; the other way round, the
    // marker would still be unsaved.
    EXPECT_FALSE(engine::PlayerPrefs::dirty());
    EXPECT_TRUE(std::filesystem::exists(engine::PlayerPrefs::filePath()));
}

}  // namespace
