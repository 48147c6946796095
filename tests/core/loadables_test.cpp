#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "LoaderWorld.h"
#include "core/CoroutineHandler.h"
#include "core/DelayedCallHandler.h"
#include "core/Loadable.h"
#include "core/LoadingWidgets.h"
#include "core/NetworkReachabilityHandler.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace loader_test;
using KIV::CoroutineHandler;
using KIV::LoadableObject;
using KIV::SceneManagement::SceneLoaderBase;

namespace {

// A loadable whose progress the test sets; done when told, or throwing when told.
class Manual : public LoadableObject {
  public:
    explicit Manual(std::string id) : LoadableObject(std::move(id)) {}
    float progress() const override { return value; }
    float value = 0.0f;
    // Wins over fail: the loop tests it first, so with both set the coroutine ends normally and
    // nothing is thrown.
    bool finish = false;
    bool fail = false;
    // Counts entries into the coroutine body, so a value of 1 shows both that the loadable ran and
    // that it was not run twice.
    int started = 0;

  protected:
    engine::Routine GetInstruction() override {
        // The object comes in as a parameter, not as a capture. A coroutine copies its parameters
        // into its frame, while captures stay in the lambda object, which is gone once this return
        // statement ends; a captured pointer would dangle after the first co_await.
        return [](Manual* self) -> engine::Routine {
            ++self->started;
            while (!self->finish) {
                if (self->fail) throw std::runtime_error("download broke");
                co_await engine::NextFrame{};
            }
        }(this);
    }
};

// The total picks the unit for both numbers: 512 of 1536 reads "0.5/1.5 Kb", although 512 alone
// would still be bytes. With 41 * M / 4 as the total the divisor is M, which gives 10.25, and 3 *
// M / 2 becomes 1.5.
TEST(BytesToStringTest, Table) {
    // T is 2 to the power 40, so these products need 64 bits.
    const std::int64_t K = 1024, M = K * K, G = M * K, T = G * K;
    struct Case {
        std::int64_t current, total;
        const char* text;
    };
    const std::vector<Case> cases = {
        {3 * M / 2, 41 * M / 4, "1.5/10.25 Mb"},
        {500, 1000, "500/1000 b"},
        {512, 1536, "0.5/1.5 Kb"},
        {G, 2 * G, "1/2 Gb"},
        {T, T, "1/1 Tb"},
        {T, 2048 * T, "1/2048 Tb"},  // capped: never shown as "b"
        {0, 0, "0/0 b"},             // no logarithm of 0
        {5, -7, "5/-7 b"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadableObject::BytesToString(c.current, c.total), c.text) << c.text;
}

// Two queued loadables get half of the bar each. The first at 0.5 puts the whole at 0.5 / 2 =
// 0.25, and its end puts the whole at 0.5, where the second one's half begins.
TEST(LoadablesTest, RunFillsOneBandPerLoadableAtMostOneBarASecond) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    auto a = std::make_shared<Manual>("a");
    auto b = std::make_shared<Manual>("b");
    a->LoadForNextScene();
    b->LoadForNextScene();
    // Has to exist before the run starts, or the first progress values would be missed.
    ProgressLog progress;
    auto run = SceneLoaderBase::LoadResourcesAction();
    ASSERT_NE(run, nullptr);
    engine::TaskHandle task = CoroutineHandler::Start(run->Run());
    a->value = 0.5f;
    world.StepSeconds(1.0);
    EXPECT_NEAR(progress.values.back(), 0.25f, 1e-4);
    // Compares neighbours, hence the start at 1. The bar may jump in its target but has to climb
    // there by at most 1/60 per reported value.
    for (std::size_t i = 1; i < progress.values.size(); ++i)
        EXPECT_LE(progress.values[i] - progress.values[i - 1], 1.0f / 60.0f + 1e-4);
    // The value stays at 0.5, so the climb from 0.25 to 0.5 comes from being done and not from the
    // reported progress.
    a->finish = true;
    world.StepSeconds(1.0);
    EXPECT_NEAR(progress.values.back(), 0.5f, 1e-4);  // b at 0 fills from 0.5
    EXPECT_EQ(b->started, 1);
    b->finish = true;
    ASSERT_TRUE(world.WaitUntil([&] { return !task.running(); }, 2.0));
    EXPECT_TRUE(SceneLoaderBase::loadables().empty());
    EXPECT_TRUE(world.log().Contains("Load resources for scene done!"));
}

// An exception inside a loadable has to count as its end. If it stayed undone, the transition
// would wait for it and LoaderB would not become active within the three seconds.
TEST(LoadablesTest, ThrowingLoadableEndsDoneAndTheRunGoesOn) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    auto bad = std::make_shared<Manual>("bad");
    auto good = std::make_shared<Manual>("good");
    // Set up front, so any delay in the transition can come only from the failing one.
    good->finish = true;
    bad->LoadForNextScene();
    good->LoadForNextScene();
    bad->fail = true;
    SceneLoaderBase::SwitchToScene("LoaderB");
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    EXPECT_EQ(Active(), "LoaderB");
    EXPECT_TRUE(bad->isDone());
    EXPECT_TRUE(good->isDone());
    // Exactly one exception line: the failure is reported, but not again in later frames.
    EXPECT_EQ(world.log().CountContaining("Loadable", engine::LogType::Exception), 1u);
    EXPECT_TRUE(world.log().Contains("download broke"));

