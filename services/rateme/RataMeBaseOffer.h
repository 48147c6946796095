#pragma once
// The rate-me scene offer: between two scenes it redirects to the offer scene holding the dialogue and
// completes itself when the dialogue ends, so the interrupted change resumes.

#include <any>
#include <set>
#include <string>
#include <vector>

#include "core/SceneOffer.h"

namespace RateMePlugin {

class RataMeBaseOffer : public KIV::SceneManagement::SceneOfferBase {
  public:
    RataMeBaseOffer();

    int priority() override { return 50; }
    bool IsEmpty() override;
    bool CanBeShown(const std::string& current_scene) override;
    KIV::SceneManagement::OfferReply OnShow(const std::string& current_scene) override;
    virtual bool ExtraConditions(const std::string& current_scene, const std::string& target_scene);
    virtual void OnShowDialog(const std::string& current_scene, const std::string& target_scene);
    virtual bool IsCanBeShown(const std::string& current_scene);

    void OnCloseDialog(bool positive);

    static void AddRateMeInfoToHiddenMenu(std::string& text);

  private:
    // The replay flag of the change the dialogue interrupted: loading the offer scene clears it.
    std::any replayFlag_;
};

// The game's offer: on the 4th, 8th and 12th departure from a recipe.
class RateMeOffer : public RataMeBaseOffer {
  public:
    RateMeOffer();

    std::string OfferScene() override;
    std::vector<std::string> ScenesList() override { return {rate_me_after_end.begin(), rate_me_after_end.end()}; }
    bool CanBeShown(const std::string& current_scene) override;

    std::set<std::string> rate_me_after_end;
};

}  // namespace RateMePlugin
