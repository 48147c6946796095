#pragma once
// A camera that glides to focus markers: first sideways (1 s), then by zoom
// (0.5 s), both linear in game time. A new focus cuts the running move off
// where it stands.

#include "engine/object/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "gameplay/camera/FocusPoint.h"

namespace Core {

class CameraController : public engine::Behaviour {
  public:
    void Awake() override;
    void FocusTo(const FocusPoint* point);
    const engine::Tween& tween() const { return _tween; }

  private:
    engine::Transform* _transform = nullptr;
    engine::Camera* _camera = nullptr;
    engine::Tween _tween;
};

}  // namespace Core
