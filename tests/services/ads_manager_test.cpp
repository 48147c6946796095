// The ads manager: the one show path and its answers, rewarded outcomes, the SDK callbacks, impression
// bookkeeping, the shared ad state forwarded to the SDK, and creation.

#include <functional>
#include <optional>

#include "core/AdsBridge.h"
#include "core/AwakeStatic.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "services/ads/AdsManagerHooks.h"
#include "services/ads/BaseBannerLifecycle.h"
#include "tests/services/AdsTestFixture.h"

// The superseded operations are part of what is tested.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

using namespace kiv_ads_test;
namespace sdk = outside::ads;

namespace {

// Drives the ads manager through its static calls in a simulated world and checks what comes out:
// the recorded events, the log and the shared fullscreen flag. Table tests call Fresh for each
// row, so no row inherits the manager, settings or events of the one before. Settings patches go
// in after Fresh and before the manager is created, because a new world comes first and creation
// reads the settings. Answers are checked before the world steps, since a refused request reports
// its close only in a later frame. Some tests call the SDK callbacks directly, which fixes the
// order of events without showing an ad.
class AdsManagerTest : public AdsFixture {};

// The states differ in how far the setup goes. NoManager is a fresh world and nothing more.
// NotReady stops 0.2 s after creation, past the 0.1 s initialisation but short of the 0.5 s load.
// Ready waits a full second, so all formats are loaded. FullscreenVisible only raises the shared
// flag and creates no manager.
enum class State { NoManager, FullscreenVisible, NotReady, Ready };
// Ready is covered by the default branch, so an enumerator added later would show up as "ready" in
// the trace until it gets its own case.
const char* StateName(State s) {
    switch (s) {
        case State::NoManager: return "no manager";
        case State::FullscreenVisible: return "fullscreen visible";
        case State::NotReady: return "not ready";
        default: return "ready";
    }
}


// Runs each entry point in each state, 7 calls by 4 states, and expects the same log text and
// answer from all of them. The one exception is ShowRewardedAd while an ad is up, which joins the
// current show instead of being logged as an error.
TEST_F(AdsManagerTest, ShowPathForEveryShowCall) {
    struct Call {
        const char* name;
        AdKind kind;
        // Empty for the overload that returns nothing; the answer checks below are then skipped
        // and only the log, events and flag are compared.
        std::function<std::optional<bool>()> call;
        bool queuesClosed;  // a refused request reports its close at the next frame
    };
    const std::vector<Call> calls = {
        {"ShowInterstitial()", AdKind::Interstitial, [] { AdsManager::ShowInterstitial(); return std::nullopt; }, true},
        {"ShowInterstitial(bool)", AdKind::Interstitial, [] { return AdsManager::ShowInterstitial(true); }, true},
        {"ManagerGoogle.ShowInterstitial", AdKind::Interstitial,
         [] { return KIV::ManagerGoogle::ShowInterstitial(0, true); }, true},
        {"ShowRewardedVideoAd()", AdKind::Rewarded, [] { return AdsManager::ShowRewardedVideoAd(); }, true},
        {"ShowRewardedAd", AdKind::Rewarded, [] { return AdsManager::ShowRewardedAd(nullptr, nullptr); }, true},
        {"Show(Interstitial)", AdKind::Interstitial, [] { return AdsManager::Show(AdKind::Interstitial); }, false},
        {"ShowInternal(Rewarded)", AdKind::Rewarded,
         [] { return AdsManager::ShowInternal(AdKind::Rewarded, AdsManager::current()); }, false},
    };
    for (const Call& c : calls) {
        for (State setup : {State::NoManager, State::FullscreenVisible, State::NotReady, State::Ready}) {
            SCOPED_TRACE(std::string(c.name) + ", " + StateName(setup));
            Fresh();
            if (setup == State::NotReady) CreateNotReady();
            if (setup == State::Ready) CreateReady();
            // Raised without creating a manager. The expected log line is still "already visible"
            // and not "bridge not created", so this also pins that the flag is tested before the
            // manager is looked up.
            if (setup == State::FullscreenVisible) AdsInterop::SetIsFullscreenAdVisible(true);
            const std::string kind = KIV::Enum::Name(c.kind);
            const std::string closed = c.kind == AdKind::Rewarded ? "RewardedClosed" : "InterstitialClosed";
            const std::string shownEvent = c.kind == AdKind::Rewarded ? "RewardedShown" : "InterstitialShown";
            // Setup leaves its own traces, such as the flag change just above, so events and log
            // are emptied to make the exact comparisons below cover the call alone.
            events.clear();
            world->log().Clear();

            std::optional<bool> answer = c.call();
            const bool rewardedJoin = setup == State::FullscreenVisible && std::string(c.name) == "ShowRewardedAd";
            // Holds even for the refusals: the caller gets its answer first and hears the close
            // afterwards, so a handler cannot run in the middle of the request that triggered it.
            EXPECT_EQ(Count(closed), 0) << "never inside the call";

            switch (setup) {
                case State::NoManager:
                    if (answer) {
                        EXPECT_FALSE(*answer);
                    }
                    EXPECT_TRUE(world->log().Contains("Show " + kind + " failed: Ads Manager bridge not created",
                                                     engine::LogType::Error));
                    break;
                case State::FullscreenVisible:
                    // A request made while an ad is on screen answers true although nothing new is
                    // shown, so true does not prove that this call started an ad.
                    if (answer) {
                        EXPECT_TRUE(*answer);
                    }
                    if (rewardedJoin) {
                        EXPECT_TRUE(world->log().Contains(
                            "Rewarded video ad already displayed, subscribed to current shown.",
                            engine::LogType::Warning));
                    } else {
                        EXPECT_TRUE(world->log().Contains("Show " + kind + " failed: Fullscreen Ad already visible",
                                                          engine::LogType::Error));
                    }
                    break;
                case State::NotReady:
                    if (answer) {
                        EXPECT_FALSE(*answer);
                    }
                    EXPECT_TRUE(world->log().Contains("Show " + kind + " failed. Ad not ready."));
                    break;
                case State::Ready:
                    if (answer) {
                        EXPECT_TRUE(*answer);
                    }
                    EXPECT_TRUE(world->log().Contains("Call Show " + kind));
                    // The flag goes up before the shown event, so a listener of the shown event
                    // already sees the fullscreen state. Banner events are filtered out because
                    // the flag also hides a visible banner.
                    EXPECT_EQ(Without("Banner"), (std::vector<std::string>{"Fullscreen:true", shownEvent}));
                    break;
            }
            events.clear();
            // Two frames are enough for a queued close and far too short for a real show, which
            // lasts 2 s for an interstitial and 3 s for a rewarded ad. Any close seen here
            // therefore comes from a refusal.
            world->Step(2);
            const bool refused = setup == State::NoManager || setup == State::NotReady;
            if (refused && c.queuesClosed) {
                // "Fullscreen:false" is raised here although the flag was not up, so listeners
                // must cope with a false that follows no true. Show and ShowInternal leave the
                // queue alone and raise neither event.
                EXPECT_EQ(events, (std::vector<std::string>{closed, "Fullscreen:false"}));
            } else {
                EXPECT_EQ(Count(closed), 0);
                EXPECT_EQ(Count("Fullscreen:false"), 0);
            }
            EXPECT_EQ(AdsInterop::isFullscreenAdVisible(), !refused);
        }
    }
}


// Follows one pair of callbacks through four outcomes and expects one of the two to run, once.
// Closing early, failing to show and being refused all end in the fail callback, and each outcome
// raises a single RewardedClosed.
TEST_F(AdsManagerTest, RewardedOutcomes) {
    struct Case {
        const char* name;
        nlohmann::json rewarded;
        bool closeEarly;
        int success, fail;
        // Whether the request was accepted, not whether the reward was earned: a show that fails
        // afterwards still answers true, and only the refusal answers false.
        bool answer;
        const char* logLine;
    };
    const std::vector<Case> cases = {
        {"complete then close", {{"load_delay_s", 0.5}, {"show_s", 1}, {"completes", true}}, false, 1, 0, true,
         "Callback Rewarded Ad Completed"},
        {"early close", {{"load_delay_s", 0.5}, {"show_s", 5}, {"completes", true}}, true, 0, 1, true,
         "Callback Rewarded Ad Closed"},
        {"failure", {{"load_delay_s", 0.5}, {"fail_show", "Internal error"}}, false, 0, 1, true,
         "Rewarded Ad Failed to Show: Internal error"},
        {"refusal", {{"load_delay_s", 100}}, false, 0, 1, false, "Show Rewarded failed. Ad not ready."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Must come before CreateReady so the formats load with this row's timing. With a load
        // delay of 100 s the one-second wait ends too early, which is how the refusal row gets its
        // unloaded ad.
        outside::Settings::Patch("ads", {{"rewarded", c.rewarded}});
        CreateReady();
        int success = 0, fail = 0;
        bool answer = AdsManager::TryShowRewardedVideoAd(Action(this, [&success] { ++success; }),
                                                         Action(this, [&fail] { ++fail; }));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(fail, 0) << "never inside the call";
        world->Step(2);
        // The row shows for 5 s, so closing after two frames comes well before completion and has
        // to count as a failure.
        if (c.closeEarly) sdk::MediationSdk::CloseFullscreen();
        // For a refusal the flag is already down and the wait has nothing to wait for. The other
        // rows need it for the show to end, 1 s being the longest that runs to completion.
        EXPECT_TRUE(world->WaitUntil([] { return !AdsInterop::isFullscreenAdVisible(); }, 10));
        world->Step(2);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(fail, c.fail);
        EXPECT_EQ(Count("RewardedClosed"), 1);
        EXPECT_TRUE(world->log().Contains(c.logLine));
        // A later rewarded show does not call them again.
        success = fail = 0;
        // Both counters are back at zero and the callbacks are invoked by hand, so a sum above
        // zero would mean the finished request still held its pair.
        AdsManager::CallbackRewardClosed();
        AdsManager::CallbackRewardCompleted();
        EXPECT_EQ(success + fail, 0);
    }
}

// A rewarded request is accepted while an interstitial holds the flag, and its callbacks are kept
// until a rewarded callback arrives. The first outcome uses up the pair: completion runs success,
// and the close that follows no longer runs fail.
TEST_F(AdsManagerTest, RewardedRequestWhileAnInterstitialIsUpWaitsForTheNextRewardedOutcome) {
    CreateReady();
    AdsManager::ShowInterstitial();
    int success = 0, fail = 0;
    EXPECT_TRUE(AdsManager::TryShowRewardedVideoAd(Action(this, [&success] { ++success; }),
                                                   Action(this, [&fail] { ++fail; })));
    EXPECT_TRUE(world->WaitUntil([] { return !AdsInterop::isFullscreenAdVisible(); }, 10));
    world->Step(2);
    EXPECT_EQ(success + fail, 0) << "the interstitial's close is no rewarded outcome";
    AdsManager::CallbackRewardCompleted();
    EXPECT_EQ(success, 1);
    AdsManager::CallbackRewardClosed();
    EXPECT_EQ(fail, 0);
}

// No manager exists here, so both calls are refused. Each one queues its own report; merging them
// would leave one caller waiting for a close that does not come.
TEST_F(AdsManagerTest, RefusedRequestsInOneFrameEachReportTheirClose) {
    AdsManager::ShowRewardedVideoAd();
    AdsManager::ShowRewardedVideoAd();
    world->Step(2);
    EXPECT_EQ(Count("RewardedClosed"), 2);
    EXPECT_EQ(Count("Fullscreen:false"), 2);
}

// The closed report of a refused request arrives a frame later; when another ad started in between,
// the report must not take that ad's fullscreen flag down.
TEST_F(AdsManagerTest, RefusedCloseDoesNotClearTheFlagOfAnAdThatStartedInBetween) {
    struct Case {
        const char* name;
        nlohmann::json late;  // the format that is not loaded yet
        std::function<bool()> refused, started;
        const char* refusedClosed;
    };
    const std::vector<Case> cases = {
        {"interstitial refused, rewarded shown", {{"interstitial", {{"load_delay_s", 100}}}},
         [] { return AdsManager::ShowInterstitial(false); }, [] { return AdsManager::ShowRewardedVideoAd(); },
         "InterstitialClosed"},
        {"rewarded refused, interstitial shown", {{"rewarded", {{"load_delay_s", 100}}}},
         [] { return AdsManager::ShowRewardedVideoAd(); }, [] { return AdsManager::ShowInterstitial(false); },
         "RewardedClosed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Only the format to be refused gets the 100 s delay; the other one is loaded when
        // CreateReady returns and can start in the same frame.
        outside::Settings::Patch("ads", c.late);
        CreateReady();
        // The order matters: the refusal queues its close first, then the second request raises
        // the flag, and only the step below delivers the queued report.
        EXPECT_FALSE(c.refused());
        EXPECT_TRUE(c.started());
        world->Step(2);
        EXPECT_EQ(Count(c.refusedClosed), 1) << "the refused caller still hears its close";
        EXPECT_TRUE(AdsInterop::isFullscreenAdVisible()) << "the ad on screen keeps the flag";
        EXPECT_EQ(Count("Fullscreen:false"), 0);
        EXPECT_TRUE(world->WaitUntil([] { return !AdsInterop::isFullscreenAdVisible(); }, 10));
    }
}

// Calls the callbacks without a manager or a real ad, raising the flag by hand first. The two
// paths differ in order: a normal close raises InterstitialClosed while the flag is still up, a
// failure lowers the flag first. Code listening to both must not count on one order.
TEST_F(AdsManagerTest, InterstitialClosedAndFailedCallbacksInTheirOrder) {
    AdsInterop::SetIsFullscreenAdVisible(true);
    events.clear();
    AdsManager::CallbackInterstitialClosed();
    EXPECT_EQ(events, (std::vector<std::string>{"InterstitialClosed", "Fullscreen:false"}));
    AdsInterop::SetIsFullscreenAdVisible(true);
    events.clear();
    AdsManager::CallbackInterstitialFail("No Fill");
    EXPECT_EQ(events, (std::vector<std::string>{"Fullscreen:false", "InterstitialClosed"}));
    EXPECT_TRUE(world->log().Contains("Interstitial Ad Failed to Show: No Fill", engine::LogType::Warning));
}

TEST_F(AdsManagerTest, ImpressionsRecordTheServingNetwork) {
    outside::Settings::Patch("ads", {{"network", "KidsNet"}, {"creative_id", "cr-7"}});
    int collected = 0;
    KIV::ADS::AdsManagerHooks::revenueLevelAnalyticsCollect = [&collected](const sdk::AdMetaData&) { ++collected; };
    CreateReady();
    AdsInterop::SetEnabledAds(AdTypeFlags::Interstitial | AdTypeFlags::Rewarded);  // no more banner impressions
    // With the key deleted, the value read back later can only have been written by the show in
    // this test.
    engine::PlayerPrefs::DeleteKey("LastActiveNetworkInterstitial");
    collected = 0;
    EXPECT_EQ(AdsManager::GetInfoLastActiveAd(AdKind::Interstitial), "");
    AdsManager::ShowInterstitial();
    world->Step(3);
    // The stored text is the network followed by the creative id in brackets, here "KidsNet" and
    // "cr-7". The key is kept per format, so the rewarded entry stays empty.
    EXPECT_EQ(engine::PlayerPrefs::GetString("LastActiveNetworkInterstitial", ""), "KidsNet(cr-7)");
    EXPECT_EQ(AdsManager::GetInfoLastActiveAd(AdKind::Interstitial), "KidsNet(cr-7)");
    EXPECT_EQ(AdsManager::GetInfoLastActiveAd(AdKind::Rewarded), "");
    EXPECT_EQ(collected, 1);
    // The hook is static and refers to the local counter, so it has to be cleared before this
    // function returns.
    KIV::ADS::AdsManagerHooks::revenueLevelAnalyticsCollect = nullptr;
}

TEST_F(AdsManagerTest, EnabledTypesAndMuteReachTheSdk) {
    sdk::MediationSettings::SetMutedAdSounds(false);
    AdsInterop::SetMuteSounds(true);  // before the manager: not pushed
    CreateReady();
    EXPECT_FALSE(sdk::MediationSettings::isMutedAdSounds());
    // The flag is already true from before creation, so it goes through false first to make the
    // next call a real change.
    AdsInterop::SetMuteSounds(false);
    AdsInterop::SetMuteSounds(true);
    EXPECT_TRUE(sdk::MediationSettings::isMutedAdSounds());
    EXPECT_TRUE(world->log().Contains("Call Mute Sounds Changed to True"));

    std::vector<bool> enabled;
    AdsManager::OnAdsEnabled += KIV::Handler<void(bool)>(this, [&enabled](bool v) { enabled.push_back(v); });
    AdsInterop::SetEnabledAds(AdTypeFlags::Small | AdTypeFlags::Rewarded);
    auto m = AdsManager::current();
    EXPECT_TRUE(m->IsEnabledAd(sdk::AdType::Banner));
    EXPECT_FALSE(m->IsEnabledAd(sdk::AdType::Interstitial));
    EXPECT_TRUE(AdsManager::IsAdsProcessing(AdKind::Rewarded));
    EXPECT_TRUE(world->log().Contains("Call Enabled Ads Changed to Small, Rewarded"));
    AdsInterop::SetEnabledAds(AdTypeFlags::None);
    EXPECT_TRUE(world->log().Contains("Call Enabled Ads Changed to None"));
    // One report per change of the enabled set: Small with Rewarded gives true, None gives false.
    // The value tells whether anything is enabled, not which format changed.
    EXPECT_EQ(enabled, (std::vector<bool>{true, false}));

    // All the flags asked for must be enabled, not just one. Asking for None therefore holds even
    // with everything off, while Small with Rewarded fails below when only Small is on.
    EXPECT_TRUE(AdsManager::IsAdsEnabled(AdTypeFlags::None));
    AdsInterop::SetEnabledAds(AdTypeFlags::Small);
    EXPECT_FALSE(AdsManager::IsAdsEnabled(AdTypeFlags::Small | AdTypeFlags::Rewarded));
    EXPECT_TRUE(AdsManager::IsAdsEnabled(AdTypeFlags::Small));
}

TEST_F(AdsManagerTest, CreationConfiguresTheSdk) {
    struct Case {
        sdk::ConsentStatus consent;
        const char* tracking;
    };
    for (Case c : {Case{sdk::ConsentStatus::Undefined, "1"}, Case{sdk::ConsentStatus::Accepted, "1"},
                   Case{sdk::ConsentStatus::Denied, "0"}}) {
        SCOPED_TRACE(sdk::ConsentStatusName(c.consent));
        Fresh();
        // Set before creation because the tracking value is passed to the SDK at that point. Only
        // an explicit denial gives "0"; an undefined consent counts like an accepted one.
        sdk::MediationSettings::SetUserConsent(c.consent);
        std::vector<std::string> inits;
        AdsManager::onManagerInitialized +=
            AdsManager::InitListener(this, [&inits](const sdk::InitialConfiguration& i) { inits.push_back(i.managerId); });
        CreateReady();
        auto m = AdsManager::current();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->extras().at(sdk::MediationSdk::kExtraDataProcessing), "LDU");
        EXPECT_EQ(m->extras().at(sdk::MediationSdk::kExtraAdvertiserTracking), c.tracking);
        EXPECT_EQ(m->managerID(), sdk::MediationSdk::preset().managerIds.at(0)) << "the id is the SDK's setting";
        EXPECT_TRUE(m->appReturnAdsEnabled());
        EXPECT_TRUE(sdk::MediationSettings::executeEventsOnMainThread());
        // The listener was added before there was a manager, so it had to be kept and handed over
        // at creation, and it must run once only.
        EXPECT_EQ(inits.size(), 1u);
        EXPECT_EQ(AdsManager::GetAdSize(), 1);
        EXPECT_EQ(AdsManager::GetAdPos(), BannerPosition::BottomCenter);
        // A listener added now goes straight to the SDK.
        AdsManager::onManagerInitialized +=
            AdsManager::InitListener([&inits](const sdk::InitialConfiguration&) { inits.push_back("late"); });
        world->StepSeconds(0.3);
        // Two in total means the late listener ran once and the early one was not called a second
        // time.
        EXPECT_EQ(inits.size(), 2u);
    }
}

TEST_F(AdsManagerTest, FailedCreationLeavesNoManager) {
    struct Case {
        const char* failure;
        engine::LogType type;
        const char* text;
    };
    for (Case c : {Case{"not_supported", engine::LogType::Error, ""},
                   Case{"error", engine::LogType::Exception, "Initialization"}}) {
        SCOPED_TRACE(c.failure);
        Fresh();
        outside::Settings::Patch("ads", {{"init_failure", c.failure}});
        // The checks follow without a step, so the failure has to be handled inside this call.
        // Afterwards the manager behaves as if it had not been created: shows are refused and the
        // banner size is zero.
        AdsManager::CreateManager();
        EXPECT_FALSE(AdsManager::current());
        EXPECT_GE(world->log().Count(c.type), 1u);
        EXPECT_TRUE(world->log().Contains(c.text, c.type));
        EXPECT_FALSE(AdsManager::ShowRewardedVideoAd());
        EXPECT_EQ(AdsManager::GetBannerSizeInPX(), engine::Vector2(0, 0));
    }
}

TEST_F(AdsManagerTest, AwakeCreatesTheManagerFiveSecondsLaterOrAtOnceInTheEditor) {
    struct Case {
        engine::RuntimePlatform platform;
        bool guard;
        // Only below zero, zero and above zero are told apart. The five seconds themselves are
        // pinned by the fixed steps of 4.8 s and 0.3 s further down, which must change along with
        // the delay.
        double createdBy;  // seconds, <0: never
    };
    for (Case c : {Case{engine::RuntimePlatform::Android, true, 5.0}, Case{engine::RuntimePlatform::LinuxEditor, true, 0},
                   Case{engine::RuntimePlatform::Android, false, -1}}) {
        Fresh();
        engine::Application::SetPlatform(c.platform);
        KIV::AwakeStatic::enabled = c.guard;
        try {
            AdsManager::AwakeManager();
        } catch (const KIV::AwakeStatic::SkipAwakeStatic&) {
        }
        // The guard is static, so it is switched back on before the checks and does not leak into
        // the next row or test.
        KIV::AwakeStatic::enabled = true;
        if (c.createdBy < 0) {
            world->StepSeconds(6);
            EXPECT_FALSE(AdsManager::current());
        } else if (c.createdBy == 0) {
            EXPECT_TRUE(AdsManager::current());
        } else {
            world->StepSeconds(4.8);
            EXPECT_FALSE(AdsManager::current());
            world->StepSeconds(0.3);
            EXPECT_TRUE(AdsManager::current());
        }
    }
}

// Goes through the bridge with no manager created. The forced position still lands in the life
// cycle, which exists on its own, while the interstitial is refused with the same log line and
// delayed close as a direct call.
TEST_F(AdsManagerTest, TheLowerLayersReachTheManagerThroughTheBridge) {
    EXPECT_TRUE(KIV::ADS::AdsBridge::installed());
    KIV::ADS::AdsBridge::SetBannerPosition(BannerPosition::BottomLeft);
    EXPECT_EQ(AdsManager::smallBannerLifecycle()->positionByAPIValue(), BannerPosition::BottomLeft);
    EXPECT_TRUE(world->log().Contains("Force change banner position to BottomLeft until end of scene"));
    KIV::ADS::AdsBridge::ShowInterstitial();
    EXPECT_TRUE(world->log().Contains("Show Interstitial failed: Ads Manager bridge not created"));
    world->Step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"InterstitialClosed", "Fullscreen:false"}));
}

}  // namespace
