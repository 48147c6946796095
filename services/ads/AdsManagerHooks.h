#pragma once
// Where the ads manager hands over to the revenue-level analytics and the last-page cross promotion.
// Each hook does nothing until the library that owns it installs its function at start-up.

#include <functional>

#include "outside/ads/AdTypes.h"

namespace KIV::ADS {

struct AdsManagerHooks {
    // RevenueLevelAnalytics.Init: once the mediation manager exists.
    static inline std::function<void()> revenueLevelAnalyticsInit;
    // RevenueLevelAnalytics.Collect: every impression (banner shown, interstitial or rewarded opening).
    static inline std::function<void(const outside::ads::AdMetaData&)> revenueLevelAnalyticsCollect;
    // LastPageAd.Init: when ads are enabled and the manager is not in test-ad mode.
    static inline std::function<void()> lastPageAdInit;
};

}  // namespace KIV::ADS
