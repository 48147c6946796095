/*
 * Checks which panel the player sees while something loads or the network is missing. Each test
 * brings the loader or the internet wait into one state, steps a few frames so that the panel can
 * appear, and reads its texts and its place on the shared canvas. Panels are fetched through
 * static accessors and belong to the world, so the pointers are used only while that world lives.
 * The last test also answers a panel and checks that the answer flows back into the setting and
 * ends the wait.
 */
#include <gtest/gtest.h>

#include <string>

#include "LoaderWorld.h"
#include "core/CoroutineHandler.h"
#include "core/KIVSettings.h"
#include "core/Loadable.h"
#include "core/NetworkReachabilityHandler.h"
#include "core/OrderedViewsManager.h"
#include "core/ServiceContainer.h"
#include "core/ServiceMessage.h"
#include "core/WarningPanel.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace loader_test;
using KIV::WarningPanel;
using KIV::SceneManagement::SceneLoaderBase;

namespace {

// A download that reports its bytes until the test lets it finish.
class Download : public KIV::LoadableObject {
  public:
    Download() : LoadableObject("download") {}
    float progress() const override { return 0.5f; }
    // A non-empty text is what makes the loader show the service message; it becomes empty once
    // the download may finish.
    std::string GetProgressBytesString() const override { return finish ? "" : "1.5 MB / 3 MB"; }
    bool finish = false;

  protected:
    engine::Routine GetInstruction() override {
        // Passed as a parameter so that the pointer is copied into the coroutine frame and
        // outlives the lambda.
        return [](Download* self) -> engine::Routine {
            while (!self->finish) co_await engine::NextFrame{};
        }(this);
    }
};

// The message appears while the queue runs and is hidden, not destroyed, when it ends: the same
// pointer is read again at the bottom.
TEST(LoaderPanelsTest, ADownloadShowsTheServiceMessageAtTheLowerCentre) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    auto d = std::make_shared<Download>();
    d->LoadForNextScene();
    auto run = SceneLoaderBase::LoadResourcesAction();
    engine::TaskHandle task = KIV::CoroutineHandler::Start(run->Run());
    world.Step(3);
    KIV::ServiceMessage* m = KIV::ServiceMessage::Instance();
    ASSERT_NE(m, nullptr);
    // Stops here if the panel has no parts, since the message text is dereferenced next.
    ASSERT_FALSE(m->bare());
    EXPECT_TRUE(m->gameObject()->activeSelf());
    EXPECT_EQ(m->message->text(), "1.5 MB / 3 MB Please wait, the update is downloading.");
    EXPECT_EQ(m->message->alignment, engine::TextAnchor::UpperRight);
    auto* rect = dynamic_cast<engine::RectTransform*>(m->transform());
    // An anchor of 0.5 across and 0 up is the middle of the lower edge.
    EXPECT_EQ(rect->anchorMin(), (engine::Vector2{0.5f, 0.0f}));
    EXPECT_EQ(m->transform()->parent(), KIV::ServiceContainer::canvas());
    d->finish = true;
    ASSERT_TRUE(world.WaitUntil([&] { return !task.running(); }, 2.0));
    EXPECT_FALSE(m->gameObject()->activeSelf());
}

// The target scene does not exist and this set of assets offers no first scene to go back to, so
// the loader ends on the picture warning.
TEST(LoaderPanelsTest, NoFirstSceneEndsOnTheNoConnectionWarningAboveTheFade) {
    engine::TestWorld world(LoaderOptions("loader_nofirst"));
    KIV::KIVSettings::Reset();
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    SceneLoaderBase::SwitchToScene("NoSuchScene");
    world.StepSeconds(1.0);
    WarningPanel* p = WarningPanel::current();
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(p->bare());
    ASSERT_NE(p->image->sprite(), nullptr);
    EXPECT_EQ(p->image->sprite(), engine::Resources::Load<engine::Sprite>("Nointernet"));
    EXPECT_TRUE(p->image->gameObject()->activeInHierarchy());
    // Later siblings are drawn over earlier ones, so the last index on the canvas puts the warning
    // on top.
    EXPECT_EQ(p->transform()->GetSiblingIndex(), KIV::ServiceContainer::canvas()->childCount() - 1)
        << "over the covered screen";
    EXPECT_EQ(KIV::OrderedViewsManager::topNode(), nullptr);
}

// Carrier data with WiFi only switched on raises a question; no network at all raises a waiting
// panel with nothing to decide.
TEST(LoaderPanelsTest, TheInternetWaitAsksAboutWifiAndWaitsWithAnIndicator) {
    engine::TestWorld world(LoaderOptions());
    using engine::NetworkReachability;
    KIV::NetworkReachabilityHandler::SetUseWiFiOnly(true);
    engine::Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    engine::TaskHandle wait =
        KIV::CoroutineHandler::Start(KIV::NetworkReachabilityHandler::WaitAllowLoading());
    world.Step(2);
    WarningPanel* ask = WarningPanel::current();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->warning_text->text(), "Recommended to use WiFi only");
    EXPECT_EQ(ask->toggle_text->text(), "Using WiFi only");
    EXPECT_TRUE(ask->toggle->isOn());
    ask->toggle->SetIsOn(false);
    // Accepting stores the toggle's state and closes the panel. With WiFi only now off, carrier
    // data is enough and the wait ends by itself.
    ask->accept_button->onClick.Invoke();
    EXPECT_TRUE(ask->disposed());
    EXPECT_FALSE(KIV::NetworkReachabilityHandler::isUseWiFiOnly());
    world.Step(2);
    EXPECT_FALSE(wait.running());

    engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    // The stored answer still holds, so this second wait is about the missing network alone. Its
    // panel has to close together with the wait.
    wait = KIV::CoroutineHandler::Start(KIV::NetworkReachabilityHandler::WaitAllowLoading());
    world.Step(2);
    WarningPanel* waiting = WarningPanel::current();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->warning_text->text(), "Waiting for network connection");
    EXPECT_TRUE(waiting->endless_process_enabled());
    engine::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    world.Step(2);
    EXPECT_FALSE(wait.running());
    EXPECT_TRUE(waiting->disposed());
}

}  // namespace
