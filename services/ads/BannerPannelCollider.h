#pragma once
// Stretches a 2D box collider over the small banner's area, so taps on the banner do not reach the
// scene below it. Hidden banner: a box of size (0, 0) at the bottom centre of the screen.

#include "engine/object/Ref.h"
#include "services/ads/BannerListener.h"

namespace engine {
class BoxCollider2D;
class Camera;
}  // namespace engine

namespace KIV::ADS::Core {

class BannerPannelCollider : public BannerListener {
  public:
    // A fraction of the banner's height by which the box reaches beyond it (half on each side).
    float margin = 0.2f;
    engine::Ref<engine::BoxCollider2D> collider2d;
    engine::Ref<engine::Camera> mainCamera;

    void Awake() override;
    void BannerUpdated(engine::Vector2 size, engine::Vector2 anchor) override;
    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace KIV::ADS::Core
