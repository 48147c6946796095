#include "core/TweenExtensions.h"

#include "engine/object/Ref.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"

namespace AInput::Extensions {

engine::Tween TweenExtensions::DOColor(engine::TextMesh* text, engine::Color endValue, float duration) {
    engine::Ref<engine::TextMesh> ref(text);
    return engine::Tweens::To<engine::Color>([ref] { return ref ? ref->color() : engine::Color(); },
                                             [ref](const engine::Color& c) {
                                                 if (ref) ref->SetColor(c);
                                             },
                                             endValue, duration)
        .SetTarget(text);
}

engine::Tween TweenExtensions::DOFade(engine::TextMesh* text, float endValue, float duration) {
    engine::Color target = text ? text->color() : engine::Color();
    target.a = endValue;
    return DOColor(text, target, duration);
}

}  // namespace AInput::Extensions
