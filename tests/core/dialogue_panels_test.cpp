/*
 * Runs dialogue and pause panels frame by frame and checks their visible state, their scale and
 * their place in the stack of ordered views. The visible state changes at once, while the scale
 * follows over several frames and the objects are switched off when it reaches 0. The pause panel
 * takes its state from the pause manager, and the blocker and the Escape key act back on the
 * pause. The last tests cover the click components, the pivot helper and the pause buttons. Panels
 * are built inactive and activated once their fields are set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AdsInterop.h"
#include "core/ButtonClickHandler.h"
#include "core/DialoguePanel.h"
#include "core/OrderedViewsManager.h"
#include "core/PauseManager.h"
#include "core/PausePanel.h"
#include "core/PointerClickHandler.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

using KIV::DialoguePanel;
using KIV::OrderedViewsManager;

namespace {

// A minimal view to lay over a panel in the stack.
struct PlainView : KIV::IOrderedView {
    void OnVisibilityChanged(bool v) override { visible = v; }
    bool visible = false;
};

// Root "Dialog" with the component, and its "Blocker" and "Panel" children.
template <class T = DialoguePanel>
T* MakePanel(bool linked = false, bool closeOnOverlap = true) {
    auto* root = engine::GameObject::Create("Dialog");
    // The root stays inactive while it is put together. Adding the component to an active object
    // would enable it before the panel and blocker fields are set.
    root->SetActive(false);
    auto* blocker = engine::GameObject::Create("Blocker");
    blocker->ReplaceTransform<engine::RectTransform>();
    blocker->transform()->SetParent(root->transform());
    auto* panel = engine::GameObject::Create("Panel");
    // The replaced transform is kept for the panel field, and the parent is set after the
    // replacement, so the link belongs to the new transform.
    auto* rect = panel->ReplaceTransform<engine::RectTransform>();
    panel->transform()->SetParent(root->transform());
    auto* p = root->AddComponent<T>();
    p->pannel = rect;
    p->blocker = blocker;
    p->contains_external_links = linked;
    p->disable_on_overlap_view = closeOnOverlap;
    root->SetActive(true);
    return p;
}

// Calls the handler directly, past the input system. The handler is added to the blocker by the
// panel itself, so the panel must have been activated before.
void ClickBlocker(DialoguePanel* p) {
    engine::PointerEventData e;
    p->blocker->GetComponent<KIV::PointerClickHandler>()->OnPointerClick(e);
}

// One axis stands for the animation: 0 is closed and 1 is fully open.
float Scale(DialoguePanel* p) { return p->pannel->localScale().x; }

// A new panel closes itself in its first frame and reports that once. Tests that open a panel
// therefore step one frame first.
TEST(DialoguePanelTest, StartsClosedAfterItsFirstFrame) {
    engine::TestWorld world;
    auto* p = MakePanel();
    std::vector<bool> changes;
    p->OnVisibleChanged += KIV::Handler<void(bool)>([&](bool v) { changes.push_back(v); });
    EXPECT_NE(p->blocker->GetComponent<KIV::PointerClickHandler>(), nullptr) << "added to the blocker";
    world.Step();
    EXPECT_FALSE(p->isVisible());
    EXPECT_FLOAT_EQ(Scale(p), 0);
    EXPECT_FALSE(p->pannel->gameObject()->activeSelf());
    EXPECT_FALSE(p->blocker->activeSelf());
    EXPECT_EQ(changes, std::vector<bool>{false});
}

// The state is visible as soon as ShowPannel returns, but blocker clicks count only once the
// opening has finished.
TEST(DialoguePanelTest, BlockerClicksDuringTheAnimationAreIgnored) {
    engine::TestWorld world;
    auto* p = MakePanel();
    world.Step();
    p->ShowPannel(true, true);
    EXPECT_TRUE(p->pannel->gameObject()->activeSelf());
    ClickBlocker(p);  // same frame
    EXPECT_TRUE(p->isVisible());
    world.StepSeconds(0.1);
    ClickBlocker(p);  // during the animation
    EXPECT_TRUE(p->isVisible());
    // 0.1 + 0.15 = 0.25 s is longer than the 12 steps of 1/60 s, or 0.2 s, that the opening takes.
    world.StepSeconds(0.15);
    EXPECT_FLOAT_EQ(Scale(p), 1);
    ClickBlocker(p);
    // Closing changes the state at once; the scale reaches 0 later.
    EXPECT_FALSE(p->isVisible());
    world.StepSeconds(0.25);
    EXPECT_FLOAT_EQ(Scale(p), 0);
    EXPECT_FALSE(p->pannel->gameObject()->activeSelf());
}

// A reversal starts from the current scale and still takes all 12 steps, so each step is smaller
// than in the opening.
TEST(DialoguePanelTest, ClosingHalfWayShrinksFromThereInTheFullTimeAndLeavesTheStack) {
    engine::TestWorld world;
    auto* p = MakePanel(true);
    world.Step();
    p->ShowPannel(true, true);
    ASSERT_NE(OrderedViewsManager::topNode(), nullptr);
    // The first step runs at once; six more frames of 1/60 s bring it to half.
    world.Step(5);
    // The step made inside ShowPannel and the five frames above are 6 of 12 steps, so the scale is
    // 6 / 12 = 0.5.
    const float half = Scale(p);
    EXPECT_NEAR(half, 0.5f, 0.01f);
    p->ShowPannel(false, true);
    // From 0.5 to 0 in 12 steps of 1/60 s: the first at once, half the opening speed.
    EXPECT_NEAR(Scale(p), half - half / 12, 0.01f);
    world.Step(6);
    // One step at once and six frames make 7 of 12: 0.5 - 7 * 0.5 / 12 is about 0.21.
    EXPECT_NEAR(Scale(p), half - 7 * half / 12, 0.01f);
    EXPECT_TRUE(p->pannel->gameObject()->activeSelf());
    EXPECT_NE(OrderedViewsManager::topNode(), nullptr) << "still in the stack while it closes";
    // Five more frames complete the 12 steps. The panel object is switched off and the view leaves
    // the stack at that point, not when closing begins.
    world.Step(5);
    EXPECT_NEAR(Scale(p), 0, 1e-5f);
    EXPECT_FALSE(p->pannel->gameObject()->activeSelf());
    EXPECT_EQ(OrderedViewsManager::topNode(), nullptr);
}

// With closing on overlap, the covered panel ends for good and also leaves the stack. Without it,
// its objects are switched off but the state stays visible, so they return when the upper view is
// removed.
TEST(DialoguePanelTest, AHigherViewClosesItOrOnlyHidesIt) {
    engine::TestWorld world;
    auto* closing = MakePanel(true, true);
    world.Step();
    closing->ShowPannel(true, false);
    PlainView over;
    OrderedViewsManager::AddView(&over, 0);
    EXPECT_FALSE(closing->isVisible());
    world.StepSeconds(0.3);
    EXPECT_FALSE(closing->pannel->gameObject()->activeSelf());
    // The upper view is a local object, and both times it is taken out of the stack before it goes
    // out of scope.
    OrderedViewsManager::RemoveView(&over);
    EXPECT_FALSE(closing->isVisible()) << "does not reopen";
    EXPECT_EQ(OrderedViewsManager::topNode(), nullptr);

    auto* hiding = MakePanel(true, false);
    world.Step();
    hiding->ShowPannel(true, false);
    OrderedViewsManager::AddView(&over, 0);
    EXPECT_TRUE(hiding->isVisible());
    EXPECT_FALSE(hiding->pannel->gameObject()->activeSelf());
    EXPECT_FALSE(hiding->blocker->activeSelf());
    OrderedViewsManager::RemoveView(&over);
    EXPECT_TRUE(hiding->pannel->gameObject()->activeSelf());
    EXPECT_TRUE(hiding->blocker->activeSelf());
}

// Without its panel object there is nothing to scale, so showing just keeps the state and logs no
// error.
TEST(DialoguePanelTest, ADestroyedPanelOnlyStoresTheState) {
    engine::TestWorld world;
    auto* p = MakePanel();
    world.Step();
    engine::Destroy(p->pannel->gameObject());
    world.Step();
    p->ShowPannel(true, true);
    EXPECT_TRUE(p->isVisible());
    bool completed = false;
    // The completion callback still runs, and before the call returns, so a caller that waits for
    // the end of the animation is not left hanging.
    p->TweenAnimation(false, KIV::Action([&] { completed = true; }));
    EXPECT_TRUE(completed);
    EXPECT_EQ(world.errorCount(), 0u);
}

// The panel is never shown directly here: it follows the pause, and a blocker click or Escape
// changes the pause, which then moves the panel.
TEST(PausePanelTest, FollowsThePauseEscapeAndBlocker) {
    engine::TestWorld world;
    auto* p = MakePanel<KIV::PausePanel>();
    world.Step();
    KIV::PauseManager::SetPause(true);
    EXPECT_TRUE(p->isVisible());
    world.StepSeconds(0.3);  // unscaled time runs during the pause
    EXPECT_FLOAT_EQ(Scale(p), 1);
    ClickBlocker(p);
    EXPECT_FALSE(KIV::PauseManager::IsPaused());
    EXPECT_FALSE(p->isVisible());

    world.PressKey(engine::KeyCode::Escape);
    world.Step();
    EXPECT_TRUE(KIV::PauseManager::IsPaused());
    EXPECT_TRUE(p->isVisible());
    world.PressKey(engine::KeyCode::Escape);
    world.Step();
    EXPECT_FALSE(KIV::PauseManager::IsPaused());

    // During a fullscreen advert the pause does not move the panel.
    KIV::ADS::Core::AdsInterop::SetIsFullscreenAdVisible(true);
    // This pause is not lifted until the panel is disabled at the end, which is what the last
    // check relies on.
    KIV::PauseManager::SetPause(true);
    EXPECT_FALSE(p->isVisible());
    // The advert flag is static, so it is put back before the test goes on.
    KIV::ADS::Core::AdsInterop::SetIsFullscreenAdVisible(false);

    // Disabling it resumes the game.
    p->gameObject()->SetActive(false);
    EXPECT_FALSE(KIV::PauseManager::IsPaused());
}

// The timeout is -1 while the panel is open and returns to its earlier value on closing: 30
// becomes -1 and then 30 again. A value that is already -1 stays as it is.
TEST(PausePanelTest, KeepsAScreenThatMaySleepAwakeWhileOpen) {
    struct Row {
        int system;
        int whileOpen;
    };
    for (Row row : {Row{30, -1}, Row{-2, -1}, Row{-1, -1}}) {
        SCOPED_TRACE(row.system);
        engine::TestWorld world;
        // Must come before the panel is made, because the panel remembers the value it finds as
        // the one to restore.
        engine::Screen::SetSleepTimeout(row.system);
        auto* p = MakePanel<KIV::PausePanel>();
        world.Step();
        EXPECT_EQ(p->defaultSleepTimeout(), row.system);
        KIV::PauseManager::SetPause(true);
        EXPECT_EQ(engine::Screen::sleepTimeout(), row.whileOpen);
        KIV::PauseManager::SetPause(false);
        EXPECT_EQ(engine::Screen::sleepTimeout(), row.system) << "restored on close";
    }
}

// Enabling during a pause shows the panel at first, but its first frame closes it as for any new
// panel, although the game is still paused.
TEST(PausePanelTest, EnabledFirstDuringAPauseEndsClosedUntilTheNextChange) {
    engine::TestWorld world;
    KIV::PauseManager::SetPause(true);
    auto* p = MakePanel<KIV::PausePanel>();
    EXPECT_TRUE(p->isVisible());
    world.Step();
    EXPECT_FALSE(p->isVisible());
    // The pause is lifted first so that the next call is a real change, which the panel then
    // follows.
    KIV::PauseManager::SetPause(false);
    KIV::PauseManager::SetPause(true);
    EXPECT_TRUE(p->isVisible());
}

// A pause of the application is ignored by default. Once it counts, the value false does not pause
// the game, while true does.
TEST(PausePanelTest, ApplicationPauseCountsOnlyWhenNotIgnored) {
    engine::TestWorld world;
    auto* p = MakePanel<KIV::PausePanel>();
    world.Step();
    p->OnApplicationPause(true);
    EXPECT_FALSE(KIV::PauseManager::IsPaused());
    p->IgnoreApplicationPause(false);
    p->OnApplicationPause(false);
    EXPECT_FALSE(KIV::PauseManager::IsPaused());
    p->OnApplicationPause(true);
    EXPECT_TRUE(KIV::PauseManager::IsPaused());
}

// The base receives the pointer event and calls Click if the control allows it, so the counter
// shows which events got through.
struct CountingClick : KIV::PointerClickBase {
    void Click(engine::PointerEventData&) override { ++clicks; }
    int clicks = 0;
};

// The same event is sent twice, before and after the button is made non-interactable, and just the
// first one is counted.
TEST(PointerComponentsTest, ClickBaseIgnoresANonInteractableControl) {
    engine::TestWorld world;
    auto* go = engine::GameObject::Create("Button");
    go->ReplaceTransform<engine::RectTransform>();
    go->SetActive(false);
    auto* button = go->AddComponent<engine::Button>();
    auto* c = go->AddComponent<CountingClick>();
    go->SetActive(true);
    engine::PointerEventData e;
    c->OnPointerClick(e);
    button->SetInteractable(false);
    c->OnPointerClick(e);
    EXPECT_EQ(c->clicks, 1);
}

// Scaled by 2, the rectangle measures 400 x 200. Moving the pivot from the top left corner to the
// centre shifts it by (200, -100), so the position has to go from (10, 20) to (210, -80) for the
// corners to stay.
TEST(PointerComponentsTest, CenterPivotKeepsTheRectangleInPlace) {
    engine::TestWorld world;
    auto* rt = engine::GameObject::Create("R")->ReplaceTransform<engine::RectTransform>();
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({200, 100});
    rt->SetLocalScale({2, 2, 1});
    rt->SetAnchoredPosition({10, 20});
    engine::Vector3 before[4], after[4];
    rt->GetWorldCorners(before);
    KIV::RectTransformUtils::CenterPivot(rt);
    rt->GetWorldCorners(after);
    EXPECT_EQ(rt->pivot(), (engine::Vector2{0.5f, 0.5f}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3f);
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3f);
    }
    // No vectors give (1, 1), which changes nothing in a product. Otherwise each axis is
    // multiplied on its own: 2 * 0.5 = 1 and 3 * 2 = 6.
    EXPECT_EQ(KIV::RectTransformUtils::MultiplyV2(nullptr), (engine::Vector2{1, 1}));
    EXPECT_EQ(KIV::RectTransformUtils::MultiplyV2({{2, 3}, {0.5f, 2}}), (engine::Vector2{1, 6}));
}

// The first button sets the pause to its own field value, while the second turns the current state
// around.
TEST(PointerComponentsTest, PauseButtonsSetAndToggleThePause) {
    engine::TestWorld world;
    auto* go = engine::GameObject::Create("Pause");
    go->ReplaceTransform<engine::RectTransform>();
    go->SetActive(false);
    auto* button = go->AddComponent<engine::Button>();
    auto* pause = go->AddComponent<KIV::PauseButton>();
    pause->pause = true;
    go->SetActive(true);
    button->onClick.Invoke();
    EXPECT_TRUE(KIV::PauseManager::IsPaused());
    auto* go2 = engine::GameObject::Create("Toggle");
    go2->SetActive(false);
    auto* b2 = go2->AddComponent<engine::Button>();
    go2->AddComponent<KIV::PauseToggleButton>();
    go2->SetActive(true);
    // The game is still paused by the first button, so the toggle ends the pause.
    b2->onClick.Invoke();
    EXPECT_FALSE(KIV::PauseManager::IsPaused());
}

}  // namespace
