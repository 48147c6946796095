/*
 * Gives the small banner its rules per scene: hidden in some, put at a fixed position in others,
 * and left to the base class in the rest. StaticAwake runs after a scene has loaded, obtains the
 * lifecycle through Create and registers it to receive fades.
 */
#include "services/ads/SmallBannerLifecycle.h"

#include "core/AwakeStatic.h"
#include "core/StartupRegistry.h"
#include "gameplay/Scenes.h"
#include "services/ads/AdsManager.h"
#include "services/ads/BannerLifecycleLinks.h"

namespace KIV::ADS {

SmallBannerLifecycle::SmallBannerLifecycle()
    : not_allowed_scenes{Enum::Name(Scenes::RateMeSceneCurrent), Enum::Name(Scenes::HomeADSBox),
                         Enum::Name(Scenes::YouTubeMainPage)},
      position_override_scenes{{Enum::Name(Scenes::CookingJam), BannerPosition::BottomLeft},
                               {Enum::Name(Scenes::MainMenu), BannerPosition::BottomLeft}} {}

std::shared_ptr<SmallBannerLifecycle> SmallBannerLifecycle::Create() {
    return MakeBannerLifecycle<SmallBannerLifecycle>(AdsManager::smallBannerLifecycle());
}

void SmallBannerLifecycle::StaticAwake() {
    AwakeStatic::Done();
    auto lifecycle = Create();
    BannerLifecycleLinks::AddFadeReceiver(lifecycle);  // already there: skipped
}

bool SmallBannerLifecycle::IsVisibleOnScene(const std::string& sceneName) {
    // A listed scene hides the banner whatever the base class would say; for other scenes the base
    // class may still refuse.
    if (not_allowed_scenes.count(sceneName)) return false;
    return SmallBannerAdLifecycle::IsVisibleOnScene(sceneName);
}

BannerPosition SmallBannerLifecycle::GetPositionOnScene(const std::string& sceneName) {
    // Looked up with find, since operator[] would insert an entry for an unknown scene and keep
    // the base class from being asked.
    auto it = position_override_scenes.find(sceneName);
    if (it != position_override_scenes.end()) return it->second;
    return SmallBannerAdLifecycle::GetPositionOnScene(sceneName);
}

}  // namespace KIV::ADS

KIV_RUNTIME_INITIALIZE(::KIV::RuntimeInitializeLoadType::AfterSceneLoad, KIV::ADS::SmallBannerLifecycle::StaticAwake);
