/*
 * Decides on leaving a scene whether an interstitial goes out: TryShow asks CanBeShown first, then
 * the ads manager, and calls OnShow only once the manager has accepted the ad.
 */
#include "services/ads/InterstitialAdsBaseOffer.h"

#include "services/ads/AdsManager.h"

namespace KIV::ADS::Core {

using SceneManagement::OfferReply;

std::vector<std::string> InterstitialAdsBaseOffer::ScenesList() {
    const std::set<std::string>* list = ScenesSet();
    return list ? std::vector<std::string>(list->begin(), list->end()) : std::vector<std::string>{};
}

bool InterstitialAdsBaseOffer::CanBeShown(const std::string& current_scene) {
    // Refused before the list is read, so it holds even for a subclass whose ScenesSet gives null,
    // which otherwise lets the scene through.
    if (current_scene == "InitScene") return false;
    const std::set<std::string>* list = ScenesSet();
    if (!list) return true;
    return list->count(current_scene) == 0;
}

void InterstitialAdsBaseOffer::OnShow(const std::string&) {}

// The target plays no part: the scene being left decides.
OfferReply InterstitialAdsBaseOffer::TryShow(const std::string& current_scene, const std::string&) {
    if (!CanBeShown(current_scene)) return OfferReply::Skipped;
    if (!AdsManager::ShowInternal(AdKind::Interstitial, AdsManager::current())) return OfferReply::Skipped;
    OnShow(current_scene);
    return OfferReply::ShowWithAds;
}

}  // namespace KIV::ADS::Core
