#pragma once

#include "engine/object/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class CanvasGroup;
class RectTransform;
class Slider;

// Shortcut tweens of user-interface components; the component is the target.
namespace tweens {

// Colour or alpha of a graphic (Image, Text).
Tween Color(Graphic* g, engine::Color to, float duration);
Tween Fade(Graphic* g, float alpha, float duration);
Tween Fade(CanvasGroup* g, float alpha, float duration);
Tween AnchorPos(RectTransform* rt, Vector2 to, float duration, bool snapping = false);
Tween AnchorPosX(RectTransform* rt, float to, float duration, bool snapping = false);
Tween AnchorPosY(RectTransform* rt, float to, float duration, bool snapping = false);
Tween SizeDelta(RectTransform* rt, Vector2 to, float duration, bool snapping = false);
// A slider's value (its change event fires as it moves; rounded when snapping).
Tween SliderValue(Slider* s, float to, float duration, bool snapping = false);

}  // namespace tweens
}  // namespace engine
