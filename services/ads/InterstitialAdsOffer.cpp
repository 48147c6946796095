/*
 * Fills the set of scene names that the base offer checks on leaving a scene, and registers the
 * offer under its type name.
 */
#include "services/ads/InterstitialAdsOffer.h"

#include "gameplay/Scenes.h"

namespace KIV::SceneManagement {

InterstitialAdsOffer::InterstitialAdsOffer()
    : not_allowed_interstitial{Enum::Name(Scenes::None), Enum::Name(Scenes::MainMenu),
                               Enum::Name(Scenes::RateMeSceneCurrent), Enum::Name(Scenes::HomeADSBox),
                               Enum::Name(Scenes::IWantToBecomeAStarCutScene)} {}

}  // namespace KIV::SceneManagement

KIV_INITIALIZE_SCENE_OFFER(KIV::SceneManagement::InterstitialAdsOffer, "KIV.SceneManagement.InterstitialAdsOffer");
