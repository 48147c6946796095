/*
 * Offers advertising through static methods that all work on one private state, so no object is
 * ever needed. Callers add handlers or read the queries, then ask for a banner or a fullscreen ad.
 * Banner requests go out to the life cycle and come back through SetBannerActiveInternal, which
 * switches the view. Fullscreen results come back through the public callbacks, which raise the
 * events and settle the one-time callbacks. An older set of signatures is kept in a derived class
 * that adds no state.
 */
#pragma once
// The static facade through which the game reaches advertising. It creates the SDK's mediation
// manager 5 s after start, owns the small banner's view and hands every banner decision to the
// current banner life cycle, shows interstitial and rewarded ads with at most one fullscreen ad on
// screen, turns the SDK's callbacks into its own events and one-time rewarded callbacks, records the
// network that served the last ad of each kind, and forwards the shared ad state to the SDK.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AdTypeFlags.h"
#include "core/BannerPosition.h"
#include "core/SafeEvent.h"
#include "engine/object/Math.h"
#include "outside/ads/MediationSdk.h"
#include "services/ads/AdKind.h"

namespace KIV::ADS {

// A shared_ptr can be declared for an incomplete type, so this name is enough here. Code that
// calls methods of the life cycle must include BaseBannerLifecycle.h.
class BaseBannerLifecycle;

// The manager and the banner view stay null until CreateManager succeeds. Until then the readiness
// queries answer false and the size and position queries fall back to fixed defaults, so callers
// may ask at any time on the main thread.
class AdsManager {
  public:
    using InitListener = Handler<void(const outside::ads::InitialConfiguration&)>;

    static constexpr const char* lastNetworkPrefs = "LastActiveNetwork";

    // --- Start-up
    // Guarded start-up method: sets the ADS channel after the SDK's debug mode and creates the
    // manager 5 s later in scaled time (at once in the editor).
    static void AwakeManager();
    // Leaves current unset when the SDK throws or returns no manager, and reports nothing to the
    // caller; look at current() to see whether it worked.
    static void CreateManager();

    // --- Events
    static void AddManagerInitialized(InitListener listener);
    // Reaches only listeners that still wait for the manager. Once CreateManager has handed them
    // to the SDK the list is empty, and a removal does nothing.
    static void RemoveManagerInitialized(const InitListener& listener);
    // The handler receives whether an additional ad is allowed, not the mask of enabled kinds;
    // OnEnabledAdsChanged carries the mask.
    static void AddAdsEnabled(Handler<void(bool)> h) { State().adsEnabledEvent += std::move(h); }
    static void RemoveAdsEnabled(const Handler<void(bool)>& h) { State().adsEnabledEvent -= h; }
    static void AddEnabledAdsChanged(Handler<void(AdTypeFlags)> h);
    static void RemoveEnabledAdsChanged(const Handler<void(AdTypeFlags)>& h);
    // Raised just before the view is switched on, and only if there is a view.
    static void AddBannerShown(Action h) { State().bannerShownEvent += std::move(h); }
    static void RemoveBannerShown(const Action& h) { State().bannerShownEvent -= h; }
    static void AddBannerHidden(Action h) { State().bannerHiddenEvent += std::move(h); }
    static void RemoveBannerHidden(const Action& h) { State().bannerHiddenEvent -= h; }
    // Raised when the SDK is about to be asked for the ad, so it does not prove that the ad
    // opened; a failed show is followed by the closed event.
    static void AddInterstitialShown(Action h) { State().interstitialShowEvent += std::move(h); }
    static void RemoveInterstitialShown(const Action& h) { State().interstitialShowEvent -= h; }
    // Also raised after a failed show and, one frame later, after a refused ShowInterstitial. Code
    // that counts shown against closed must allow for a close without a shown event.
    static void AddInterstitialClosed(Action h) { State().interstitialClosedEvent += std::move(h); }
    static void RemoveInterstitialClosed(const Action& h) { State().interstitialClosedEvent -= h; }
    static void AddRewardedShown(Action h) { State().rewardedShowEvent += std::move(h); }
    static void RemoveRewardedShown(const Action& h) { State().rewardedShowEvent -= h; }
    static void AddRewardedComplete(Action h) { State().rewardedCompletedEvent += std::move(h); }
    static void RemoveRewardedComplete(const Action& h) { State().rewardedCompletedEvent -= h; }
    // Raised with or without a reward. To tell the two apart, listen to OnRewardedComplete or pass
    // callbacks to TryShowRewardedVideoAd.
    static void AddRewardedClosed(Action h) { State().rewardedClosedEvent += std::move(h); }
    static void RemoveRewardedClosed(const Action& h) { State().rewardedClosedEvent -= h; }