    // The same on the persistent host: a waiter does not wait forever.
    auto async = std::make_shared<Manual>("async");
    async->fail = true;
    async->LoadAsync();
    ASSERT_TRUE(world.WaitUntil([&] { return async->isDone(); }, 1.0));
}

// Takes the only loadable away in mid-run, which leaves no entries to share the bar between. A
// percentage divided by that count would turn into NaN or infinity, and the widgets would receive
// it.
TEST(LoadablesTest, RemovingDuringARunKeepsThePercentFinite) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    auto a = std::make_shared<Manual>("a");
    a->LoadForNextScene();
    ProgressLog progress;
    auto run = SceneLoaderBase::LoadResourcesAction();
    engine::TaskHandle task = CoroutineHandler::Start(run->Run());
    a->value = 0.7f;
    world.Step(3);
    SceneLoaderBase::RemoveLoadable("a");
    EXPECT_TRUE(a->isDone());  // disposed
    // The finish flag is still false here, so the run can end only because it notices the removal.
    ASSERT_TRUE(world.WaitUntil([&] { return !task.running(); }, 2.0));
    for (float v : progress.values) {
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

// With nothing queued there is no action to run: the caller gets null and has to check for it
// before calling Run.
TEST(LoadablesTest, EmptyQueueWaitsOneFrameAndSaysSo) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    EXPECT_EQ(SceneLoaderBase::LoadResourcesAction(), nullptr);
    EXPECT_TRUE(world.log().Contains("Not found waiting respurces for target scene"));
    auto done = std::make_shared<Manual>("done");
    // Disposing marks the object as done without it having run. Adding it afterwards is ignored,
    // while LoadForNextScene logs an error.
    done->Dispose();
    SceneLoaderBase::AddLoadable(done);
    EXPECT_TRUE(SceneLoaderBase::loadables().empty());
    done->LoadForNextScene();
    EXPECT_TRUE(world.log().Contains("LoadableObject already loaded, but you try call LoadForNextScene().",
                                     engine::LogType::Error));
}

// The same call behaves in two ways. In InitScene it only queues the object, which then runs
// during the first transition; in a later scene it starts the object at once.
TEST(LoadablesTest, LoadOnZeroSceneWaitsForTheFirstTransitionOnlyInInitScene) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("InitScene"));
    auto zero = std::make_shared<Manual>("zero");
    zero->LoadOnZeroScene();
    EXPECT_FALSE(zero->loadPrepared);
    EXPECT_EQ(SceneLoaderBase::loadables().size(), 1u);
    // No SwitchToScene here: InitScene moves on to LoaderMenu by itself. The flag is set before
    // the wait so that the queued loadable does not hold that transition up.
    zero->finish = true;
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "LoaderMenu" && Idle(); }, 3.0));
    EXPECT_EQ(zero->started, 1);
    EXPECT_TRUE(zero->isDone());

    auto other = std::make_shared<Manual>("other");
    // The started count is checked without stepping a frame, so the coroutine body has to be
    // entered inside this call.
    other->LoadOnZeroScene();
    EXPECT_TRUE(other->loadPrepared);
    EXPECT_EQ(other->started, 1);
    EXPECT_EQ(SceneLoaderBase::loadables().size(), 1u);
}

// An offer is kept apart from the queue until a transition checks whether the target scene needs
// it. The empty scene list matches LoaderB here, although no scene was named.
TEST(LoadablesTest, NecessaryForEveryLaterSceneActsAsAnOffer) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    auto needed = std::make_shared<Manual>("needed");
    needed->SetNecessaryFor({});
    EXPECT_EQ(SceneLoaderBase::FindOffer<Manual>(), needed);
    EXPECT_TRUE(SceneLoaderBase::loadables().empty());
    SceneLoaderBase::SwitchToScene("LoaderB");
    world.StepSeconds(0.5);
    EXPECT_EQ(needed->started, 1);  // queued by the offer check and run behind the cover
    // The transition is held by the unfinished loadable, not by its own timing; setting the flag
    // below releases it.
    EXPECT_FALSE(Idle());
    needed->finish = true;
    ASSERT_TRUE(world.WaitUntil(Idle, 2.0));
    SceneLoaderBase::SwitchToScene("LoaderA");
    ASSERT_TRUE(world.WaitUntil(Idle, 2.0));
    // Done: the next check drops it.
    EXPECT_EQ(SceneLoaderBase::FindOffer<Manual>(), nullptr);
}

