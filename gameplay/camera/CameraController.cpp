/*
 * Builds one move-then-zoom sequence for each focus request, using the transform and camera that
 * Awake caches, so Awake must run before FocusTo.
 */
#include "gameplay/camera/CameraController.h"

#include "core/TweenExtensions.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace Core {

void CameraController::Awake() {
    _transform = transform();
    _camera = gameObject()->GetComponent<engine::Camera>();
}

void CameraController::FocusTo(const FocusPoint* point) {
    if (!point) return;
    // Otherwise the old sequence and the new one would both drive the camera.
    Utilities::TweenExtensions::KillAndClear(_tween);
    engine::Vector2 to = point->Position();
    engine::Sequence seq = engine::Tweens::CreateSequence();
    // The marker supplies x and y only; the camera keeps its own depth.
    seq.Append(engine::tweens::Move(_transform, {to.x, to.y, _transform->position().z}, 1.0f)
                   .SetEase(engine::Ease::Linear));
    // Without a camera component the sequence is just the move.
    if (_camera) seq.Append(engine::tweens::OrthoSize(_camera, point->OrthoSize(), 0.5f).SetEase(engine::Ease::Linear));
    _tween = seq;
}

}  // namespace Core

ENGINE_REGISTER_COMPONENT(Core::CameraController);
ENGINE_REGISTER_COMPONENT(Core::FocusPoint);
