#pragma once
// The ads page of the hidden service menu: the SDK's settings in the build information, a "Debug Ads"
// toggle, and a block with the status of each ad kind, buttons that show an interstitial or a rewarded
// ad on demand, banner controls, the SDK's mediation debugger and its integration check. While the
// page is open the SDK's interstitial interval is 0.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/CanvasConstructor.h"
#include "core/Handler.h"
#include "engine/object/Ref.h"
#include "outside/ads/MediationSdk.h"
#include "services/ads/AdKind.h"

namespace engine {
class InputField;
class RectTransform;
class Text;
class Toggle;
}  // namespace engine

namespace KIV::ADS {

class HiddenMenuAdsExtension : public CanvasConstructor, public std::enable_shared_from_this<HiddenMenuAdsExtension> {
  public:
    struct AdFormat {
        AdKind type = AdKind::Banner;
        bool completeCalled = false;
        engine::Ref<engine::Text> adStatus;
        engine::Ref<engine::InputField> lastAdNetwork;
        engine::Ref<engine::Text> adReadyInfo;

        void SetStatus(const std::string& text);
        void SetReady(const std::string& text);
        void RefreshLastNetwork();
    };

    static inline std::shared_ptr<HiddenMenuAdsExtension> instance;

    engine::Ref<engine::RectTransform> contentRect;
    std::shared_ptr<outside::ads::MediationManager> adManager;
    engine::Ref<engine::Toggle> bannerDownToggle;
    std::array<AdFormat, 3> adFormats;
    int interstiitalInterval = 0;

    HiddenMenuAdsExtension();
    ~HiddenMenuAdsExtension() override;

    // --- The menu's extensions
    static void AddAdsInfo(std::string& text);
    static void AddDebugModeToggle(engine::RectTransform* row);
    static float OnCreateMenu(engine::RectTransform* content, float height);
    static void OnClosedMenu();

    float OnCreateMenuInstance(engine::RectTransform* content, float y);
    void OnClosedInstance();

    AdFormat& format(AdKind kind) { return adFormats[static_cast<std::size_t>(kind)]; }
    // Bottom positions (above TopRight) leave the lower 17 % to the banner, top ones the upper.
    void RefreshParentViewForBannerPosition();

    // --- Controls
    void OnInterstitialButton();
    void OnBannerToggle(bool on);
    void OnBannerSideToggle(bool bottom);
    void OnBannerAlign(int column);  // 0 left, 1 centre, 2 right
    // The one-time close handlers of the Interstitial button that have not heard a close yet.
    static std::size_t pendingInterstitialHandlers();

  private:
    float CreateFormatScope(AdKind kind, float y);
    void Subscribe();
    void Unsubscribe();
    void OnManagerEvent(void (*add)(Action), void (*remove)(const Action&), void (*effect)(HiddenMenuAdsExtension&));
    template <class... A>
    void OnSdkEvent(outside::Signal<A...>& signal,
                    std::type_identity_t<std::function<void(HiddenMenuAdsExtension&, A...)>> effect);

    bool closed_ = false;
    std::vector<std::function<void()>> unsubscribers_;
    engine::Ref<engine::GameObject> adsRoot_;
};

}  // namespace KIV::ADS