// A null operation counts as already finished, so its callback runs inside OnComplete and receives
// null. A real one calls back once, some frames later.
TEST(LoadablesTest, AsyncOperationWrapper) {
    engine::TestWorld world(LoaderOptions());
    auto none = std::make_shared<KIV::LoadableAsyncOperation>(nullptr);
    EXPECT_TRUE(none->isDone());
    EXPECT_EQ(none->identifier(), "");
    bool called = false;
    // True only if the callback ran and also received null, so one flag covers both.
    none->OnComplete([&](engine::AsyncOperation* op) { called = op == nullptr; });
    EXPECT_TRUE(called);
    EXPECT_THROW(none->OnComplete(nullptr), KIV::ArgumentNullException);

    auto op = engine::SceneManager::LoadSceneAsync("LoaderB", engine::LoadSceneMode::Additive);
    int completions = 0;
    auto wrapped = KIV::LoadableExtensions::OnComplete(op, [&](engine::AsyncOperation*) { ++completions; });
    EXPECT_FALSE(wrapped->isDone());
    ASSERT_TRUE(world.WaitUntil([&] { return wrapped->isDone(); }, 1.0));
    EXPECT_EQ(completions, 1);
}

// The identifier itself is tested as the address. It needs the https scheme and a host without
// spaces; a port and a query are accepted, while plain http and a bare scheme are refused.
TEST(LoadablesTest, UrlCheck) {
    struct Case {
        const char* url;
        bool valid;
    };
    for (const Case& c : std::vector<Case>{{"https://kiv-games.example/text.json", true},
                                           {"https://host:8443/a?b=c", true},
                                           {"http://kiv-games.example/", false},
                                           {"https://", false},
                                           {"https://bad host/x", false},
                                           {"text/Local", false}}) {
        Manual m(c.url);
        EXPECT_EQ(m.IsValidURL(), c.valid) << c.url;
    }
}

// The widgets listen only while they are shown, so the loading UI has to be visible before the
// progress changes. One call with 0.425 then has to reach the text, the indicator and the bar.
TEST(LoadablesTest, WidgetsShowTheProgress) {
    engine::TestWorld world(LoaderOptions());
    KIV::ServiceFade::FadeScreen(1.0f, 0.0f, nullptr);
    KIV::ServiceFade::ShowLoadingUI();
    SceneLoaderBase::ChangeLoadProgress(0.425f);
    auto* fade = KIV::ServiceFade::Instance()->gameObject();
    auto* percent = fade->transform()->Find("Percent")->gameObject()->GetComponent<engine::Text>();
    auto* fill = fade->transform()->Find("Indicator/Fill")->gameObject()->GetComponent<engine::Image>();
    // This bar grows by moving its right anchor, not by a fill amount, so the test needs the
    // RectTransform behind the plain transform.
    auto* bar = dynamic_cast<engine::RectTransform*>(fade->transform()->Find("ProgressBar/Track/Fill"));
    EXPECT_NE(percent->gameObject()->GetComponent<KIV::SceneManagement::LoadingPercent>(), nullptr);
    EXPECT_TRUE(percent->gameObject()->activeInHierarchy());
    EXPECT_EQ(SceneLoaderBase::OnLoadProgressChange.Count(), 3u);
    EXPECT_EQ(percent->text(), "42.5%");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.425f);
    EXPECT_FLOAT_EQ(bar->anchorMax().x, 0.425f);
    KIV::ServiceFade::HideLoadingUI();
    SceneLoaderBase::ChangeLoadProgress(0.9f);
    EXPECT_EQ(percent->text(), "42.5%");  // hidden widgets no longer listen
}

// The wait polls reachability each frame and ends when the connection is allowed by the WiFi
// setting, or when the caller's condition turns false.
TEST(WaitAllowInternetTest, EndsOnAUsableConnection) {
    engine::TestWorld world(LoaderOptions());
    using engine::NetworkReachability;
    engine::Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    engine::TaskHandle carrier = CoroutineHandler::Start(KIV::NetworkReachabilityHandler::WaitAllowLoading());
    // No frame has been stepped: a usable connection ends the wait inside Start.
    EXPECT_FALSE(carrier.running());  // carrier data is fine unless WiFi only is wanted

    KIV::NetworkReachabilityHandler::SetUseWiFiOnly(true);
    engine::TaskHandle wifi = CoroutineHandler::Start(KIV::NetworkReachabilityHandler::WaitAllowLoading());
    world.Step(5);
    EXPECT_TRUE(wifi.running());
    engine::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    world.Step(2);
    EXPECT_FALSE(wifi.running());

    engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    bool keepWaiting = true;
    // The condition means "go on waiting while true". Turning it false ends the wait although the
    // network is still unreachable.
    engine::TaskHandle offline =
        CoroutineHandler::Start(KIV::NetworkReachabilityHandler::WaitAllowLoading([&] { return keepWaiting; }));
    world.Step(5);
    EXPECT_TRUE(offline.running());
    keepWaiting = false;
    world.Step(2);
    EXPECT_FALSE(offline.running());
    EXPECT_EQ(KIV::NetworkReachabilityHandler::LangTextWaitNetworcConnection(), "Waiting for network connection");
}

}  // namespace