    // Each accessor joins an add and a remove function under one event name. It holds no handlers
    // itself, which is why it can be a constant.
    static constexpr EventAccessor<void(const outside::ads::InitialConfiguration&)> onManagerInitialized{
        &AddManagerInitialized, &RemoveManagerInitialized};
    static constexpr EventAccessor<void(bool)> OnAdsEnabled{&AddAdsEnabled, &RemoveAdsEnabled};
    static constexpr EventAccessor<void(AdTypeFlags)> OnEnabledAdsChanged{&AddEnabledAdsChanged,
                                                                          &RemoveEnabledAdsChanged};
    static constexpr EventAccessor<void()> OnBannerShown{&AddBannerShown, &RemoveBannerShown};
    static constexpr EventAccessor<void()> OnBannerHidden{&AddBannerHidden, &RemoveBannerHidden};
    static constexpr EventAccessor<void()> OnInterstitialShown{&AddInterstitialShown,
                                                               &RemoveInterstitialShown};
    static constexpr EventAccessor<void()> OnInterstitialClosed{&AddInterstitialClosed,
                                                                &RemoveInterstitialClosed};
    static constexpr EventAccessor<void()> OnRewardedShown{&AddRewardedShown, &RemoveRewardedShown};
    static constexpr EventAccessor<void()> OnRewardedComplete{&AddRewardedComplete, &RemoveRewardedComplete};
    static constexpr EventAccessor<void()> OnRewardedClosed{&AddRewardedClosed, &RemoveRewardedClosed};

    // --- Queries
    static bool IsAdsEnabled();
    static bool IsAdsEnabled(AdTypeFlags types);
    static bool IsAdsProcessing(AdKind kind);
    static bool IsAdReady(AdKind kind);
    static bool IsInterstitialReady() { return IsAdReady(AdKind::Interstitial); }
    static bool IsRewardedReady() { return IsAdReady(AdKind::Rewarded); }
    static bool IsDisplayedInterstitial();
    static bool IsDisplayedRewardedVideo();
    static std::string GetInfoLastActiveAd(AdKind kind);
    static std::shared_ptr<BaseBannerLifecycle> smallBannerLifecycle();
    static bool GetBannerVisible();
    static int GetAdSize();
    static BannerPosition GetAdPos();
    // Width and height are both 0 until the manager and the view exist.
    static engine::Vector2 GetBannerSizeInPX();

    static std::shared_ptr<outside::ads::MediationManager> current() { return State().current; }
    static std::shared_ptr<outside::ads::AdView> bannerView() { return State().bannerView; }

    // --- Banner commands (until the next fade-out of a scene transition)
    static void HideSmallBanner();
    static void ShowSmallBanner();
    static void ShowSmallBanner(BannerPosition position);
    static void SetBannerPosition(BannerPosition position);
    static void RefreshSmallBannerForCurrentScene();
    [[deprecated("Use AdsManager::SetBannerPosition; the size is ignored")]] static void RefreshSmallBanner(
        BannerPosition position, int size);

    // --- Fullscreen commands
    static void ShowInterstitial();
    [[deprecated("Use AdsManager::ShowInterstitial(); the flag is ignored")]] static bool ShowInterstitial(
        bool ignoreDelay);
    // Answers true when another fullscreen ad is already visible as well, so true does not promise
    // a new rewarded ad.
    static bool ShowRewardedVideoAd();
    [[deprecated("Use AdsManager::ShowRewardedVideoAd(); the flag is ignored")]] static bool
    ShowRewardedVideoAd(bool ignoreDelay);
    // Each callback is run at most once and then forgotten. They are settled as a pair: when one
    // side runs, the other is cleared. On a refusal fail runs in the next frame, after this method
    // has returned false.
    static bool TryShowRewardedVideoAd(Action successful, Action fail, bool successOnDisabled = false,
                                       bool not_used = false);
    static bool ShowRewardedAd(Action success, Action fail);
    [[deprecated("Use AdsManager::ShowRewardedAd; no interstitial is tried instead")]] static bool
    ShowRewardedElseInterAd(Action successful, Action fail, bool successOnDisabled);
    static bool Show(AdKind kind);
    // The manager is passed in and may be null, which is logged and refused. Whoever calls this
    // directly has to deal with a refusal, because the closed report is queued by the callers and
    // not here.
    static bool ShowInternal(AdKind kind, const std::shared_ptr<outside::ads::MediationManager>& manager);
    static void ResetLastInterstitialTime();
    // This and the two methods below give fixed answers, true and 0 seconds left, so older code
    // that waits for the delay goes straight on to its request.
    [[deprecated("The SDK's interstitial interval paces interstitials")]] static bool IsInterDelayPassed() {
        return true;
    }
    [[deprecated("The SDK's interstitial interval paces interstitials")]] static float GetInterDelayLeft() {
        return 0;
    }
    [[deprecated("The SDK's interstitial interval paces interstitials")]] static void SetInterDelayDone() {}

