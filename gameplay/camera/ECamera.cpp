/*
 * Starts two separate tweens of equal length, so position and zoom finish together even when their
 * easings differ.
 */
#include "gameplay/camera/ECamera.h"

#include "engine/object/Transform.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"

namespace Extensions {

void ECamera::SwitchCamera(engine::Camera* camera, const engine::Camera* nextCamera, float delay,
                           engine::Ease moveEase, engine::Ease orthoEase) {
    if (!camera || !nextCamera) return;
    // The marker's depth is copied too, and its position is read just once, at the call.
    engine::tweens::Move(camera->transform(), nextCamera->transform()->position(), delay).SetEase(moveEase);
    engine::tweens::OrthoSize(camera, nextCamera->orthographicSize(), delay).SetEase(orthoEase);
}

}  // namespace Extensions
