#pragma once
// A scene component that follows the small banner on screen: it is told the banner's size in pixels
// and its screen anchor when it is enabled, whenever the banner is switched on or off, and whenever
// the enabled ad types change.

#include "core/BannerPosition.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"

namespace KIV::ADS::Core {

class BannerListener : public engine::Behaviour {
  public:
    // size in pixels; anchor in fractions of the screen from its bottom-left corner.
    virtual void BannerUpdated(engine::Vector2 size, engine::Vector2 anchor);

    void OnEnable() override;
    void OnDisable() override;

    // Hidden banner: size (0, 0) at the bottom centre.
    void UpdateBannerPanel();
    void OnAdsEnabled(bool enabled);

    // The point of the screen at which a banner of the position is attached; (0, 0) for any other value.
    static engine::Vector2 GetAnchor(BannerPosition position);
};

}  // namespace KIV::ADS::Core
