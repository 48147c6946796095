/*
 * Evaluates a colour ramp by running one key search twice, over the colour keys and over the alpha
 * keys. The search relies on the time order that SetKeys establishes.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    // Stable, so keys with equal times keep the caller's order. Two keys at 0.5 make a hard step:
    // 0.5 gives the first, anything just above starts from the second.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

namespace {
template <class K, class V, class Get, class Mix>
V EvaluateKeys(const std::vector<K>& keys, float t, GradientMode mode, V none, Get get, Mix mix) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            // Fixed takes the key that ends the interval: with keys at 0 and 1, 0.2 gives the key
            // at 1.
            if (mode == GradientMode::Fixed) return get(keys[i]);
            float span = keys[i].time - keys[i - 1].time;
            float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return mix(get(keys[i - 1]), get(keys[i]), f);
        }
    }
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    Color c = EvaluateKeys(
        colorKeys_, t, mode, Color::white(), [](const GradientColorKey& k) { return k.color; },
        [](Color a, Color b, float f) { return Color::LerpUnclamped(a, b, f); });
    float a = EvaluateKeys(
        alphaKeys_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float x, float y, float f) { return x + (y - x) * f; });
    // Replaces the alpha of the colour keys, which is why Between passes alpha as separate keys.
    c.a = a;
    return c;
}

Gradient Gradient::Between(Color a, Color b) {
    Gradient g;
    g.SetKeys({{a, 0.0f}, {b, 1.0f}}, {{a.a, 0.0f}, {b.a, 1.0f}});
    return g;
}

}  // namespace engine
