/*
 * Runs the game's advertising on top of the mediation SDK. CreateManager builds the SDK manager,
 * keeps it and the banner view in one shared state, and connects the SDK's callbacks. A fullscreen
 * request passes through ShowInternal, which sets the visible flag in AdsInterop and raises the
 * shown event; the matching callback later clears the flag and raises the closed event. A request
 * refused by the plain show methods gets its closed event through NextFrameCall instead. Banner
 * commands go to the current life cycle, which is created on demand. Reset has to disconnect the
 * callbacks before it replaces the state.
 */
#include "services/ads/AdsManager.h"

#include <exception>

#include "core/AdsBridge.h"
#include "core/AdsInterop.h"
#include "core/AwakeStatic.h"
#include "core/CatchedException.h"
#include "core/DelayedCallHandler.h"
#include "core/KIVDebugExtensions.h"
#include "core/NextFrameCall.h"
#include "core/StartupRegistry.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "services/ads/AdsManagerHooks.h"
#include "services/ads/BaseBannerLifecycle.h"

namespace KIV::ADS {

namespace sdk = outside::ads;
using Core::AdsInterop;

namespace {

// The cast goes by number alone, so AdKind and the SDK's AdType must keep the same values:
// Rewarded, 2 here, becomes whatever AdType numbers 2. A kind added to one enum has to get the
// same number in the other.
sdk::AdType ToSdk(AdKind kind) { return static_cast<sdk::AdType>(static_cast<int>(kind)); }
AdKind FromSdk(sdk::AdType type) { return static_cast<AdKind>(static_cast<int>(type)); }

// The flag names of a mask: its own name when it has one, else the names of its set bits.
std::string FlagNames(AdTypeFlags mask) {
    if (Enum::IsDefined(mask)) return Enum::Name(mask);
    std::string out;
    for (AdTypeFlags f : Enum::Values<AdTypeFlags>()) {
        auto bits = static_cast<std::int32_t>(f);
        // A power of two has one set bit, so clearing its lowest bit leaves 0: 4 & 3 is 0 and
        // stays, while 6 & 5 is 4 and is skipped. Without this test a named combination inside the
        // mask would be listed next to its own parts.
        if (bits == 0 || (bits & (bits - 1)) != 0) continue;  // single bits only
        if ((mask & f) == f) out += (out.empty() ? "" : ", ") + Enum::Name(f);
    }
    return out;
}

}  // namespace

// The state is built on first use, so a call that comes while other static objects are still being
// set up finds it ready. Reset assigns to this same object, so references to it stay valid while
// their contents change.
AdsManager::StateData& AdsManager::State() {
    static StateData state;
    return state;
}

void AdsManager::EnsureLifecycle() {
    // The default life cycle comes up with the facade's state; the game's replaces it at start.
    if (!State().bannerLifecycle) SmallBannerAdLifecycle::CreateDefault();
}

// --- Start-up

void AdsManager::AwakeManager() {
    AwakeStatic::Done();
    KIVDebugExtensions::SetEnabled(KIVDebug::ADS, sdk::MediationSettings::debugMode());
    EnsureLifecycle();
    if (engine::Application::isEditor()) {
        CreateManager();
    } else {
        // Scaled time follows the game's time scale: at 0.5 the 5 seconds last 10 real ones, and
        // at 0 they do not pass. Until CreateManager has run, show requests find no manager.
        DelayedCallHandler::DelayedCallScaled(Action(&AdsManager::CreateManager), 5.0f, true);
    }
}

void AdsManager::CreateManager() {
    auto& s = State();
    EnsureLifecycle();
    sdk::MediationSettings::RestartInterstitialInterval();
    sdk::MediationSettings::SetExecuteEventsOnMainThread(true);
    sdk::MediationSettings::SetAllowInterstitialAdsWhenVideoCostAreLower(true);

    sdk::ManagerBuilder builder = sdk::MediationSdk::BuildManager();
    // 0 stands for a size not chosen yet. The builder's size has to be read before the next line
    // overwrites it with None; if it is 0 as well, Banner is used. GetAdView receives the result
    // below.
    if (s.bannerSize == 0) s.bannerSize = static_cast<int>(builder.bannerSize());
    builder.SetBannerSize(sdk::AdSize::None);
    if (s.bannerSize == 0) s.bannerSize = static_cast<int>(sdk::AdSize::Banner);

    const auto allowed = static_cast<AdTypeFlags>(static_cast<int>(sdk::MediationSdk::preset().defaultAllowedFormats));
    const AdTypeFlags enabled = AdsInterop::InitAndGetAd(allowed, AdTypeFlags::None);
    // Masking with allowed keeps the builder within the preset's formats: with Small and
    // Interstitial allowed and Interstitial and Rewarded enabled, only Interstitial is passed on.
    // The casts need AdTypeFlags and the SDK's flags to use the same bits.
    const auto formats = static_cast<sdk::AdFlags>(static_cast<int>(enabled & allowed));

    try {
        builder.WithEnabledAdTypes({formats});
        builder.WithMediationExtras(sdk::MediationSdk::kExtraDataProcessing, "LDU");
        // Denied alone sends "0"; any other consent status sends "1".
        builder.WithMediationExtras(
            sdk::MediationSdk::kExtraAdvertiserTracking,
            sdk::MediationSettings::userConsent() == sdk::ConsentStatus::Denied ? "0" : "1");
        // Each closure holds its own copy of the listener, because the pending list is cleared
        // below while the SDK may still have to call back.
        for (const InitListener& l : s.pendingInitListeners)
            builder.WithCompletionListener([l](const sdk::InitialConfiguration& c) { l(c); });
        s.current = builder.Initialize();
    } catch (const sdk::NotSupportedError& e) {
        // Both handlers return before the pending list is cleared, so another CreateManager call
        // can hand the same listeners over again.
        Error(KIVDebug::ADS, e.what());
        return;
    } catch (...) {
        CatchedException::LogCurrent("Initialization");
        return;
    }
    if (!s.current) return;
    s.pendingInitListeners.clear();

    // Reset removes these two handlers by building equal ones from the same function pointers, so
    // both places must name the same functions.
    AdsInterop::OnEnabledAdsChanged += Handler<void(AdTypeFlags)>(&AdsManager::CallEnabledAdsChanged);
    AdsInterop::OnMuteSoundsChanged += Handler<void(bool)>(&AdsManager::CallMuteSoundsChanged);

    // SubscribeSdk reads the view from the state, so it has to be stored first. With a null view
    // only the manager's events are connected.
    s.bannerView = s.current->GetAdView(static_cast<sdk::AdSize>(s.bannerSize));
    SubscribeSdk();
    s.current->SetAppReturnAdsEnabled(true);

    // An empty std::function throws when called, so each hook is tested first and one that was not
    // installed is passed over.
    if (AdsManagerHooks::revenueLevelAnalyticsInit) AdsManagerHooks::revenueLevelAnalyticsInit();
    if (enabled != AdTypeFlags::None && !s.current->isTestAdMode() && AdsManagerHooks::lastPageAdInit)
        AdsManagerHooks::lastPageAdInit();

    // Comes last, so that the life cycle finds the manager, the view and the callbacks in place.
    if (s.bannerLifecycle) s.bannerLifecycle->RestoreImpression();
}

void AdsManager::SubscribeSdk() {
    auto& s = State();
    auto m = s.current;
    auto v = s.bannerView;
    auto& u = s.sdkUnsubscribers;
    // The unsubscribers hold weak pointers, so they do not keep the manager or the view alive; if
    // one is already gone, there is nothing left to disconnect. The manager itself is used
    // unchecked below and must be set before this method is called.
    std::weak_ptr<sdk::MediationManager> wm = m;
    std::weak_ptr<sdk::AdView> wv = v;
    if (v) {
        int a = v->OnImpression.Add(&AdsManager::CallbackBannerImpression);
        int b = v->OnFailed.Add(&AdsManager::CallbackBannerFail);
        u.push_back([wv, a, b] {
            if (auto view = wv.lock()) view->OnImpression.Remove(a), view->OnFailed.Remove(b);
        });
    }
    // The positions tie each subscription to its Remove call below: ids[3], for example, belongs
    // to OnInterstitialAdClosed. An event added in the middle shifts the later ones, so the array
    // size and both lists must change together.
    int ids[7] = {
        m->OnInterstitialAdOpening.Add(&AdsManager::CallbackSaveImpression),
        m->OnRewardedAdOpening.Add(&AdsManager::CallbackSaveImpression),
        m->OnInterstitialAdFailedToShow.Add(&AdsManager::CallbackInterstitialFail),
        m->OnInterstitialAdClosed.Add(&AdsManager::CallbackInterstitialClosed),
        m->OnRewardedAdFailedToShow.Add(&AdsManager::CallbackRewardFail),
        m->OnRewardedAdCompleted.Add(&AdsManager::CallbackRewardCompleted),
        m->OnRewardedAdClosed.Add(&AdsManager::CallbackRewardClosed),
    };
    u.push_back([wm, ids] {
        auto mm = wm.lock();
        if (!mm) return;
        mm->OnInterstitialAdOpening.Remove(ids[0]);
        mm->OnRewardedAdOpening.Remove(ids[1]);
        mm->OnInterstitialAdFailedToShow.Remove(ids[2]);
        mm->OnInterstitialAdClosed.Remove(ids[3]);
        mm->OnRewardedAdFailedToShow.Remove(ids[4]);
        mm->OnRewardedAdCompleted.Remove(ids[5]);
        mm->OnRewardedAdClosed.Remove(ids[6]);
    });
}

void AdsManager::UnsubscribeSdk() {
    // The list is taken out of the state before it runs, so a second call finds nothing to remove
    // twice.
    auto list = std::move(State().sdkUnsubscribers);
    State().sdkUnsubscribers.clear();
    for (auto& f : list) f();
}

// --- Events

void AdsManager::AddManagerInitialized(InitListener listener) {
    // Before the manager exists a listener waits in the list, and an equal one is not queued
    // twice. Afterwards a fresh builder carries just this listener to the SDK, its result is
    // dropped and current stays as it is; equal listeners are not filtered on this path.
    auto& s = State();
    if (!s.current) {
        for (const auto& l : s.pendingInitListeners)
            if (l == listener) return;
        s.pendingInitListeners.push_back(std::move(listener));
        return;
    }
    try {
        sdk::MediationSdk::BuildManager()
            .WithCompletionListener([listener](const sdk::InitialConfiguration& c) { listener(c); })
            .Initialize();
    } catch (...) {
        CatchedException::LogCurrent("Initialization");
    }
}

void AdsManager::RemoveManagerInitialized(const InitListener& listener) {
    auto& p = State().pendingInitListeners;
    for (auto it = p.begin(); it != p.end(); ++it) {
        if (*it == listener) {
            p.erase(it);
            return;
        }
    }
}

// These handlers are kept by AdsInterop and not in StateData, so replacing the state in Reset does
// not drop them.
void AdsManager::AddEnabledAdsChanged(Handler<void(AdTypeFlags)> h) { AdsInterop::OnEnabledAdsChanged += std::move(h); }

void AdsManager::RemoveEnabledAdsChanged(const Handler<void(AdTypeFlags)>& h) {
    AdsInterop::OnEnabledAdsChanged -= h;
}

// --- Queries

bool AdsManager::IsAdsEnabled() { return AdsInterop::AllowAdditionalAd(); }

// Every requested bit must be on: with 3 enabled, a request for 6 leaves 2 after the mask and
// fails, although one of its two bits is on. A request for None is true.
bool AdsManager::IsAdsEnabled(AdTypeFlags types) { return (AdsInterop::enabledAds() & types) == types; }

bool AdsManager::IsAdsProcessing(AdKind kind) {
    auto m = State().current;
    return m && m->IsEnabledAd(ToSdk(kind));
}

bool AdsManager::IsAdReady(AdKind kind) {
    // The banner's readiness comes from its view and not from the manager. Both are null until
    // CreateManager has succeeded, which reads as not ready.
    if (kind == AdKind::Banner) {
        auto v = State().bannerView;
        return v && v->isReady();
    }
    auto m = State().current;
    return m && m->IsReadyAd(ToSdk(kind));
}

// AdsInterop keeps one flag for both fullscreen kinds, so this is also true while a rewarded ad is
// up.
bool AdsManager::IsDisplayedInterstitial() { return AdsInterop::isFullscreenAdVisible(); }

bool AdsManager::IsDisplayedRewardedVideo() { return AdsInterop::isFullscreenAdVisible(); }

std::string AdsManager::GetInfoLastActiveAd(AdKind kind) {
    // CallbackSaveImpression writes under the same key, such as LastActiveNetworkBanner for
    // AdKind::Banner, so renaming an enum value would lose sight of the stored entry.
    return engine::PlayerPrefs::GetString(std::string(lastNetworkPrefs) + Enum::Name(kind), "");
}

std::shared_ptr<BaseBannerLifecycle> AdsManager::smallBannerLifecycle() {
    // The banner commands dereference the result without a check, so CreateDefault must leave a
    // life cycle in the state.
    EnsureLifecycle();
    return State().bannerLifecycle;
}

bool AdsManager::GetBannerVisible() {
    auto l = smallBannerLifecycle();
    return l && l->IsVisible();
}

int AdsManager::GetAdSize() {
    auto v = State().bannerView;
    return v ? static_cast<int>(v->size()) : static_cast<int>(sdk::AdSize::Banner);
}

BannerPosition AdsManager::GetAdPos() {
    auto v = State().bannerView;
    return v ? static_cast<BannerPosition>(static_cast<int>(v->position())) : BannerPosition::BottomCenter;
}

engine::Vector2 AdsManager::GetBannerSizeInPX() {
    auto& s = State();
    if (!s.current || !s.bannerView) return {0, 0};
    engine::Rect r = s.bannerView->rectInPixels();
    return {r.width, r.height};
}

// --- Banner commands

void AdsManager::HideSmallBanner() { smallBannerLifecycle()->Hide(); }

void AdsManager::ShowSmallBanner() { smallBannerLifecycle()->Show(); }

void AdsManager::ShowSmallBanner(BannerPosition position) {
    // The position goes first, so that the life cycle already knows it when it is told to show.
    SetBannerPosition(position);
    ShowSmallBanner();
}

void AdsManager::SetBannerPosition(BannerPosition position) { smallBannerLifecycle()->SetPositionInternal(position); }

void AdsManager::RefreshSmallBannerForCurrentScene() { smallBannerLifecycle()->RefreshForCurrentScene(); }

void AdsManager::RefreshSmallBanner(BannerPosition position, int /*size*/) { SetBannerPosition(position); }

void AdsManager::SetBannerLifecycle(std::shared_ptr<BaseBannerLifecycle> lifecycle) {
    // The state lets go of its old life cycle here; BannerLifecycleLinks may still hold that one
    // while it is a fade receiver. After a null argument the next smallBannerLifecycle call
    // creates the default again.
    State().bannerLifecycle = std::move(lifecycle);
}

void AdsManager::SetBannerActiveInternal(bool active) {
    auto v = State().bannerView;
    // A request to show without a view falls through and is reported as hidden, because nothing
    // can appear. In both directions the event comes before the view is switched.
    if (active && v) {
        State().bannerShownEvent.Invoke();
        v->SetActive(true);
        return;
    }
    State().bannerHiddenEvent.Invoke();
    if (v) v->SetActive(false);
}

// --- Fullscreen commands

bool AdsManager::ShowInternal(AdKind kind, const std::shared_ptr<sdk::MediationManager>& manager) {
    // A result of true means that a fullscreen ad is up or was just requested, not that this call
    // started one. A result of false means that no ad was started, and callers use it to queue a
    // closed report; answering false for an ad already visible would make them report a close that
    // has not happened.
    if (kind != AdKind::Interstitial && kind != AdKind::Rewarded) return false;
    const std::string name = Enum::Name(kind);
    if (AdsInterop::isFullscreenAdVisible()) {
        Error(KIVDebug::ADS, "Show " + name + " failed: Fullscreen Ad already visible");
        return true;
    }
    if (!manager) {
        Error(KIVDebug::ADS, "Show " + name + " failed: Ads Manager bridge not created");
        return false;
    }
    if (manager->IsReadyAd(ToSdk(kind))) {
        // The flag and the shown event come before ShowAd: if the SDK reports a failure from
        // inside that call, the fail callback clears the flag, and setting it afterwards would
        // leave it on with no ad to clear it.
        AdsInterop::SetIsFullscreenAdVisible(true);
        if (kind == AdKind::Rewarded)
            State().rewardedShowEvent.Invoke();
        else
            State().interstitialShowEvent.Invoke();
        Log(KIVDebug::ADS, "Call Show " + name);
        manager->ShowAd(ToSdk(kind));
        return true;
    }
    Log(KIVDebug::ADS, "Show " + name + " failed. Ad not ready.");
    return false;
}

void AdsManager::ShowInterstitial() {
    // The closed report waits one frame, so the caller has returned from its request before the
    // listeners run. Such a close has no shown event before it.
    if (!ShowInternal(AdKind::Interstitial, State().current))
        NextFrameCall::Add(Action(&AdsManager::RefusedInterstitialClosed));
}

bool AdsManager::ShowInterstitial(bool /*ignoreDelay*/) {
    bool shown = ShowInternal(AdKind::Interstitial, State().current);
    if (!shown) NextFrameCall::Add(Action(&AdsManager::RefusedInterstitialClosed));
    return shown;
}

bool AdsManager::ShowRewardedVideoAd() {
    bool shown = ShowInternal(AdKind::Rewarded, State().current);
    if (!shown) NextFrameCall::Add(Action(&AdsManager::RefusedRewardClosed));
    return shown;
}

bool AdsManager::ShowRewardedVideoAd(bool /*ignoreDelay*/) { return ShowRewardedVideoAd(); }

bool AdsManager::TryShowRewardedVideoAd(Action successful, Action fail, bool /*successOnDisabled*/,
                                        bool /*not_used*/) {
    // With a fullscreen ad up, both callbacks join the one-time lists and the answer is true.
    // After a refusal only fail is stored, since no reward can follow, and RefusedRewardClosed
    // runs it in the next frame. After a start both are stored and wait for the SDK's callbacks.
    // Empty callbacks are skipped.
    auto& s = State();
    if (AdsInterop::isFullscreenAdVisible()) {
        Warning(KIVDebug::ADS, "Rewarded video ad already displayed, subscribed to current shown.");
        if (successful) s.rewardedSuccessfulOnceEvent += successful;
        if (fail) s.rewardedFailOnceEvent += fail;
        return true;
    }
    if (!ShowInternal(AdKind::Rewarded, s.current)) {
        if (fail) s.rewardedFailOnceEvent += fail;
        NextFrameCall::Add(Action(&AdsManager::RefusedRewardClosed));
        return false;
    }
    if (successful) s.rewardedSuccessfulOnceEvent += successful;
    if (fail) s.rewardedFailOnceEvent += fail;
    return true;
}

bool AdsManager::ShowRewardedAd(Action success, Action fail) {
    return TryShowRewardedVideoAd(std::move(success), std::move(fail), false, false);
}

bool AdsManager::ShowRewardedElseInterAd(Action successful, Action fail, bool /*successOnDisabled*/) {
    return TryShowRewardedVideoAd(std::move(successful), std::move(fail), false, false);
}

bool AdsManager::Show(AdKind kind) {
    if (kind == AdKind::Banner) {
        ShowSmallBanner();
        return true;
    }
    // Unlike ShowInterstitial and ShowRewardedVideoAd, a refusal here queues no closed report; the
    // returned false is the only answer.
    return ShowInternal(kind, State().current);
}

void AdsManager::ResetLastInterstitialTime() { sdk::MediationSettings::RestartInterstitialInterval(); }

// --- SDK callbacks

void AdsManager::CallbackInterstitialClosed() {
    Log(KIVDebug::ADS, "Callback Interstitial Ad Closed");
    State().interstitialClosedEvent.Invoke();
    AdsInterop::SetIsFullscreenAdVisible(false);
}

// A refused request reports its close one frame later. Refusals happen only while no fullscreen ad is
// up, so a flag that is set by then belongs to an ad that started in between: leave it to that ad.
void AdsManager::RefusedInterstitialClosed() {
    if (!AdsInterop::isFullscreenAdVisible()) {
        CallbackInterstitialClosed();
        return;
    }
    Log(KIVDebug::ADS, "Callback Interstitial Ad Closed");
    State().interstitialClosedEvent.Invoke();
}

void AdsManager::CallbackInterstitialFail(const std::string& error) {
    Warning(KIVDebug::ADS, "Interstitial Ad Failed to Show: " + error);
    // The flag is cleared before the event, so a listener can start another ad at once. A failed
    // show counts as closed, so code that waits for the close goes on.
    AdsInterop::SetIsFullscreenAdVisible(false);
    State().interstitialClosedEvent.Invoke();
}

void AdsManager::CallbackRewardCompleted() {
    auto& s = State();
    Log(KIVDebug::ADS, "Callback Rewarded Ad Completed");
    s.rewardedSuccessfulOnceEvent.InvokeAndClear();
    // Drops the fail callbacks, so that RewardClosed finds none left when the close follows, and a
    // rewarded request does not also fail. If the ad closes without completion, they are still
    // there and run then.
    s.rewardedFailOnceEvent.Clear();
    s.rewardedCompletedEvent.Invoke();
}

void AdsManager::CallbackRewardFail(const std::string& error) {
    auto& s = State();
    Warning(KIVDebug::ADS, "Rewarded Ad Failed to Show: " + error);
    AdsInterop::SetIsFullscreenAdVisible(false);
    // The mirror of CallbackRewardCompleted: fail runs and the success callbacks are dropped, so
    // none of them is left over for a later ad.
    s.rewardedFailOnceEvent.InvokeAndClear();
    s.rewardedSuccessfulOnceEvent.Clear();
    s.rewardedClosedEvent.Invoke();
}

void AdsManager::RewardClosed(bool refused) {
    auto& s = State();
    Log(KIVDebug::ADS, "Callback Rewarded Ad Closed");
    // A refused request comes through here too, so it also starts the SDK's interstitial interval
    // anew.
    sdk::MediationSettings::RestartInterstitialInterval();
    s.rewardedFailOnceEvent.InvokeAndClear();
    s.rewardedSuccessfulOnceEvent.Clear();
    s.rewardedClosedEvent.Invoke();
    if (refused && AdsInterop::isFullscreenAdVisible()) return;  // see RefusedInterstitialClosed
    AdsInterop::SetIsFullscreenAdVisible(false);
}

void AdsManager::CallbackRewardClosed() { RewardClosed(false); }

void AdsManager::RefusedRewardClosed() { RewardClosed(true); }

void AdsManager::CallbackBannerImpression(sdk::AdView& /*view*/, const sdk::AdMetaData& data) {
    Log(KIVDebug::ADS, "Callback Banner Ad Shown");
    CallbackSaveImpression(data);
}

void AdsManager::CallbackBannerFail(sdk::AdView& /*view*/, sdk::AdError error) {
    Log(KIVDebug::ADS, std::string("Callback Banner Ad Failed to Show with error: ") + sdk::AdErrorName(error));
}

void AdsManager::CallbackSaveImpression(const sdk::AdMetaData& data) {
    std::string key = std::string(lastNetworkPrefs) + Enum::Name(FromSdk(data.type));
    std::string value = data.network;
    // A network X with creative 12 is stored as X(12); without a creative id the name stands
    // alone. Each impression overwrites the last one of its kind.
    if (!data.creativeId.empty()) value += "(" + data.creativeId + ")";
    engine::PlayerPrefs::SetString(key, value);
    if (AdsManagerHooks::revenueLevelAnalyticsCollect) AdsManagerHooks::revenueLevelAnalyticsCollect(data);
}

void AdsManager::CallEnabledAdsChanged(AdTypeFlags mask) {
    Log(KIVDebug::ADS, "Call Enabled Ads Changed to " + FlagNames(mask));
    if (auto m = State().current) {
        // The banner is switched by the Small flag alone. For a mask of Small and Rewarded the
        // three calls pass true, false, true.
        m->SetEnableAd(sdk::AdType::Banner, (mask & AdTypeFlags::Small) != AdTypeFlags::None);
        m->SetEnableAd(sdk::AdType::Interstitial, (mask & AdTypeFlags::Interstitial) != AdTypeFlags::None);
        m->SetEnableAd(sdk::AdType::Rewarded, (mask & AdTypeFlags::Rewarded) != AdTypeFlags::None);
    }
    // Raised on every mask change, even when this value is the same as before, so listeners must
    // cope with repeats.
    State().adsEnabledEvent.Invoke(AdsInterop::AllowAdditionalAd());
}

void AdsManager::CallMuteSoundsChanged(bool mute) {
    Log(KIVDebug::ADS, std::string("Call Mute Sounds Changed to ") + (mute ? "True" : "False"));
    sdk::MediationSettings::SetMutedAdSounds(mute);
}

void AdsManager::Reset() {
    UnsubscribeSdk();
    AdsInterop::OnEnabledAdsChanged -= Handler<void(AdTypeFlags)>(&AdsManager::CallEnabledAdsChanged);
    AdsInterop::OnMuteSoundsChanged -= Handler<void(bool)>(&AdsManager::CallMuteSoundsChanged);
    // Releases the manager, the view, the life cycle and the listeners kept here; shared pointers
    // handed out earlier keep their objects alive.
    State() = StateData{};
}

// --- ManagerGoogle

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
bool ManagerGoogle::Show(AdKind kind, const std::string& /*network*/) { return AdsManager::Show(kind); }
bool ManagerGoogle::IsAdmobEnabled() { return AdsManager::IsAdsEnabled(); }
void ManagerGoogle::HideSmallBanner(int /*not_used_arg*/) { AdsManager::HideSmallBanner(); }
void ManagerGoogle::ShowSmallBanner(int /*not_used_arg*/, BannerPosition position) {
    AdsManager::ShowSmallBanner(position);
}
bool ManagerGoogle::ShowInterstitial(int /*not_used_arg*/, bool /*ignoreDelay*/) {
    // The argument only selects the overload that returns bool; its value has no effect.
    return AdsManager::ShowInterstitial(false);
}
void ManagerGoogle::ShowFullscreenBanner(int /*not_used_arg*/, bool /*ignoreDelay*/) { AdsManager::ShowInterstitial(); }
bool ManagerGoogle::ShowRewardedVideoAd(int /*not_used_arg*/, bool /*ignoreDelay*/) {
    return AdsManager::ShowRewardedVideoAd(false);
}
#pragma GCC diagnostic pop

namespace {

// The lower layers reach the facade through the core's bridge from the moment this library loads.
const bool g_bridgeInstalled = [] {
    // Runs while the library's static objects are being set up. It stores captureless functions
    // only, so the facade's state is not touched until one of them is called.
    AdsBridge::Functions f;
    f.isAdsEnabled = [] { return AdsManager::IsAdsEnabled(); };
    f.setBannerPosition = [](BannerPosition p) { AdsManager::SetBannerPosition(p); };
    f.showSmallBanner = [] { AdsManager::ShowSmallBanner(); };
    f.showSmallBannerAt = [](BannerPosition p) { AdsManager::ShowSmallBanner(p); };
    f.hideSmallBanner = [] { AdsManager::HideSmallBanner(); };
    f.refreshSmallBannerForCurrentScene = [] { AdsManager::RefreshSmallBannerForCurrentScene(); };
    f.showInterstitial = [] { AdsManager::ShowInterstitial(); };
    AdsBridge::Install(f);
    return true;
}();

}  // namespace

ENGINE_RESET_HOOK(AdsManager, &AdsManager::Reset);

}  // namespace KIV::ADS

KIV_RUNTIME_INITIALIZE(::KIV::RuntimeInitializeLoadType::AfterSceneLoad, KIV::ADS::AdsManager::AwakeManager);
