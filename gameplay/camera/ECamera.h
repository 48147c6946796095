#pragma once
// Moves a camera onto another camera of the scene that serves as a marker:
// position and orthographic size together, in game time.

#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"

namespace Extensions {

class ECamera {
  public:
    // Running tweens of the camera are not killed first.
    static void SwitchCamera(engine::Camera* camera, const engine::Camera* nextCamera, float delay,
                             engine::Ease moveEase = engine::Ease::OutCubic,
                             engine::Ease orthoEase = engine::Ease::OutCubic);
};

}  // namespace Extensions
