/*
 * Puts banner life cycles on the fade's receiver list and on the ordered views, both of which take
 * plain pointers. For the fade, a shared pointer is held for each registered life cycle, so that
 * replacing the current one does not leave the fade with a dead address. It is released only after
 * the fade's own list no longer shows the life cycle.
 */
#include "services/ads/BannerLifecycleLinks.h"

#include <algorithm>
#include <vector>

#include "core/OrderedViewsManager.h"
#include "core/ServiceFade.h"
#include "engine/object/Engine.h"
#include "services/ads/BaseBannerLifecycle.h"

namespace KIV::ADS {

namespace {

// The fade holds its receivers by address; a life cycle it holds is kept alive here until it leaves.
std::vector<std::shared_ptr<BaseBannerLifecycle>>& Held() {
    static std::vector<std::shared_ptr<BaseBannerLifecycle>> held;
    return held;
}

bool IsReceiver(const BaseBannerLifecycle* l) {
    const auto& r = ServiceFade::receivers();
    return std::find(r.begin(), r.end(), static_cast<const IFadeCallbackReceiver*>(l)) != r.end();
}

void DropLeft() {
    // Goes by the fade's list and not by what was asked to leave, so a receiver still listed stays
    // alive.
    std::erase_if(Held(), [](const std::shared_ptr<BaseBannerLifecycle>& l) { return !IsReceiver(l.get()); });
}

}  // namespace

void BannerLifecycleLinks::AddFadeReceiver(const std::shared_ptr<BaseBannerLifecycle>& lifecycle) {
    if (!lifecycle) return;
    ServiceFade::AddReceiver(lifecycle.get());
    // Held only if the fade really lists it, and once at most, so repeated adds do not pile up
    // copies.
    if (IsReceiver(lifecycle.get()) && std::find(Held().begin(), Held().end(), lifecycle) == Held().end())
        Held().push_back(lifecycle);
}

void BannerLifecycleLinks::RemoveFadeReceiver(const std::shared_ptr<BaseBannerLifecycle>& lifecycle) {
    if (!lifecycle) return;
    ServiceFade::RemoveReceiver(lifecycle.get());
    DropLeft();
}

void BannerLifecycleLinks::AddOrderedView(const std::shared_ptr<BaseBannerLifecycle>& lifecycle, int order) {
    if (lifecycle) OrderedViewsManager::AddView(lifecycle.get(), order);
}

void BannerLifecycleLinks::RemoveOrderedView(const std::shared_ptr<BaseBannerLifecycle>& lifecycle) {
    if (lifecycle) OrderedViewsManager::RemoveView(lifecycle.get());
}

namespace {
void ResetLinks() { Held().clear(); }
}  // namespace
ENGINE_RESET_HOOK(KivBannerLifecycleLinks, &ResetLinks);

}  // namespace KIV::ADS
