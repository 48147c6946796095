/*
 * Each function pairs a getter and a setter on one component and hands them to TargetTween, which
 * registers a value tween bound to that component, or returns an empty Tween when the pointer is
 * null. The lambdas capture the raw pointer, so they rely on that binding to drop the tween once
 * the component is destroyed. Snapping rounds only the value being written; the interpolation
 * itself stays fractional.
 */
#include "engine/tween/UiTweens.h"

#include <cmath>

#include "engine/tween/Tweens.h"
#include "engine/tween/ValueTween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine::tweens {
namespace {

// Halves round away from zero: (2.5, -2.5) becomes (3, -3).
Vector2 Snap(Vector2 v, bool snapping) { return snapping ? Vector2(std::round(v.x), std::round(v.y)) : v; }

}  // namespace

Tween Color(Graphic* g, engine::Color to, float duration) {
    return detail::TargetTween<engine::Color>(
        g, [g] { return g->color(); }, [g](const engine::Color& c) { g->SetColor(c); }, to, duration);
}

Tween Fade(Graphic* g, float alpha, float duration) {
    return detail::TargetTween<float>(
        g, [g] { return g->color().a; },
        [g](const float& a) {
            // The colour is read again on each write, so red, green and blue changed by other code
            // during the fade are kept.
            engine::Color c = g->color();
            c.a = a;
            g->SetColor(c);
        },
        alpha, duration);
}

Tween Fade(CanvasGroup* g, float alpha, float duration) {
    return detail::TargetTween<float>(
        g, [g] { return g->alpha(); }, [g](const float& a) { g->SetAlpha(a); }, alpha, duration);
}

Tween AnchorPos(RectTransform* rt, Vector2 to, float duration, bool snapping) {
    return detail::TargetTween<Vector2>(
        rt, [rt] { return rt->anchoredPosition(); },
        [rt, snapping](const Vector2& v) { rt->SetAnchoredPosition(Snap(v, snapping)); }, to, duration);
}

Tween AnchorPosX(RectTransform* rt, float to, float duration, bool snapping) {
    return detail::TargetTween<float>(
        rt, [rt] { return rt->anchoredPosition().x; },
        [rt, snapping](const float& x) {
            // Reading the position afresh keeps the current y, so an x tween and a y tween can run
            // on one rectangle together.
            Vector2 p = rt->anchoredPosition();
            p.x = snapping ? std::round(x) : x;
            rt->SetAnchoredPosition(p);
        },
        to, duration);
}

Tween AnchorPosY(RectTransform* rt, float to, float duration, bool snapping) {
    return detail::TargetTween<float>(
        rt, [rt] { return rt->anchoredPosition().y; },
        [rt, snapping](const float& y) {
            // Same as for x: only y is replaced, and x stays as found at this write.
            Vector2 p = rt->anchoredPosition();
            p.y = snapping ? std::round(y) : y;
            rt->SetAnchoredPosition(p);
        },
        to, duration);
}

Tween SizeDelta(RectTransform* rt, Vector2 to, float duration, bool snapping) {
    return detail::TargetTween<Vector2>(
        rt, [rt] { return rt->sizeDelta(); },
        [rt, snapping](const Vector2& v) { rt->SetSizeDelta(Snap(v, snapping)); }, to, duration);
}

// With snapping, a tween from 0 to 3 writes 2 when it is halfway, at 1.5.
Tween SliderValue(Slider* s, float to, float duration, bool snapping) {
    return detail::TargetTween<float>(
        s, [s] { return s->value(); },
        [s, snapping](const float& v) { s->SetValue(snapping ? std::round(v) : v); }, to, duration);
}

}  // namespace engine::tweens
