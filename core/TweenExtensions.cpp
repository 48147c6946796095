/*
 * Builds colour tweens for text meshes; a fade is a colour tween that changes alpha alone.
 */
#include "core/TweenExtensions.h"

#include "engine/render/TextMesh.h"
#include "engine/tween/RenderTweens.h"

namespace AInput::Extensions {

engine::Tween TweenExtensions::DOColor(engine::TextMesh* text, engine::Color endValue, float duration) {
    return engine::tweens::Color(text, endValue, duration);
}

engine::Tween TweenExtensions::DOFade(engine::TextMesh* text, float endValue, float duration) {
    // A null mesh is not read here, but DOColor still receives the null pointer.
    engine::Color target = text ? text->color() : engine::Color();
    target.a = endValue;
    return DOColor(text, target, duration);
}

}  // namespace AInput::Extensions
