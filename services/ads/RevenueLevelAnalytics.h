#pragma once
// One analytics event per level once the player's ad value (the impression
// depth, on iPhone the lifetime ad revenue) reaches a threshold from remote
// configuration. Each level is logged at most once per installation.

#include <optional>
#include <string>
#include <vector>

#include "outside/ads/AdTypes.h"

namespace KIV::ADS {

class RevenueLevelAnalytics {
  public:
    static constexpr const char* kPrefPrefix = "kivAdsAnalytic";

    struct Level {
        std::string name;
        double threshold = 0;
    };

    // "Revenue" on iPhone, "Depth" elsewhere.
    static std::string GetRevenueLevelKey();
    // "KIVAds" + GetRevenueLevelKey() + "Level".
    static std::string RemoteKey();

    // Puts Init and Collect into the ads manager's hooks (a start-up method does this).
    static void Install();
    static void Init();
    static void OnRemoteConfigUpdated();
    static void Collect(const outside::ads::AdMetaData& metadata);

    // The levels still to check, highest first; none before the remote levels arrived.
    static const std::optional<std::vector<Level>>& config();
    static void Reset();
};

}  // namespace KIV::ADS
