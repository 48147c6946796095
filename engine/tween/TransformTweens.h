#pragma once

#include <vector>

#include "engine/object/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Transform;

// Shortcut tweens of a Transform. Each tween has the transform as its target
// (Tweens::Kill(transform) finds it), starts from the value the transform has
// when the tween starts (after its delay, at the first update after creation),
// and is dropped when the transform's object is destroyed.
namespace tweens {

// World position, whole or one axis.
Tween Move(Transform* t, Vector3 to, float duration, bool snapping = false);
Tween MoveX(Transform* t, float to, float duration, bool snapping = false);
Tween MoveY(Transform* t, float to, float duration, bool snapping = false);
Tween MoveZ(Transform* t, float to, float duration, bool snapping = false);
// Local position, whole or one axis.
Tween LocalMove(Transform* t, Vector3 to, float duration, bool snapping = false);
Tween LocalMoveX(Transform* t, float to, float duration, bool snapping = false);
Tween LocalMoveY(Transform* t, float to, float duration, bool snapping = false);
Tween LocalMoveZ(Transform* t, float to, float duration, bool snapping = false);

// Rotation to Euler angles (degrees). Fast goes the shortest way round;
// FastBeyond360 goes exactly from the current angles to the given ones;
// LocalAxisAdd (or SetRelative) turns by the given angles, so +360 is a full
// turn.
Tween Rotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);

// Local scale.
Tween Scale(Transform* t, Vector3 to, float duration);
Tween Scale(Transform* t, float to, float duration);
Tween ScaleX(Transform* t, float to, float duration);
Tween ScaleY(Transform* t, float to, float duration);
Tween ScaleZ(Transform* t, float to, float duration);

// Punch: pushes the value by `punch` and springs back to where it started,
// `vibrato` oscillations over the duration; `elasticity` (0..1) is how far it
// swings past the start on the way back.
Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f,
                    bool snapping = false);
Tween PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// Shake: random offsets of up to `strength`, `vibrato` a second, each new
// direction within `randomness` degrees of the reverse of the last; with
// `fadeOut` the offsets shrink to 0. Ends where it started.
Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
Tween ShakePosition(Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
Tween ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90.0f,
                 bool fadeOut = true);
Tween ShakeScale(Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);

// Moves along a path from the current position (waypoint 0) through
// `waypoints` (1..n) at constant speed. `resolution`: samples per segment of
// a curved path. OnWaypointChange reports each waypoint reached, in order.
Tween Path(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear,
           int resolution = 10);
Tween LocalPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                PathType type = PathType::Linear, int resolution = 10);

}  // namespace tweens
}  // namespace engine
