#pragma once
// Stand-in for the ad mediation SDK: a preset, a manager builder, managers with
// per-format enable / ready / show, banner views, global settings and
// impression data. Ads become ready a while after they are enabled; a shown
// interstitial or rewarded ad covers the screen for a while (a plain page with
// a countdown and a close button) and then closes; banners are a strip at their
// position. Every SDK event is raised at a frame tick, never inside the call
// that caused it: on the main thread when `executeEventsOnMainThread` is on,
// else from the SDK's worker thread. Every call and event is recorded (area "ads").
//
// Settings "ads" (all optional): "manager_ids" ["..."], "allowed_formats" 7,
// "banner_size" 1, "test_ad_mode" false, "init_delay_s" 0.5,
// "init_failure" "" | "not_supported" | "error", "network" "StandInNetwork",
// "creative_id" "", "revenue" 0.0005, "interstitial_interval_s" 30,
// "banner_refresh_s" 30, "close_after_s" 1 (the close button appears),
// per format "banner" | "interstitial" | "rewarded": { "load_delay_s" 2,
// "fail_load": error name ("NoFill"), "fail_show": error text, "show_s" 5,
// "completes": true (rewarded) }.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/object/Math.h"
#include "outside/ads/AdTypes.h"
#include "outside/common/Signal.h"

namespace outside::ads {

using engine::Rect;
using engine::Vector2;

class MediationManager;

class AdView : public std::enable_shared_from_this<AdView> {
  public:
    AdView(MediationManager* owner, AdSize size);

    AdSize size() const { return size_; }
    AdPosition position() const;
    void SetPosition(AdPosition position);  // Undefined is ignored
    bool isReady() const;
    bool isActive() const;
    void SetActive(bool active);
    // The banner's rectangle in screen pixels (origin bottom-left).
    Rect rectInPixels() const;
    std::shared_ptr<MediationManager> manager() const;

    Signal<AdView&> OnLoaded;
    Signal<AdView&, AdError> OnFailed;
    Signal<AdView&, const AdMetaData&> OnImpression;
    Signal<AdView&> OnClicked;

    // SDK side.
    void Tick(double dt);
    void Restart();
    int impressions() const { return impressions_; }

  private:
    friend class MediationManager;
    MediationManager* owner_;
    AdSize size_;
    AdPosition position_ = AdPosition::BottomCenter;
    bool active_ = false;
    bool ready_ = false;
    bool impressed_ = false;
    double loadTimer_ = -1;
    double refreshTimer_ = 0;
    int impressions_ = 0;
};

class MediationManager : public std::enable_shared_from_this<MediationManager> {
  public:
    explicit MediationManager(std::string managerId);

    const std::string& managerID() const { return id_; }
    bool isInitialized() const { return initialized_; }
    bool isTestAdMode() const { return testAdMode_; }

    void SetEnableAd(AdType type, bool enabled);
    bool IsEnabledAd(AdType type) const;
    bool IsReadyAd(AdType type) const;
    // Interstitial or Rewarded; the outcome arrives as events.
    void ShowAd(AdType type);
    // One view per size, made on first request.
    std::shared_ptr<AdView> GetAdView(AdSize size);

    void SetLastPageAdContent(const LastPageAdContent& content);
    const LastPageAdContent& lastPageAdContent() const { return lastPage_; }
    void SetAppReturnAdsEnabled(bool enabled);
    bool appReturnAdsEnabled() const { return returnAds_; }
    bool TryOpenDebugger();
    // Calls a method by name (as a caller that looks it up would); false when there is none.
    bool CallMethod(const std::string& name);

    Signal<> OnInterstitialAdLoaded;
    Signal<AdError> OnInterstitialAdFailedToLoad;
    Signal<const AdMetaData&> OnInterstitialAdOpening;
    Signal<const std::string&> OnInterstitialAdFailedToShow;
    Signal<> OnInterstitialAdClicked;
    Signal<> OnInterstitialAdClosed;
    Signal<> OnRewardedAdLoaded;
    Signal<AdError> OnRewardedAdFailedToLoad;
    Signal<const AdMetaData&> OnRewardedAdOpening;
    Signal<const std::string&> OnRewardedAdFailedToShow;
    Signal<> OnRewardedAdClicked;
    Signal<> OnRewardedAdCompleted;
    Signal<> OnRewardedAdClosed;

    // SDK side.
    void Configure(AdFlags enabled, bool testAdMode, std::map<std::string, std::string> extras);
    const std::map<std::string, std::string>& extras() const { return extras_; }
    void Tick(double dt);
    void MarkInitialized() { initialized_ = true; }
    std::vector<std::shared_ptr<AdView>> views() const;

