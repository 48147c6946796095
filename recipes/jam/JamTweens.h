#pragma once
// The jam sub-scenes' small tween shapes: a timeline bound to the object it
// moves (so killing the object's tweens ends it), and a turn about the
// object's own z axis added to its current rotation.

#include "engine/object/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace KIV::Recipes::jam {

inline engine::Sequence NewSequence(engine::Transform* target) {
    engine::Sequence seq = engine::Tweens::CreateSequence();
    seq.SetTarget(static_cast<const engine::Object*>(target));
    return seq;
}

inline engine::Tween TurnBy(engine::Transform* t, float degrees, float seconds) {
    return engine::tweens::Rotate(t, {0.0f, 0.0f, degrees}, seconds, engine::RotateMode::LocalAxisAdd);
}

inline engine::Tween MoveLinear(engine::Transform* t, engine::Vector3 to, float seconds) {
    return engine::tweens::Move(t, to, seconds).SetEase(engine::Ease::Linear);
}

}  // namespace KIV::Recipes::jam
