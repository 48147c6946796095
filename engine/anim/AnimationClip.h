#pragma once
// An animation clip: a length, a loop flag and keyframe tracks, each on an
// object found by a path below the animator's object ("" = the animator's own
// object, "Arm/Hand" = a grandchild by names).
//
// File "<path>.anim.json":
// {
//   "name": "walk",            // default: the file name
//   "length": 1.5,             // seconds; default: the last key's time
//   "loop": true,
//   "tracks": [
//     {"path": "Arm", "property": "position", "keys": [[0, [0, 0]], [1, [2, 0]]]},
//     {"path": "", "property": "rotation", "keys": [[0, 0], [1, 90]]},
//     {"path": "", "property": "color", "keys": [[0, [1, 1, 1, 1]], [1, "#FF000080"]]},
//     {"path": "Lid", "property": "sprite", "keys": [[0, "Demo/LidClosed"], [0.5, "Demo/LidOpen"]]},
//     {"path": "Glow", "property": "active", "keys": [[0, false], [0.3, true]]},
//     {"path": "Glow", "property": "enabled", "component": "SpriteRenderer", "keys": [[0, true]]}
//   ]
// }
// Properties: "position" / "scale" (local; [x, y] or [x, y, z]), "position.x|y|z",
// "scale.x|y|z", "rotation" (local Euler z in degrees), "color" (renderer tint:
// sprite renderer or text mesh), "alpha" (the tint's alpha alone), "sprite",
// "active" (the object's active flag), "enabled" (a component's flag; "component"
// names its registered type, default the first renderer).
// Numeric tracks interpolate linearly between keys ("interpolation": "step" to
// hold each key); sprite, active and enabled always hold. Before the first key
// a track holds the first value, after the last key the last value.

#include <memory>
#include <string>
#include <vector>

#include "engine/object/Math.h"

namespace engine {

class Sprite;

enum class AnimProperty : int {
    Position,
    PositionX,
    PositionY,
    PositionZ,
    Scale,
    ScaleX,
    ScaleY,
    ScaleZ,
    Rotation,
    Color,
    Alpha,
    Sprite,
    Active,
    Enabled,
};

struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::string component;  // Enabled tracks: the component's registered type name
    bool step = false;      // hold keys instead of interpolating
    std::vector<float> times;
    // Values: numeric tracks use 1 (scalar), 3 (vector) or 4 (colour) floats a key.
    int width = 1;
    std::vector<float> values;
    std::vector<std::shared_ptr<Sprite>> sprites;  // Sprite tracks
    std::vector<bool> flags;                       // Active / Enabled tracks

    // Index of the last key at or before t (0 when before the first key).
    int KeyAt(float t) const;
    // Numeric value at t into out[width].
    void Sample(float t, float* out) const;
};

class AnimationClip {
  public:
    std::string name;
    float length = 0.0f;
    bool loop = false;
    float frameRate = 60.0f;
    std::vector<AnimTrack> tracks;

    // Local time of the clip for a state time (seconds): loops wrap, others clamp.
    float WrapTime(float stateTime) const;

    // Parses a clip; throws std::runtime_error naming the place inside the file.
    static std::shared_ptr<AnimationClip> FromJsonText(const std::string& text, const std::string& name);
};

}  // namespace engine
