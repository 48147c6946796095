#pragma once
// The scene offer that shows an interstitial on leaving a scene, after every higher offer has passed;
// the transition then waits until the ad has closed. Subclasses give the scenes it never shows after.

#include <set>
#include <string>
#include <vector>

#include "core/SceneOffer.h"

namespace KIV::ADS::Core {

class InterstitialAdsBaseOffer : public SceneManagement::ISceneOffer {
  public:
    bool IsEmpty() override { return false; }
    bool IsValid() override { return true; }
    int priority() override { return -300; }
    SceneManagement::OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;
    // The black list, as a collection.
    std::vector<std::string> ScenesList() override;
    // It never redirects.
    std::string OfferScene() override { return {}; }

    // The black list; null for none.
    virtual const std::set<std::string>* ScenesSet() = 0;
    virtual bool CanBeShown(const std::string& current_scene);
    virtual void OnShow(const std::string& current_scene);
};

}  // namespace KIV::ADS::Core
