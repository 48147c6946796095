#include "services/ads/InterstitialAdsOffer.h"

namespace KIV::SceneManagement {

InterstitialAdsOffer::InterstitialAdsOffer()
    : not_allowed_interstitial{"None", "MainMenu", "RateMeSceneCurrent", "HomeADSBox", "IWantToBecomeAStarCutScene"} {}

}  // namespace KIV::SceneManagement

KIV_INITIALIZE_SCENE_OFFER(KIV::SceneManagement::InterstitialAdsOffer, "KIV.SceneManagement.InterstitialAdsOffer");