  private:
    friend class AdView;
    friend class MediationSdk;
    struct Slot {
        bool enabled = false;
        bool ready = false;
        double loadTimer = -1;
    };
    Slot& slot(AdType t) { return slots_[static_cast<int>(t)]; }
    const Slot& slot(AdType t) const { return slots_[static_cast<int>(t)]; }
    void StartLoad(AdType t);

    std::string id_;
    bool initialized_ = false;
    bool testAdMode_ = false;
    bool returnAds_ = false;
    Slot slots_[3];
    std::map<std::string, std::string> extras_;
    std::map<AdSize, std::shared_ptr<AdView>> views_;
    LastPageAdContent lastPage_;
};

struct ManagerPreset {
    AdFlags defaultAllowedFormats = AdFlags::Everything;
    AdSize bannerSize = AdSize::Banner;
    std::vector<std::string> managerIds;
    bool testAdMode = false;
};

class ManagerBuilder {
  public:
    explicit ManagerBuilder(const ManagerPreset& preset);

    ManagerBuilder& WithManagerId(std::string id);
    // The formats to enable, as a list of flag sets (joined).
    ManagerBuilder& WithEnabledAdTypes(std::vector<AdFlags> formats);
    ManagerBuilder& WithMediationExtras(std::string key, std::string value);
    ManagerBuilder& WithCompletionListener(std::function<void(const InitialConfiguration&)> listener);
    ManagerBuilder& WithTestAdMode(bool test);

    AdSize bannerSize() const { return bannerSize_; }
    void SetBannerSize(AdSize size) { bannerSize_ = size; }
    AdFlags allowedFormats() const { return allowed_; }

    // The manager for the id (the first preset id by default). A manager already
    // built for the id is returned as it is; the listener still hears about it.
    // Throws NotSupportedError or std::runtime_error when configured to fail.
    std::shared_ptr<MediationManager> Initialize();

  private:
    std::string id_;
    AdFlags allowed_;
    AdFlags enabled_;
    bool enabledSet_ = false;
    bool testAdMode_;
    AdSize bannerSize_;
    std::map<std::string, std::string> extras_;
    std::vector<std::function<void(const InitialConfiguration&)>> listeners_;
};

// The SDK's global settings.
class MediationSettings {
  public:
    static int interstitialInterval();  // seconds between interstitials
    static void SetInterstitialInterval(int seconds);
    static void RestartInterstitialInterval();
    static bool executeEventsOnMainThread();
    static void SetExecuteEventsOnMainThread(bool value);
    static bool allowInterstitialAdsWhenVideoCostAreLower();
    static void SetAllowInterstitialAdsWhenVideoCostAreLower(bool value);
    static bool debugMode();
    static void SetDebugMode(bool value);
    static bool isMutedAdSounds();
    static void SetMutedAdSounds(bool value);
    static ConsentStatus userConsent();
    static void SetUserConsent(ConsentStatus value);
    static Audience taggedAudience();
    static void SetTaggedAudience(Audience value);
    static int bannerRefreshInterval();
    static void SetBannerRefreshInterval(int seconds);
};

class MediationSdk {
  public:
    static constexpr const char* kShortName = "SIM";
    static constexpr const char* kVersion = "3.9.2-standin";
    // The keys of the mediation extras the SDK understands.
    static constexpr const char* kExtraDataProcessing = "data_processing_options";
    static constexpr const char* kExtraAdvertiserTracking = "advertiser_tracking_enabled";

    static const char* version() { return kVersion; }
    static const char* shortName() { return kShortName; }
    static ManagerPreset preset();
    static ManagerBuilder BuildManager();
    // Logs what an integration check finds and records it.
    static void ValidateIntegration();

    // Looking around (tests, placeholders).
    static std::shared_ptr<MediationManager> FindManager(const std::string& id);
    static bool fullscreenVisible();
    static AdType fullscreenType();
    static double fullscreenRemaining();  // seconds
    static double fullscreenDuration();   // seconds, the whole show
    static bool closeButtonVisible();
    // The close button's rectangle in screen pixels while a fullscreen ad is up.
    static Rect closeButtonRect();
    // As a tap on the close button (also before it appears).
    static void CloseFullscreen();
    // As a tap on the ad itself.
    static void ClickFullscreen();
    // Active, loaded banner views and their rectangles in screen pixels.
    static std::vector<Rect> VisibleBannerRects();
    // The application came back to the foreground (return-to-app ads).
    static void NotifyAppReturn();

    // Runs the SDK's timers (the frame tick calls this).
    static void Tick(double dt);
    static void Reset();
};

}  // namespace outside::ads
