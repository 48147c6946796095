/*
 * Builds colour, alpha and camera size tweens by handing TargetTween a getter, a setter, an end
 * value and a duration. The component is passed as the target and is also captured by pointer in
 * both lambdas, so its properties are touched when those run, not while the tween is being built.
 */
#include "engine/tween/RenderTweens.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/ValueTween.h"

namespace engine::tweens {
namespace {

// Colour and alpha of anything with color() / SetColor().
template <class Target>
Tween ColorOf(Target* t, engine::Color to, float duration) {
    return detail::TargetTween<engine::Color>(
        t, [t] { return t->color(); }, [t](const engine::Color& c) { t->SetColor(c); }, to, duration);
}

// Only alpha is animated. The setter reads the current colour again on each call, so red, green
// and blue changed meanwhile by other code are kept.
template <class Target>
Tween AlphaOf(Target* t, float alpha, float duration) {
    return detail::TargetTween<float>(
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
    return detail::TargetTween<float>(
        c, [c] { return c->orthographicSize(); }, [c](const float& s) { c->SetOrthographicSize(s); }, to,
        duration);
}

}  // namespace engine::tweens
