#include "engine/tween/RenderTweens.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/ValueTween.h"

namespace engine::tweens {
namespace {

template <class T, class Target>
Tween Make(Target* target, std::function<T()> get, std::function<void(const T&)> set, T to, float duration) {
    if (!target) return Tween();
    auto core = std::make_shared<detail::ValueTweenCore<T>>(std::move(get), std::move(set), to);
    core->duration = duration > 0.0f ? duration : 0.0f;
    core->SetTargetObject(target);
    return Tweens::Register(std::move(core));
}

// Colour and alpha of anything with color() / SetColor().
template <class Target>
Tween ColorOf(Target* t, engine::Color to, float duration) {
    return Make<engine::Color>(
        t, [t] { return t->color(); }, [t](const engine::Color& c) { t->SetColor(c); }, to, duration);
}

template <class Target>
Tween AlphaOf(Target* t, float alpha, float duration) {
    return Make<float>(
        t, [t] { return t->color().a; },
        [t](const float& a) {
            engine::Color c = t->color();
            c.a = a;
            t->SetColor(c);
        },
        alpha, duration);
}

}  // namespace

Tween Color(SpriteRenderer* r, engine::Color to, float duration) { return ColorOf(r, to, duration); }
Tween Fade(SpriteRenderer* r, float alpha, float duration) { return AlphaOf(r, alpha, duration); }
Tween Color(TextMesh* t, engine::Color to, float duration) { return ColorOf(t, to, duration); }
Tween Fade(TextMesh* t, float alpha, float duration) { return AlphaOf(t, alpha, duration); }

Tween OrthoSize(Camera* c, float to, float duration) {
    return Make<float>(
        c, [c] { return c->orthographicSize(); }, [c](const float& s) { c->SetOrthographicSize(s); }, to,
        duration);
}

}  // namespace engine::tweens
