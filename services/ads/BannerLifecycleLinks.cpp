#include "services/ads/BannerLifecycleLinks.h"

#include "services/ads/BaseBannerLifecycle.h"

namespace KIV::ADS {

// Not joined yet: the screen fade and the ordered overlay stack are wired in when they land.
void BannerLifecycleLinks::AddFadeReceiver(const std::shared_ptr<BaseBannerLifecycle>&) {}
void BannerLifecycleLinks::RemoveFadeReceiver(const std::shared_ptr<BaseBannerLifecycle>&) {}
void BannerLifecycleLinks::AddOrderedView(const std::shared_ptr<BaseBannerLifecycle>&, int) {}
void BannerLifecycleLinks::RemoveOrderedView(const std::shared_ptr<BaseBannerLifecycle>&) {}

}  // namespace KIV::ADS
