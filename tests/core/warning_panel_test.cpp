/*
 * Drives the warning panel, the service message, the offline plug and the quit question inside a
 * simulated engine world and checks what a player would see. Each test builds its own world, gets
 * a view through a static Show call or a component on a new object, then changes it through
 * setters, clicks or keys. Delayed effects such as closing, countdowns and blinking appear when
 * the test steps the world. The views share static state, namely the current panel, the stack of
 * ordered views, the pause flag and the system language, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/KIVSettings.h"
#include "core/KeyListener.h"
#include "core/LocalizationManager.h"
#include "core/NoInternetPlug.h"
#include "core/OrderedViewsManager.h"
#include "core/PauseManager.h"
#include "core/PointerClickHandler.h"
#include "core/QuitMenu.h"
#include "core/ServiceContainer.h"
#include "core/ServiceMessage.h"
#include "core/WarningPanel.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using KIV::WarningPanel;

namespace {

// A null part counts as not shown, so a false result does not tell a missing part from a hidden
// one. An inactive parent hides the part too.
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }

// A click that lands on the given object, as the event system would send it to the panel.
void ClickOn(WarningPanel* panel, engine::GameObject* hit) {
    engine::PointerEventData e;
    e.pointerCurrentRaycast.gameObject = hit;
    panel->OnPointerClick(e);
}

TEST(WarningPanelTest, ShowBuildsFromTheTemplateBelowOrAboveTheFade) {
    engine::TestWorld world;
    // Another child on the canvas gives the sibling checks a meaning: alone, a panel would be
    // first and last at once.
    engine::GameObject::Create("Other")->transform()->SetParent(KIV::ServiceContainer::canvas());
    WarningPanel* below = WarningPanel::Show("Hello", false);
    ASSERT_FALSE(below->bare());
    EXPECT_EQ(below->transform()->GetSiblingIndex(), 0);
    ASSERT_NE(KIV::OrderedViewsManager::topNode(), nullptr);
    // The cast gives the address of the interface part, which is what the stack holds.
    EXPECT_EQ(KIV::OrderedViewsManager::topNode()->value(), static_cast<KIV::IOrderedView*>(below));
    EXPECT_TRUE(Shown(below->warning_text.get()));
    EXPECT_EQ(below->warning_text->text(), "Hello");
    // The list type is spelled out because pointers to different part classes have no common type
    // to deduce.
    for (const engine::Component* hidden : std::initializer_list<const engine::Component*>{
             below->tigle_text.get(), below->image.get(), below->toggle.get(), below->process_indicator.get(),
             below->accept_button.get(), below->cancel_button.get()})
        EXPECT_FALSE(Shown(hidden));
    EXPECT_EQ(WarningPanel::current(), below);

    WarningPanel* above = WarningPanel::Show(true);
    EXPECT_EQ(above->transform()->GetSiblingIndex(), KIV::ServiceContainer::canvas()->childCount() - 1);
    EXPECT_EQ(KIV::OrderedViewsManager::topNode()->value(), static_cast<KIV::IOrderedView*>(below))
        << "above the fade it stays out of the stack";
    EXPECT_EQ(WarningPanel::current(), above);
    EXPECT_TRUE(Shown(below->warning_text.get())) << "the earlier panel stays on screen";
    // A null action still brings its button up, so the setter call decides visibility, not the
    // action.
    above->SetTitle("T")->OnAccept(nullptr)->OnCancel(nullptr);
    EXPECT_TRUE(Shown(above->tigle_text.get()));
    EXPECT_TRUE(Shown(above->accept_button.get()));
    EXPECT_TRUE(Shown(above->cancel_button.get()));
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(WarningPanelTest, PleaseWaitSpeaksTheCurrentLanguage) {
    using L = engine::SystemLanguage;
    // Romanian expects the same words as English, which pins the fallback for a language without
    // its own text.
    const std::vector<std::pair<L, std::string>> table = {
        {L::Romanian, "Please wait"},
        {L::Polish, "Proszę czekać"},
        {L::Russian, "Пожалуйста, подождите"},
        {L::Arabic, "ارجوك انتظر"},
        {L::Chinese, "请耐心等待"},
        {L::French, "S'il vous plaît, attendez"},
        {L::German, "Warten Sie mal"},
        {L::Italian, "Attendere prego"},
        {L::Portuguese, "Por favor aguarde"},
        {L::Spanish, "Por favor espera"},
        {L::English, "Please wait"},
    };
    engine::TestWorld world;
    for (const auto& [lang, text] : table) {
        // Set before the panel is shown, since the text is read right after with no step between.
        engine::Application::SetSystemLanguage(lang);
        WarningPanel* p = WarningPanel::ShowPleaseWait();
        EXPECT_EQ(p->warning_text->text(), text);
        EXPECT_TRUE(p->endless_process_enabled());
        EXPECT_TRUE(Shown(p->process_indicator.get()));
        p->HideMessage();
    }
}

TEST(WarningPanelTest, PleaseWaitClosesOnABackgroundClickOnly) {
    engine::TestWorld world;
    WarningPanel* p = WarningPanel::ShowPleaseWait();
    world.Step(3);
    // Sampled after a few steps and compared for inequality alone, so neither the direction nor
    // the speed of the indicator is fixed here.
    const float fill = p->process_indicator->fillAmount();
    world.Step(10);
    EXPECT_NE(p->process_indicator->fillAmount(), fill) << "the endless indicator moves";
    ClickOn(p, p->warning_text->gameObject());  // on the box: not the background
    EXPECT_FALSE(p->disposed());
    // A hit on the panel's own object is the background. The panel counts as disposed at once,
    // with no step needed.
    ClickOn(p, p->gameObject());
    EXPECT_TRUE(p->disposed());
    EXPECT_FALSE(WarningPanel::IsShown());
}

TEST(WarningPanelTest, TryLaterKeepsAShownPanelAndSpeaksRussianOrEnglish) {
    engine::TestWorld world;
    WarningPanel* first = WarningPanel::ShowWarningTryLater();
    EXPECT_EQ(first->warning_text->text(), "Oh, something broken. Please try again later.");
    // The marker text proves that the second call neither builds a panel nor rewrites the message
    // of the open one.
    first->SetMessage("kept");
    EXPECT_EQ(WarningPanel::ShowWarningTryLater(), first);
    EXPECT_EQ(first->warning_text->text(), "kept");
    first->HideMessage();
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Russian);
    WarningPanel* second = WarningPanel::ShowWarningTryLater();
    // Comparing addresses is sound because the world has not been stepped: the first panel is
    // closing but its object still exists, so its memory cannot have been reused.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->warning_text->text(), "Ой, что-то сломалось. Пожалуйста, повторите попытку позже.");
}

TEST(WarningPanelTest, UpdateAskedOnAndroidOpensTheStoreWithoutClosing) {
    engine::TestWorld world;
    WarningPanel* p = WarningPanel::ShowUpdateApplication();
    EXPECT_EQ(p->tigle_text->text(), "Update is available!");
    EXPECT_EQ(p->warning_text->text(), "Please update!");
    p->accept_button->onClick.Invoke();
    EXPECT_EQ(engine::Application::openedUrls().size(), 1u);
    // Accepting leaves the request on screen, so the player still faces it on returning from the
    // store.
    EXPECT_FALSE(p->disposed());
}

TEST(WarningPanelTest, HidingTwiceClosesOnceAndTheObjectGoesHalfASecondLaterEvenPaused) {
    engine::TestWorld world;
    WarningPanel* p = WarningPanel::Show("Bye", false);
    // The reference turns false once the object is destroyed, so it can be tested at a time when p
    // must no longer be used.
    engine::Ref<engine::GameObject> go = p->gameObject();
    // With game time stopped, the closing delay has to run on unscaled time or the object would
    // never go.
    KIV::PauseManager::SetPause(true);
    p->HideMessage();
    p->HideMessage();
    EXPECT_TRUE(p->disposed());
    EXPECT_FALSE(WarningPanel::IsShown());
    // 0.4 s is short of the half second, so the object and its place in the stack remain. The next
    // 0.2 s bring the total to 0.6 s and both are gone.
    world.StepSeconds(0.4);
    EXPECT_TRUE(go);
    EXPECT_NE(KIV::OrderedViewsManager::topNode(), nullptr);
    world.StepSeconds(0.2);
    EXPECT_FALSE(go);
    EXPECT_EQ(KIV::OrderedViewsManager::topNode(), nullptr);
    // The second hide must be silent as well as harmless.
    EXPECT_EQ(world.log().Count(engine::LogType::Warning), 0u);
}

TEST(WarningPanelTest, TimedHidesCountUnscaledSecondsAndPauseWhileHiddenByTheStack) {
    engine::TestWorld world;
    // A negative delay means no timed closing. Being above the fade keeps this panel out of the
    // stack, so the view added later cannot hide it and mask a countdown.
    WarningPanel* never = WarningPanel::Show("never", true)->HideMessage(-10);
    WarningPanel* p = WarningPanel::Show("soon", false)->HideMessage(2);
    KIV::PauseManager::SetPause(true);
    world.StepSeconds(1.0);
    // A do-nothing view whose role is to cover the panel. It lives in this function's frame, so it
    // has to leave the stack before the test returns.
    struct Over : KIV::IOrderedView {
        void OnVisibilityChanged(bool) override {}
    } over;
    KIV::OrderedViewsManager::AddView(&over, 0);
    // Covering the panel deactivates its object, which freezes the countdown with 1.0 of its 2
    // seconds used.
    EXPECT_FALSE(p->gameObject()->activeSelf());
    world.StepSeconds(3.0);
    EXPECT_FALSE(p->disposed()) << "the countdown waits while the panel is hidden";
    KIV::OrderedViewsManager::RemoveView(&over);
    // The 3 covered seconds do not count: 1.0 + 0.9 = 1.9 s is still under 2, and 0.3 more makes
    // 2.2 s, which closes the panel.
    world.StepSeconds(0.9);
    EXPECT_FALSE(p->disposed());
    world.StepSeconds(0.3);
    EXPECT_TRUE(p->disposed());
    world.StepSeconds(20);
    EXPECT_FALSE(never->disposed());
}

TEST(WarningPanelTest, ToggleShowsItsDefaultWithoutCallingTheNewHandler) {
    engine::TestWorld world;
    WarningPanel* p = WarningPanel::Show(true);
    std::vector<bool> calls;
    p->SetToggle(
        "Remember me", [&](bool v) { calls.push_back(v); }, false);
    EXPECT_TRUE(Shown(p->toggle.get()));
    EXPECT_EQ(p->toggle_text->text(), "Remember me");
    // Starts as the opposite of the default, so reading false proves that the call wrote the
    // value.
    bool value = true;
    ASSERT_TRUE(p->TryGetToggleValue(value));
    EXPECT_FALSE(value);
    EXPECT_TRUE(calls.empty());
    std::vector<bool> later;
    // The default flips the toggle from false to true. That change must reach neither the old
    // handler nor the new one.
    p->SetToggle(
        "Again", [&](bool v) { later.push_back(v); }, true);
    EXPECT_TRUE(calls.empty()) << "earlier handlers are dropped";
    p->toggle->SetIsOn(false);
    // Holds just the change made by hand; had the default been reported, the list would be true,
    // false.
    EXPECT_EQ(later, std::vector<bool>{false});
    // An empty label takes the toggle away again.
    p->SetToggle("");
    EXPECT_FALSE(Shown(p->toggle.get()));
}

TEST(WarningPanelTest, ButtonsRunTheirActionsAndCloseAtMostOnceEach) {
    engine::TestWorld world;
    WarningPanel* p = WarningPanel::Show(true);
    int accepted = 0, cancelled = 0;
    // The false keeps the panel open after accepting.
    p->OnAccept(KIV::Action([&] { ++accepted; }), false)->OnCancel(KIV::Action([&] { ++cancelled; }));
    // Repeating the call with a null action must neither drop the earlier action nor add a second
    // closing listener.
    p->OnCancel(nullptr, true);
    EXPECT_EQ(p->cancel_button->onClick.GetListenerCount(), 2) << "one action, one closing";
    p->accept_button->onClick.Invoke();
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(p->disposed());
    // A click on the image acts as the accept button.
    p->SetImage(engine::Resources::Load<engine::Sprite>("Nointernet"));
    // The event can stay empty, as the image's handler needs no hit object, unlike the panel's own
    // background test.
    engine::PointerEventData e;
    p->image->GetComponent<KIV::PointerClickHandler>()->OnPointerClick(e);
    EXPECT_EQ(accepted, 2);
    p->cancel_button->onClick.Invoke();
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(p->disposed());
}

TEST(WarningPanelTest, NoConnectionBlinksItsPlugAndProgressEndsTheEndlessMode) {
    engine::TestWorld world;
    WarningPanel* p = WarningPanel::ShowNoConnection(false);
    ASSERT_NE(p->image->sprite(), nullptr);
    world.StepSeconds(0.5);
    const float alpha = p->image->color().a;
    // Half a second in, the picture has to be partly faded: below full opacity, yet not close to
    // invisible.
    EXPECT_LT(alpha, 0.99f);
    EXPECT_GT(alpha, 0.25f);
    p->SetEndlessProgress();
    EXPECT_TRUE(p->endless_process_enabled());
    // A definite value switches the endless mode off and becomes the fill. No step has run since
    // the alpha was sampled, so blinking stops at exactly that value.
    p->SetProgress(0.4f);
    EXPECT_FALSE(p->endless_process_enabled());
    EXPECT_FLOAT_EQ(p->process_indicator->fillAmount(), 0.4f);
    world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(p->image->color().a, alpha) << "ending the endless mode stops the blinking too";
    p->HideProgressIndicator();
    EXPECT_FALSE(Shown(p->process_indicator.get()));
}

TEST(WarningPanelTest, WithoutTemplatesThePanelAndMessageAreBare) {
    // An empty folder as the sole asset root makes every template load fail. Creating it again on
    // a later run is harmless.
    const auto empty = std::filesystem::temp_directory_path() / "kiv_no_templates";
    std::filesystem::create_directories(empty);
    engine::WorldOptions o;
    o.assetRoots = {empty};
    engine::TestWorld world(o);
    bool called = false;
    WarningPanel* p = WarningPanel::Show("x", false)->OnAccept(KIV::Action([&] { called = true; }));
    EXPECT_TRUE(p->bare());
    // A bare panel has no object of its own and sits on the service container's, so closing it
    // must remove the component and leave that object alone.
    EXPECT_EQ(p->gameObject(), KIV::ServiceContainer::gameObject());
    bool value = false;
    EXPECT_FALSE(p->TryGetToggleValue(value));
    EXPECT_TRUE(world.log().Contains("KIV::WarningPanel: Prefab not found to path WarningPanel",
                                     engine::LogType::Warning));
    p->HideMessage();
    // One step is enough here, without the half second a templated panel takes. After it p must
    // not be used.
    world.Step();
    EXPECT_EQ(KIV::ServiceContainer::gameObject()->GetComponent<WarningPanel>(), nullptr);
    // Closing does not count as accepting.
    EXPECT_FALSE(called);

    KIV::ServiceMessage* m = KIV::ServiceMessage::Show("hello", 1);
    EXPECT_TRUE(m->bare());
    KIV::ServiceMessage::Hide();
    // Hiding a templated message deactivates its object. Doing that here would switch off the
    // container that carries the services.
    EXPECT_TRUE(KIV::ServiceContainer::gameObject()->activeSelf());
    EXPECT_TRUE(world.log().Contains("ServiceMessage: Prefab not found to path ServiceMessage",
                                     engine::LogType::Warning));
}

TEST(ServiceMessageTest, SetPositionAnchorsAtNinePoints) {
    engine::TestWorld world;
    KIV::ServiceMessage* m = KIV::ServiceMessage::Show("Downloading");
    ASSERT_FALSE(m->bare());
    EXPECT_EQ(m->message->text(), "Downloading");
    auto* rect = dynamic_cast<engine::RectTransform*>(m->transform());
    // Points count row by row from the top left, with y at 1 on top. Point 8 is column 8 % 3 = 2,
    // so x is 1, and row 8 / 3 = 2, so y is 0.
    const std::vector<std::pair<int, engine::Vector2>> table = {
        {0, {0, 1}},       {1, {0.5f, 1}}, {2, {1, 1}}, {3, {0, 0.5f}},
        {4, {0.5f, 0.5f}}, {6, {0, 0}},    {8, {1, 0}}};
    for (const auto& [anchor, at] : table) {
        SCOPED_TRACE(anchor);
        m->SetPosition(anchor);
        // Pivot and both anchors share one point, so the message hangs from that spot and does not
        // stretch with its parent.
        EXPECT_EQ(rect->pivot(), at);
        EXPECT_EQ(rect->anchorMin(), at);
        EXPECT_EQ(rect->anchorMax(), at);
    }
    m->SetAlligment(engine::TextAnchor::LowerRight);
    EXPECT_EQ(m->message->alignment, engine::TextAnchor::LowerRight);
}

TEST(ServiceMessageTest, ATimedMessageWaitsForGameTime) {
    engine::TestWorld world;
    KIV::PauseManager::SetPause(true);
    KIV::ServiceMessage* m = KIV::ServiceMessage::Show("Loading", 3);
    // Longer than the 3 s delay, yet nothing happens: unlike the panel, the message counts scaled
    // time, which stands still in a pause.
    world.StepSeconds(5);
    EXPECT_TRUE(m->gameObject()->activeSelf());
    KIV::PauseManager::SetPause(false);
    // After the pause the count runs from zero: 2.5 s is too early, and 0.6 more gives 3.1 s, past
    // the limit.
    world.StepSeconds(2.5);
    EXPECT_TRUE(m->gameObject()->activeSelf());
    world.StepSeconds(0.6);
    EXPECT_FALSE(m->gameObject()->activeSelf());
    // Shown again in place; a new Show cancels a pending hide.
    EXPECT_EQ(KIV::ServiceMessage::Show("Again", 1), m);
    KIV::ServiceMessage::Show("Stay");
    // Twice the 1 s asked for by the earlier call, so a hide left pending would have fired by now.
    world.StepSeconds(2);
    EXPECT_TRUE(m->gameObject()->activeSelf());
    KIV::ServiceMessage::Hide(0.5f);
    world.StepSeconds(0.6);
    EXPECT_FALSE(m->gameObject()->activeSelf());
}

TEST(NoInternetPlugTest, CoversItsControlWhileOffline) {
    engine::TestWorld world;
    auto* plugObject = engine::GameObject::Create("Plug");
    auto* go = engine::GameObject::Create("Button");
    // Kept inactive while the fields are set, so that they are in place when activation decides
    // whether to start checking.
    go->SetActive(false);
    auto* bundlesOnly = go->AddComponent<KIV::NoInternetPlug>();
    bundlesOnly->forAssetBundlesOnly = true;
    bundlesOnly->plug = plugObject;
    go->SetActive(true);
    EXPECT_FALSE(bundlesOnly->checking()) << "asset bundles are off";

    auto* go2 = engine::GameObject::Create("Button2");
    go2->SetActive(false);
    auto* plug = go2->AddComponent<KIV::NoInternetPlug>();
    plug->plug = plugObject;
    go2->SetActive(true);
    EXPECT_FALSE(plugObject->activeSelf());
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    // The plug follows the network by repeated checks, not at once, so the test gives it a little
    // over a second each time.
    world.StepSeconds(1.1);
    EXPECT_TRUE(plugObject->activeSelf());
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    world.StepSeconds(1.1);
    EXPECT_FALSE(plugObject->activeSelf());
    // Deactivating the control ends the checking.
    go2->SetActive(false);
    EXPECT_FALSE(plug->checking());
}

TEST(QuitMenuTest, EscapeOpensAndClosesTheQuestion) {
    engine::TestWorld world;
    KIV::KIVSettings::container().locale_text_format = KIV::TextFormat::none;  // no table: the default text
    auto* menu = engine::GameObject::Create("Quit")->AddComponent<KIV::QuitMenu>();
    world.Step();
    world.PressKey(engine::KeyCode::Escape);
    world.Step();
    WarningPanel* p = menu->panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->warning_text->text(), "Do you want to quit ?");
    EXPECT_EQ(KIV::OrderedViewsManager::topNode()->value(), static_cast<KIV::IOrderedView*>(p));
    world.PressKey(engine::KeyCode::Escape);
    // A key press takes effect in the step after it, so each press here is followed by one.
    world.Step();
    EXPECT_TRUE(p->disposed());
    world.PressKey(engine::KeyCode::Escape);
    world.Step();
    EXPECT_EQ(menu->panel(), p) << "still the closing one until it is destroyed";
    engine::Ref<engine::GameObject> closed = p->gameObject();
    // Outlasts the half-second closing. Once the old panel is destroyed, Escape can open a new
    // question.
    world.StepSeconds(0.6);
    EXPECT_FALSE(closed);
    world.PressKey(engine::KeyCode::Escape);
    world.Step();
    ASSERT_NE(menu->panel(), nullptr);
    EXPECT_FALSE(menu->panel()->disposed());
    // Background and cancel close it; accept quits and leaves it open.
    ClickOn(menu->panel(), menu->panel()->gameObject());
    EXPECT_TRUE(menu->panel()->disposed());
    // Lets the closed panel go first, because until then the menu still holds it.
    world.StepSeconds(0.6);
    menu->ShowQuitDialogue();
    menu->panel()->accept_button->onClick.Invoke();
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_FALSE(menu->panel()->disposed());
    menu->HideDialogue();
    // Closing through the menu forgets the panel at once, whereas one closed by Escape stays in
    // panel() until it is destroyed.
    EXPECT_EQ(menu->panel(), nullptr);
}

TEST(QuitMenuTest, TheQuestionIsInTheCurrentLanguage) {
    engine::TestWorld world;
    // The language is chosen before the scene loads, so the text table is read for Russian.
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Russian);
    ASSERT_TRUE(world.LoadScene("InitScene"));
    // The table arrives some time after the scene, and asking earlier could give the built-in
    // default text.
    ASSERT_TRUE(world.WaitUntil([] { return KIV::LocalizationManager::localization_text != nullptr; }, 5));
    auto* menu = engine::GameObject::Create("Quit")->AddComponent<KIV::QuitMenu>();
    menu->ShowQuitDialogue();
    ASSERT_NE(menu->panel(), nullptr);
    EXPECT_EQ(menu->panel()->warning_text->text(), "Хочешь выйти из игры?");
}

}  // namespace
