#pragma once
// The game's banner life cycle: no banner on the rate-me scene, the ads box and the channel's main
// page; bottom-left in the main menu and the jam scene; bottom-centre everywhere else.

#include <map>
#include <set>
#include <string>

#include "services/ads/BaseBannerLifecycle.h"

namespace KIV::ADS {

class SmallBannerLifecycle : public SmallBannerAdLifecycle {
  public:
    // Guarded start-up method: builds the game's life cycle in place of the current one.
    static void StaticAwake();
    static std::shared_ptr<SmallBannerLifecycle> Create();

    bool IsVisibleOnScene(const std::string& sceneName) override;
    BannerPosition GetPositionOnScene(const std::string& sceneName) override;

    std::set<std::string> not_allowed_scenes;
    std::map<std::string, BannerPosition> position_override_scenes;

  protected:
    SmallBannerLifecycle();
    template <class T>
    friend std::shared_ptr<T> MakeBannerLifecycle(const std::shared_ptr<BaseBannerLifecycle>&);
};

}  // namespace KIV::ADS
