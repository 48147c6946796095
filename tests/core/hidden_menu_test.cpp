/*
 * Drives the hidden menu from the taps that open its access gate, through the code entry and the
 * build of the window, to the return to the scene it came from. Each test loads Demo into a
 * TestWorld and then steps frames, because scene changes and the build are spread over several of
 * them; a `buildStep` of 5 marks a finished menu. The current gate and window are reached through
 * static members of HiddenInformation, and extensions sit in a static registry, so tests that
 * register some must remove them again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/UiFinders.h"
#include "core/HiddenInformation.h"
#include "core/HiddenMenuExtension.h"
#include "core/KIVSettings.h"
#include "core/ServiceContainer.h"
#include "core/TestHelper.h"
#include "engine/object/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using KIV::HiddenInformation;
using namespace KIV::Utility;

namespace {

// A scene object that counts taps, under a camera that raycasts 2D colliders.
HiddenInformation* MakeTapper() {
    auto* cam = engine::GameObject::Create("TapCamera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<engine::Physics2DRaycaster>();
    auto* go = engine::GameObject::Create("Info");
    // Gives the raycaster something to hit: the taps reach HiddenInformation through this
    // collider.
    go->AddComponent<engine::BoxCollider2D>()->SetSize({4, 4});
    // Called for its effect, with the result dropped: an event system has to exist before taps can
    // be delivered.
    KIV::ServiceContainer::eventSystem();
    return go->AddComponent<HiddenInformation>();
}

engine::GameObject* Find(const std::string& name) { return uifind::Named(name, true); }
using uifind::ButtonLabelled;

// Steps a frame after each tap, so that every press is handled by itself and counted once.
void Tap(engine::TestWorld& world, int times) {
    for (int i = 0; i < times; ++i) {
        world.TapScreen({640, 360});
        world.Step();
    }
}

std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }

TEST(HiddenMenuTest, FiveTapsDoNothingTheSixthWithinEightSecondsOpensTheGate) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("Demo"));
    HiddenInformation* info = MakeTapper();
    world.Step();
    Tap(world, 5);
    EXPECT_EQ(info->clicksInRow, 5);  // one physical tap counts once
    EXPECT_EQ(Find("AccessGate"), nullptr);
    // One second more than the series may last, so the five taps are forgotten and the next ones
    // count from zero.
    world.StepSeconds(9);  // the series expires
    EXPECT_EQ(info->clicksInRow, 0);
    Tap(world, 5);
    // A pause inside the eight seconds does not break the series, so the next tap is the sixth and
    // opens the gate.
    world.StepSeconds(2);
    Tap(world, 1);
    world.Step(2);
    EXPECT_EQ(ActiveScene(), "HiddenMenu");
    auto* gate = Find("AccessGate");
    ASSERT_NE(gate, nullptr);
    // The gate belongs to the new scene, so it survives when Demo unloads.
    EXPECT_EQ(gate->scene().name(), "HiddenMenu");
    auto* camera = Find("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->scene().name(), "HiddenMenu");
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Demo").IsValid(), false);  // unloaded
}

TEST(HiddenMenuTest, InactiveTapperIgnoresTaps) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("Demo"));
    HiddenInformation* info = MakeTapper();
    info->active = false;
    world.Step();
    // One tap more than the gate needs, so only the `active` flag can be what holds it back.
    Tap(world, 7);
    EXPECT_EQ(info->clicksInRow, 0);
    EXPECT_EQ(ActiveScene(), "Demo");
}

TEST(HiddenMenuTest, WrongCodeIsRefusedTheSettingsCodeOpensTheMenuAndCancelGoesBack) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("Demo"));
    KIV::KIVSettings::container().hidden_menu_access_code = "1234";
    HiddenInformation::ShowAccessWindow();
    world.Step(2);
    auto gate = HiddenInformation::accessWindow;
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->passwordInput->contentType, engine::InputField::ContentType::Pin);
    // Besides other digits, this covers an empty entry, the right digits in reverse order, a code
    // cut short and one of the right length with a space in it. The gate stays open after each
    // refusal, so the same input field serves for the next try.
    for (const char* wrong : {"7352", "", "4321", "123", "12 4"}) {
        gate->passwordInput->SetText(wrong);
        ButtonLabelled("Enter")->onClick.Invoke();
        world.Step();
        EXPECT_NE(Find("AccessGate"), nullptr) << wrong;
        EXPECT_EQ(HiddenInformation::hiddenWindow, nullptr) << wrong;
    }
    gate->passwordInput->SetText("1234");
    ButtonLabelled("Enter")->onClick.Invoke();
    // Enough frames for all the build steps, which do not run inside the click.
    world.Step(8);
    EXPECT_EQ(Find("AccessGate"), nullptr);
    ASSERT_NE(HiddenInformation::hiddenWindow, nullptr);
    // Demo is no longer the active scene at this point; its name was kept from when the gate was
    // opened, so that closing can lead back to it.
    EXPECT_EQ(HiddenInformation::hiddenWindow->backToSceneName, "Demo");
    EXPECT_EQ(HiddenInformation::hiddenWindow->buildStep, 5);
    EXPECT_EQ(Find("Loading"), nullptr);  // the loading overlay goes after the last step
}

TEST(HiddenMenuTest, CancelReloadsTheSceneTheTesterCameFrom) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("Demo"));
    HiddenInformation::ShowAccessWindow();
    world.Step(2);
    ButtonLabelled("Cancel")->onClick.Invoke();
    // The scene comes back over some frames, so the test waits for it and does not count on a
    // fixed number of steps.
    ASSERT_TRUE(world.WaitUntil([] { return ActiveScene() == "Demo"; }, 3));
    world.Step();
    EXPECT_EQ(Find("AccessGate"), nullptr);
}

// Extensions for the row and close tests; each records its call.
std::vector<std::string> calls;
// Adds exactly one child to its row, so the child counts of the rows tell how many extensions each
// row received.
void Util(engine::RectTransform* row) {
    calls.push_back("util");
    KIV::CanvasConstructor::AddButton(row, "U", {});
}
// Throws before adding anything, which leaves its row empty.
void UtilFails(engine::RectTransform*) { throw std::runtime_error("broken"); }
// Ends with a line break on purpose, to show that the menu trims the last one.
void Info(std::string& s) { s += "line A\nline B\n"; }
// A block receives the height used so far and returns the new one, so this one claims 100.
float Block(engine::RectTransform*, float h) { return h + 100; }
float BlockFails(engine::RectTransform*, float) { throw std::runtime_error("block"); }
// Records the scene active at the moment of the call, which shows whether the hook ran before or
// after the scene change.
void Closed() { calls.push_back("closed:" + ActiveScene()); }

class MenuWithExtensions : public ::testing::Test {
  protected:
    // Runs even when an assertion ended the test early. The list covers the names used by all
    // tests of this fixture; Unregister just returns false for those not registered. Anything left
    // behind would show up in the menus of later tests.
    void TearDown() override {
        for (const char* m : {"U1", "U2", "U3", "U4", "U5", "U6", "U7", "U8", "F", "I", "B1", "B2", "C"})
            HiddenMenuExtensions::Unregister("Ext", m);
        calls.clear();
    }
};

TEST_F(MenuWithExtensions, UtilityRowsWrapAfterSevenAndAFailingOneIsLoggedAndSkipped) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("Demo"));
    // Priorities: the failing one comes first; eight working ones follow the core's debug toggle (100).
    HiddenMenuExtensions::Register({HiddenMenuExtension::Utility, 200}, "Ext", "F", &UtilFails);
    const char* names[] = {"U1", "U2", "U3", "U4", "U5", "U6", "U7", "U8"};
    for (const char* n : names) HiddenMenuExtensions::Register({HiddenMenuExtension::Utility, 0}, "Ext", n, &Util);
    HiddenMenuExtensions::Register({HiddenMenuExtension::BuildInfo, 0}, "Ext", "I", &Info);
    HiddenMenuExtensions::Register({HiddenMenuExtension::GUIBlock, 5}, "Ext", "B1", &Block);
    HiddenMenuExtensions::Register({HiddenMenuExtension::GUIBlock, 0}, "Ext", "B2", &BlockFails);
    HiddenInformation::ShowWindow("Demo");
    world.Step(7);
    auto window = HiddenInformation::hiddenWindow;
    ASSERT_EQ(window->buildStep, 5);
    EXPECT_TRUE(world.log().Contains("Hidden menu attach Utility extension failed. Target: Ext.F"));
    EXPECT_TRUE(world.log().Contains("Hidden menu attach GUIBlock extension failed. Target: Ext.B2"));
    // Column: the first row, then rows of 7 (landscape): the failing one leaves its row empty, then
    // the working ones (U1..U8, the debug toggle and whatever else the linked layers register) fill a
    // row of 7 and the rest.
    int working = -1;  // all but the failing one
    for (auto& e : HiddenMenuExtensions::Collect()) working += e.type == HiddenMenuExtension::Utility;
    // Eight registered here plus the debug toggle make at least 9. Above 14 a third row of working
    // ones would be needed and the column would no longer have four rows. With 9, the rows hold 7
    // and 2.
    ASSERT_GE(working, 9);
    ASSERT_LE(working, 14);
    auto* column = Find("Vertical");
    ASSERT_NE(column, nullptr);
    auto* columnRect = static_cast<engine::RectTransform*>(column->transform());
    EXPECT_EQ(column->transform()->childCount(), 4);
    EXPECT_FLOAT_EQ(columnRect->sizeDelta().y, 4 * 70.0f);
    EXPECT_EQ(column->transform()->GetChild(0)->childCount(), 4);  // Rate app, Test Helper, Clear data, Close
    EXPECT_EQ(column->transform()->GetChild(1)->childCount(), 0);
    EXPECT_EQ(column->transform()->GetChild(2)->childCount(), 7);
    EXPECT_EQ(column->transform()->GetChild(3)->childCount(), working - 7);
    // The text is 30 per line; content = offset + 5 + text + rows + the working block's 100.
    std::string text;
    // Finds the menu's text by a piece of its content.
    for (auto* go : engine::AllGameObjects(false))
        if (auto* t = go->GetComponent<engine::Text>(); t && t->text().find("Prototype: <b>") != std::string::npos)
            text = t->text();
    EXPECT_NE(text.find("line B"), std::string::npos);
    EXPECT_EQ(text.back(), 'B');  // the final line break is removed
    const float lines = 1.0f + static_cast<float>(std::count(text.begin(), text.end(), '\n'));
    // For a text of 10 lines this is the offset + 5 + 300 + 280 + 100, where 280 is the four rows
    // of 70. The block that throws adds no height.
    EXPECT_FLOAT_EQ(window->mainContentTran->sizeDelta().y, window->safeAreaTopOffset + 5 + 30 * lines + 280 + 100);
}

TEST_F(MenuWithExtensions, CloseRunsTheClosedHooksBeforeThePreviousSceneLoads) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("Demo"));
    HiddenMenuExtensions::Register({HiddenMenuExtension::OnClosed, 0}, "Ext", "C", &Closed);
    HiddenInformation::ShowAccessWindow();
    world.Step();
    HiddenInformation::ShowWindow("Demo");
    world.Step(7);
    ButtonLabelled("Close")->onClick.Invoke();
    // Checked straight after the click with no step between, so the hook has run inside the click
    // while the menu scene was still active.
    EXPECT_EQ(calls, (std::vector<std::string>{"closed:HiddenMenu"}));
    ASSERT_TRUE(world.WaitUntil([] { return ActiveScene() == "Demo"; }, 3));
    world.Step();
    EXPECT_NE(engine::EventSystem::current(), nullptr);
    EXPECT_EQ(Find("HiddenMenu"), nullptr);
}

TEST(HiddenMenuTest, TheMenuOpenedOverASceneThatThenUnloadsKeepsBuildingAndItsButtonsAnswer) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("Demo"));
    HiddenInformation::ShowAccessWindow();
    // No step since the gate was requested, so the menu is created while Demo is still loaded and
    // has to live through its unloading.
    HiddenInformation::ShowWindow("Demo");
    world.Step(8);  // Demo unloads meanwhile
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Demo").IsValid());
    ASSERT_NE(Find("HiddenMenu"), nullptr);
    EXPECT_EQ(Find("HiddenMenu")->scene().name(), "HiddenMenu");
    EXPECT_EQ(HiddenInformation::hiddenWindow->buildStep, 5);
    // The persistent event system delivers the press.
    engine::PlayerPrefs::SetInt("k", 1);
    auto* clear = ButtonLabelled("Clear data");
    ASSERT_NE(clear, nullptr);
    // Brings the layout up to date before the corners are read; otherwise the tap could aim at an
    // outdated position.
    engine::Canvas::ForceUpdateCanvases();
    auto* rt = static_cast<engine::RectTransform*>(clear->transform());
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the button. A
    // real tap, unlike invoking `onClick`, also tests the raycast and the event system.
    world.TapScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    world.Step(2);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("k"));
}

TEST(HiddenMenuTest, TestHelperToggleAddsAndRemovesTheOverlay) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("Demo"));
    HiddenInformation::ShowWindow("Demo");
    world.Step(7);
    HiddenInformation::hiddenWindow->ToggleTestHelper(true);
    EXPECT_TRUE(HiddenInformation::TestHelper::Exists());
    HiddenInformation::hiddenWindow->ToggleTestHelper(false);
    // The overlay exists as soon as it is switched on, but its removal is checked only after a
    // frame.
    world.Step();
    EXPECT_FALSE(HiddenInformation::TestHelper::Exists());
}

}  // namespace

namespace {

TEST(HiddenMenuTest, OpeningTheMenuTwiceReplacesTheWindowSafely) {
    engine::TestWorld world;
    ASSERT_TRUE(world.LoadScene("Demo"));
    HiddenInformation::ShowAccessWindow();
    // Asked for again before a single frame has passed, so the first gate is replaced while its
    // opening is still in progress.
    HiddenInformation::ShowAccessWindow();
    world.Step();
    HiddenInformation::ShowWindow("Demo");
    world.Step();
    // Only one frame after the first request, while the other tests allow a build seven or eight,
    // so the new window takes over from one barely begun.
    HiddenInformation::ShowWindow("Demo");
    world.Step(8);
    int menus = 0, gates = 0;
    // Counts over all objects, because a search by name returns one object and would hide a
    // duplicate.
    for (auto* go : engine::AllGameObjects(false)) {
        if (go->name() == "HiddenMenu") ++menus;
        if (go->name() == "AccessGate") ++gates;
    }
    EXPECT_EQ(menus, 1);
    // One gate remains because ShowWindow was called directly; in the code test above, it is gone
    // after the right code is entered.
    EXPECT_EQ(gates, 1);  // the second gate replaced the first
    EXPECT_EQ(HiddenInformation::hiddenWindow->buildStep, 5);
}

}  // namespace
