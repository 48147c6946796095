#pragma once

#include "engine/object/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class SpriteRenderer;
class TextMesh;
class Camera;

// Shortcut tweens of rendering components; the component is the target.
namespace tweens {

// Colour, or only the alpha, of a sprite renderer / text mesh.
Tween Color(SpriteRenderer* r, engine::Color to, float duration);
Tween Fade(SpriteRenderer* r, float alpha, float duration);
Tween Color(TextMesh* t, engine::Color to, float duration);
Tween Fade(TextMesh* t, float alpha, float duration);
// A camera's orthographic size.
Tween OrthoSize(Camera* c, float to, float duration);

}  // namespace tweens
}  // namespace engine
