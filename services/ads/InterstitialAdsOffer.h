#pragma once
// The game's interstitial offer: no interstitial on leaving the main menu, the rate-me scene, the ads
// box or the second intro cut scene.

#include "services/ads/InterstitialAdsBaseOffer.h"

namespace KIV::SceneManagement {

class InterstitialAdsOffer : public ADS::Core::InterstitialAdsBaseOffer {
  public:
    InterstitialAdsOffer();
    const std::set<std::string>* ScenesSet() override { return &not_allowed_interstitial; }

    std::set<std::string> not_allowed_interstitial;
};

}  // namespace KIV::SceneManagement