    // --- For the banner life cycles
    static void SetBannerActiveInternal(bool active);
    // The newest constructed life cycle takes the place of the current one.
    static void SetBannerLifecycle(std::shared_ptr<BaseBannerLifecycle> lifecycle);

    // --- SDK callbacks
    static void CallbackInterstitialClosed();
    static void CallbackInterstitialFail(const std::string& error);
    static void CallbackRewardCompleted();
    static void CallbackRewardFail(const std::string& error);
    static void CallbackRewardClosed();
    static void CallbackBannerImpression(outside::ads::AdView& view, const outside::ads::AdMetaData& data);
    static void CallbackBannerFail(outside::ads::AdView& view, outside::ads::AdError error);
    static void CallbackSaveImpression(const outside::ads::AdMetaData& data);
    static void CallEnabledAdsChanged(AdTypeFlags mask);
    static void CallMuteSoundsChanged(bool mute);

    // Forgets everything; the next use comes up as on a fresh start.
    static void Reset();

  private:
    // Everything the facade remembers sits in this one struct, so that Reset can forget it with a
    // single assignment. A new field needs a default that means a fresh start; one kept outside
    // the struct would survive a reset.
    struct StateData {
        std::shared_ptr<outside::ads::MediationManager> current;
        std::shared_ptr<outside::ads::AdView> bannerView;
        std::shared_ptr<BaseBannerLifecycle> bannerLifecycle;
        // Holds an SDK size as a number, with 0 for not chosen yet; CreateManager fills it and a
        // later call keeps the value.
        int bannerSize = 0;
        // Filled only while current is null.
        std::vector<InitListener> pendingInitListeners;
        SafeEvent<void(bool)> adsEnabledEvent;
        SafeEvent<void()> bannerShownEvent, bannerHiddenEvent;
        SafeEvent<void()> interstitialShowEvent, interstitialClosedEvent;
        SafeEvent<void()> rewardedShowEvent, rewardedCompletedEvent, rewardedClosedEvent;
        // Callbacks of single requests, unlike the lasting events above. Completion, failure and
        // close each empty both lists, so nothing carries over to the next ad.
        SafeEvent<void()> rewardedSuccessfulOnceEvent, rewardedFailOnceEvent;
        // One closure for each object subscribed to, holding the ids that its Remove calls need.
        std::vector<std::function<void()>> sdkUnsubscribers;
    };
    static StateData& State();
    static void EnsureLifecycle();
    // The closed report queued for a refused show request.
    static void RefusedInterstitialClosed();
    static void RefusedRewardClosed();
    // The shared part of both close reports. With refused set, a visible flag is left alone,
    // because it belongs to another ad.
    static void RewardClosed(bool refused);
    static void SubscribeSdk();
    static void UnsubscribeSdk();
};

// The facade older callers know; every call forwards to AdsManager.
class ManagerGoogle : public AdsManager {
  public:
    // These declarations hide the methods of the same name in AdsManager:
    // ManagerGoogle::ShowInterstitial() without arguments does not compile, while names not
    // repeated here, such as IsAdReady, are still inherited.
    [[deprecated("Use AdsManager::Show(kind)")]] static bool Show(AdKind kind, const std::string& network);
    [[deprecated("Use AdsManager::IsAdsEnabled()")]] static bool IsAdmobEnabled();
    [[deprecated("Use AdsManager::HideSmallBanner()")]] static void HideSmallBanner(int not_used_arg);
    [[deprecated("Use AdsManager::ShowSmallBanner(position)")]] static void ShowSmallBanner(
        int not_used_arg, BannerPosition position);
    [[deprecated("Use AdsManager::ShowInterstitial()")]] static bool ShowInterstitial(int not_used_arg,
                                                                                       bool ignoreDelay);
    [[deprecated("Use AdsManager::ShowInterstitial()")]] static void ShowFullscreenBanner(int not_used_arg,
                                                                                           bool ignoreDelay);
    [[deprecated("Use AdsManager::ShowRewardedVideoAd()")]] static bool ShowRewardedVideoAd(int not_used_arg,
                                                                                             bool ignoreDelay);
};

}  // namespace KIV::ADS

namespace KIV {
using ADS::AdsManager;
using ADS::ManagerGoogle;
}  // namespace KIV
