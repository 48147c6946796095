#pragma once
// Where a banner life cycle joins the screen fade's receivers and the ordered overlay stack.

#include <memory>

namespace KIV::ADS {

class BaseBannerLifecycle;

struct BannerLifecycleLinks {
    // The fade keeps one receiver per concrete type: adding an equal one is skipped, removing takes the
    // first equal one.
    static void AddFadeReceiver(const std::shared_ptr<BaseBannerLifecycle>& lifecycle);
    static void RemoveFadeReceiver(const std::shared_ptr<BaseBannerLifecycle>& lifecycle);
    // The stack holds the life cycle weakly and tells it its visibility.
    static void AddOrderedView(const std::shared_ptr<BaseBannerLifecycle>& lifecycle, int order);
    static void RemoveOrderedView(const std::shared_ptr<BaseBannerLifecycle>& lifecycle);
};

}  // namespace KIV::ADS
