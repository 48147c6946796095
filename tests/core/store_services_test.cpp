#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../outside/common/real_time_wait.h"
#include "core/ConstSettings.h"
#include "core/CoroutineHandler.h"
#include "core/InAppReview.h"
#include "core/InAppUpdate.h"
#include "core/NextFrameCall.h"
#include "core/RemoteConfig.h"
#include "core/SceneLoaderBase.h"
#include "core/UsedAssemblies.h"
#include "core/WarningPanel.h"
#include "engine/platform/Application.h"
#include "engine/testing/TestWorld.h"
#include "outside/common/Settings.h"

using namespace KIV::Services;
using engine::Application;

namespace {

// Sets what the simulated platform call will answer, and after how long. It must run before the
// service is started, and the answer is marked to arrive on a worker thread.
void Outcome(const char* section, const char* outcome, double delay = 0.05) {
    outside::Settings::Patch("java", {{section, {{"outcome", outcome}, {"delay_s", delay}, {"on_worker", true}}}});
}

// In the editor the link is only logged as a warning and no address is opened. The action has run
// by the time Launch returns, so no frame is stepped here.
TEST(InAppReviewTest, InTheEditorTheStoreLinkIsLoggedAndTheActionRunsInTheSameCall) {
    engine::TestWorld world;
    Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
    bool ran = false;
    InAppReview::Launch([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(world.log().Contains("Open URL: ", engine::LogType::Warning));
    EXPECT_TRUE(Application::openedUrls().empty());
    Application::SetPlatform(engine::RuntimePlatform::Android);
}

// A completed review opens no store page. A failed one falls back to the store page without a
// failure line, and a thrown one does the same but is logged as well.
TEST(InAppReviewTest, OutcomesAndTheirFrameOrder) {
    struct Case {
        const char* outcome;
        bool opensStore;
        bool logsFailure;
    };
    for (Case c : {Case{"complete", false, false}, Case{"failed", true, false}, Case{"throw", true, true}}) {
        // A new world for each case, so the opened addresses and log lines counted below belong to
        // that case alone.
        engine::TestWorld world;
        Outcome("review", c.outcome);
        std::vector<std::string> order;
        InAppReview::Launch([&] {
            order.push_back("action");
            EXPECT_FALSE(KIV::WarningPanel::IsShown()) << c.outcome;  // the panel hid first
            if (c.opensStore) {
                // Checked inside the action, which shows that the store page is opened before the
                // caller is told.
                EXPECT_EQ(Application::openedUrls().size(), 1u) << c.outcome;
            }
        });
        EXPECT_TRUE(order.empty());  // never in the same call outside the editor
        ASSERT_TRUE(WaitRealTime(world, [&] { return !order.empty(); }, 5)) << c.outcome;
        EXPECT_EQ(Application::openedUrls().size(), c.opensStore ? 1u : 0u) << c.outcome;
        if (c.opensStore) {
            EXPECT_EQ(Application::openedUrls()[0], KIV::ConstSettings::GetApplicationMarketURL());
        }
        EXPECT_EQ(world.log().Contains("Launch In-App review failed"), c.logsFailure) << c.outcome;
    }
}

// Progress is loaded bytes over total, so 512 of 1024 gives 0.5. Until a total is known it must be
// 0 and not a division by zero. After Dispose the object counts as done and no longer holds its
// platform.
TEST(InAppUpdateTest, ProgressWithAZeroTotalIsZeroAndBytesGiveTheLoadingText) {
    engine::TestWorld world;
    InAppUpdateLoadable l(nullptr);
    EXPECT_FALSE(l.isDone());
    EXPECT_EQ(l.GetProgressBytesString(), "...");
    EXPECT_EQ(l.identifier(), "Update application version");
    l.OnLoadProgressChanged(100);  // before any total
    EXPECT_EQ(l.progress(), 0.0f);
    l.OnBeginLoadUpdate(1024);
    l.OnLoadProgressChanged(512);
    EXPECT_FLOAT_EQ(l.progress(), 0.5f);
    EXPECT_EQ(l.GetProgressBytesString(), KIV::LoadableObject::BytesToString(512, 1024));
    l.Dispose();
    EXPECT_TRUE(l.isDone());
    EXPECT_EQ(l.platform(), nullptr);
}

TEST(InAppUpdateTest, TheCheckEndsOnSkipAfterDownloadProgressAndAThrowingCheckEndsAtOnce) {
    for (const char* outcome : {"skipped", "download", "throw"}) {
        engine::TestWorld world;
        Outcome("update", outcome);
        // Adds the download figures: two steps, a short delay each, and 2048 bytes in all, the
        // total checked below for the download outcome.
        outside::Settings::Patch("java", {{"update", {{"outcome", outcome}, {"delay_s", 0.02}, {"steps", 2},
                                                      {"step_delay_s", 0.02}, {"total_bytes", 2048}}}});
        auto loadable = std::make_shared<InAppUpdateLoadable>(std::make_shared<InAppUpdateAndroid>());
        engine::Routine r = loadable->GetEnumerator();
        auto task = KIV::CoroutineHandler::Start(std::move(r));
        float seen = 0;
        // Being done is the one end condition shared by all three outcomes, a throwing check
        // included, so a scene transition waiting on this object can't hang.
        ASSERT_TRUE(WaitRealTime(world, [&] {
            seen = std::max(seen, loadable->progress());
            return loadable->isDone();
        }, 5)) << outcome;
        if (std::string(outcome) == "download") {
            EXPECT_EQ(loadable->totalBytes(), 2048);
            EXPECT_FLOAT_EQ(loadable->progress(), 1.0f);
        }
        EXPECT_EQ(world.log().Contains("Check app version"), std::string(outcome) == "throw");
        // The platform is let go at the end whatever the outcome was.
        EXPECT_EQ(loadable->platform(), nullptr);
    }
}

// Init is called twice in the same world. In the editor nothing may be queued; as a player the
// loadable must be found among those waiting for a scene transition.
TEST(InAppUpdateTest, InitQueuesTheCheckForTheFirstTransitionOnlyOutsideTheEditor) {
    engine::TestWorld world;
    Application::SetPlaying(true);
    Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
    InAppUpdate::Init();
    EXPECT_EQ(KIV::SceneManagement::SceneLoaderBase::FindLoadable<InAppUpdateLoadable>(), nullptr);
    Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    InAppUpdate::Init();
    EXPECT_NE(KIV::SceneManagement::SceneLoaderBase::FindLoadable<InAppUpdateLoadable>(), nullptr);
    Application::SetPlatform(engine::RuntimePlatform::Android);
    Application::SetPlaying(false);
}

TEST(RemoteConfigTest, DesktopGivesDefaultsAndRunsUpdateAtOnce) {
    engine::TestWorld world;
    Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(RemoteConfig::GetInt("anything", 7), 7);
    EXPECT_EQ(RemoteConfig::GetString("k", "d"), "d");
    EXPECT_TRUE(RemoteConfig::GetBool("k", true));
    EXPECT_TRUE(RemoteConfig::GetDictionary("k", {{"a", "b"}}).count("a"));
    // The third argument asks for the key to exist, so a missing key throws even though a default
    // of 1 was passed.
    EXPECT_THROW(RemoteConfig::GetInt("missing", 1, true), RemoteConfig::KeyNotFound);
    bool ran = false;
    // On desktop there is nothing to wait for, so the action has run before Update returns.
    RemoteConfig::Update([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(RemoteConfig::IsUpdated());
    EXPECT_EQ(RemoteConfig::GetService()->identifier(), "RemoteConfig update");
    Application::SetPlatform(engine::RuntimePlatform::Android);
}

TEST(RemoteConfigTest, OnMobileWithoutTheRegisteredServiceItFallsBackWithAnExceptionLine) {
    engine::TestWorld world;
    // No mobile service is registered under the expected name. The lookup logs that as an
    // exception and keeps the fallback, so the second call below returns the same object.
    auto service = RemoteConfig::GetService();
    EXPECT_NE(dynamic_cast<RemoteConfig::InvalidService*>(service.get()), nullptr);
    EXPECT_TRUE(world.log().Contains(RemoteConfig::kServiceTypeName, engine::LogType::Exception));
    EXPECT_EQ(RemoteConfig::GetService(), service);  // kept for the run
}

// A mobile service that reports later.
class LateService : public RemoteConfig::InvalidService {
  public:
    // Reports the flag that the test flips by hand, which puts the moment of completion under the
    // test's control.
    bool isDone() const override { return done; }
    // Stores the handler without calling it, so the test can count the handlers and run them
    // later.
    void AddOnUpdated(std::function<void()> a) override { handlers.push_back(std::move(a)); }
    std::int32_t GetInt(const std::string&) override { return 42; }
    bool done = false;
    std::vector<std::function<void()>> handlers;
};

TEST(RemoteConfigTest, ARegisteredMobileServiceIsBuiltByNameAndUpdateWaitsForIt) {
    engine::TestWorld world;
    // Must come before the first GetService of this world, since the service is created once and
    // then kept.
    KIV::UsedAssemblies::Register<RemoteConfig::IService>(RemoteConfig::kServiceModule, RemoteConfig::kServiceTypeName,
                                                          [] { return std::make_shared<LateService>(); });
    // The raw pointer stays valid after the temporary shared pointer is gone, because RemoteConfig
    // keeps the service for the run.
    auto* late = dynamic_cast<LateService*>(RemoteConfig::GetService().get());
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(RemoteConfig::GetInt("x", 1), 42);
    bool ran = false;
    RemoteConfig::Update([&] { ran = true; });
    EXPECT_FALSE(ran);
    ASSERT_EQ(late->handlers.size(), 1u);
    // The flag is set before the handler runs, so code called from the handler already sees the
    // service as done.
    late->done = true;
    late->handlers[0]();
    EXPECT_TRUE(ran);
    // The registry is static, so the entry is removed to keep this service out of later tests.
    KIV::UsedAssemblies::Unregister(RemoteConfig::kServiceModule, RemoteConfig::kServiceTypeName);
}

}  // namespace
