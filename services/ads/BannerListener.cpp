/*
 * Keeps a component in step with the small banner by handing BannerUpdated its current size and
 * anchor. Enabling reports once and then subscribes to three manager events, which all lead back
 * through UpdateBannerPanel; disabling drops them again.
 */
#include "services/ads/BannerListener.h"

#include "services/ads/AdsManager.h"

namespace KIV::ADS::Core {

void BannerListener::BannerUpdated(engine::Vector2, engine::Vector2) {}

void BannerListener::OnEnable() {
    // Reported directly, because changes made while the component was disabled did not reach it.
    UpdateBannerPanel();
    AdsManager::OnAdsEnabled += Handler<void(bool)>(this, &BannerListener::OnAdsEnabled);
    AdsManager::OnBannerHidden += Action(this, &BannerListener::UpdateBannerPanel);
    AdsManager::OnBannerShown += Action(this, &BannerListener::UpdateBannerPanel);
}

void BannerListener::OnDisable() {
    // Each removal rebuilds the handler from the same object and method as in OnEnable, so the two
    // lists must stay matched.
    AdsManager::OnAdsEnabled -= Handler<void(bool)>(this, &BannerListener::OnAdsEnabled);
    AdsManager::OnBannerHidden -= Action(this, &BannerListener::UpdateBannerPanel);
    AdsManager::OnBannerShown -= Action(this, &BannerListener::UpdateBannerPanel);
}

void BannerListener::UpdateBannerPanel() {
    if (AdsManager::GetBannerVisible())
        BannerUpdated(AdsManager::GetBannerSizeInPX(), GetAnchor(AdsManager::GetAdPos()));
    else
        BannerUpdated({0, 0}, {0.5f, 0});
}

void BannerListener::OnAdsEnabled(bool) { UpdateBannerPanel(); }

// For example, TopRight gives (1, 1), the top-right corner, and BottomCenter gives (0.5, 0), the
// middle of the lower edge.
engine::Vector2 BannerListener::GetAnchor(BannerPosition position) {
    switch (position) {
        case BannerPosition::TopCenter: return {0.5f, 1};
        case BannerPosition::TopLeft: return {0, 1};
        case BannerPosition::TopRight: return {1, 1};
        case BannerPosition::BottomCenter: return {0.5f, 0};
        case BannerPosition::BottomLeft: return {0, 0};
        case BannerPosition::BottomRight: return {1, 0};
        default: return {0, 0};
    }
}

}  // namespace KIV::ADS::Core
