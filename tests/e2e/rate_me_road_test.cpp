// A replay interrupted by the rate-me dialogue, then tomorrow's call-back notification from the main
// menu: the offer, the dialogue, the review, the resumed change and the plug-in, through the real
// scene loader.
#include <gtest/gtest.h>

#include "core/SceneLoaderBase.h"
#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"
#include "core/ServiceFade.h"
#include "engine/platform/DateTime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "gameplay/BufferController.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"
#include "outside/common/Worker.h"
#include "outside/java/NotificationPlugin.h"
#include "services/notifications/NotificationBuilder.h"
#include "engine/scene/SceneManager.h"
#include "services/notifications/NativeNotifications.h"
#include "services/rateme/RateMeComponents.h"
#include "services/rateme/RateMeModule.h"

using KIV::SceneManagement::SceneLoaderBase;
using engine::DateTime;

namespace {

// Stands in for a recipe: notes whether it woke as a replay.
int wokeAsReplay = 0;
int wokeLive = 0;
class ReplayProbe : public engine::Behaviour {
  public:
    void Awake() override {
        if (KIV::BufferController::HasTemporaryData(KIV::BufferKey::YouTubeEnabled))
            ++wokeAsReplay;
        else
            ++wokeLive;
    }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(ReplayProbe);

namespace {

std::string Active() { return SceneLoaderBase::GetCurrentSceneName(); }
bool Idle() { return !SceneLoaderBase::IsLoadingLevel() && !KIV::ServiceFade::fadeRunning(); }
long long Ms(std::int64_t ticks) { return (ticks - DateTime::kUnixEpochTicks) / 10'000; }

TEST(RateMeRoad, AReplayWaitsForTheDialogueAndTheMenuCallsBackTomorrow) {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/services/rateme", KIV_TEST_ASSET_DIR};
    engine::TestWorld world(o);
    outside::Settings::Patch("java", {{"review", {{"delay_s", 0.05}}}});
    DateTime::PinForTesting(DateTime::TicksOf(2026, 10, 24, 12, 0));  // the eve of the change to winter time
    ASSERT_TRUE(DateTime::SetTimeZoneForTesting("CET-1CEST,M3.5.0,M10.5.0/3"));
    outside::java::NotificationPlugin::SetClock([] { return Ms(DateTime::UtcNowTicks()); });
    engine::PlayerPrefs::SetInt("rate_count", 3);

    ASSERT_TRUE(world.LoadScene("CookingJam"));
    // The pop-up's Play: the replay flag, then the recipe reloads itself.
    KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, true);
    SceneLoaderBase::SwitchToScene("CookingJam");
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "RateMeSceneCurrent" && Idle(); }, 5));
    ASSERT_TRUE(RateMePlugin::RateMeModule::IsVisible());

    // Five stars: rated a second later, the review runs, the recipe follows as a replay.
    engine::GameObject* star = engine::GameObject::Find("RateMeCanvas/Panel/Card/Star5");
    ASSERT_TRUE(star);
    RateMePlugin::StarScript::OnStarClicked.Invoke(true, star->transform()->position().x);
    world.StepSeconds(1.2);
    outside::Worker::WaitIdle();
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "CookingJam" && Idle(); }, 5));
    EXPECT_EQ(wokeLive, 1);
    EXPECT_EQ(wokeAsReplay, 1) << "the recipe after the dialogue starts as a replay";
    EXPECT_EQ(outside::Recorder::Count("java", "AppReviewBridge.launch"), 1u);
    EXPECT_EQ(RateMePlugin::RateMeModule::countOfPositiveReview(), 1);

    // The main menu schedules tomorrow's notification 3 s after it opens.
    SceneLoaderBase::SwitchToScene("MainMenu");
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "MainMenu" && Idle(); }, 5));
    int builders = 0;  // the services place the menu's builder: its scene data cannot name the type
    for (auto* go : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        builders += go->name() == "DailyNotification" && go->GetComponent<KIV::Notifications::NotificationBuilder>();
    EXPECT_EQ(builders, 1);
    world.StepSeconds(3.5);
    auto all = outside::java::NotificationPlugin::Scheduled();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].nextTime, Ms(DateTime::TicksOf(2026, 10, 25, 17, 0)));  // 18:00 winter time
    DateTime::PinForTesting(DateTime::TicksOf(2026, 10, 25, 17, 1));
    outside::java::NotificationPlugin::Poll();
    ASSERT_TRUE(outside::java::NotificationPlugin::SimulateOpen(all[0].id));
    EXPECT_EQ(KIV::Notifications::NativeNotifications::GetLaunchIntent().value_or(""), "daily_reminder");
    // This world has no ads manager, so leaving the recipe reports the interstitial it cannot show.
    for (const auto& e : world.errors())
        EXPECT_NE(e.find("Show Interstitial failed"), std::string::npos) << e;
}

}  // namespace
