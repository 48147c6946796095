/*
 * Maps progress t, normally 0 to 1, to an eased value through one formula per curve. Most "out"
 * curves mirror their "in" curve as 1 - f(1 - t), and the "in-out" curves join two half-size
 * copies at t = 0.5. Back and elastic curves leave the 0 to 1 range on purpose, so callers must
 * accept values outside it.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas with the same steepness, each moved to its own low point; neighbouring arcs meet
// at 1. For t = 0.5 the second applies: t becomes about -0.0455, and 0.0156 + 0.75 gives 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic with amplitude a >= 1 and period p, the "in" form.
float InElastic(float t, float a, float p) {
    // The ends are returned exactly because the decaying sine below is generally not quite 0 at
    // the start.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // asin(1 / a) is only defined for an amplitude of at least 1.
    if (a < 1.0f) a = 1.0f;
    if (p <= 0.0f) p = kDefaultPeriod;
    // Phase shift that makes the curve end on 1: at the end the sine term equals -1 / a, which the
    // amplitude and the minus sign turn into 1. For a = 1 it is a quarter period.
    const float s = p / (2.0f * kPi) * std::asin(1.0f / a);
    t -= 1.0f;
    return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p));
}

}  // namespace

// k is the overshoot of the back curves and the amplitude of the elastic ones; period matters only
// to the elastic ones. t is not clamped here, so Linear, for one, passes values outside 0 to 1
// straight through.
float Evaluate(Ease ease, float t, float k, float period) {
    const bool elastic = ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
    // NaN stands for "not given", which leaves 0 usable as a real overshoot.
    if (std::isnan(k)) k = elastic ? 1.0f : kDefaultOvershoot;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            // The factor makes each half reach 0.5 at the middle: 4 * 0.125 here, 8 * 0.0625 for
            // the fourth power and 16 * 0.03125 for the fifth.
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 16.0f * u * u * u * u * u;
        }
        case Ease::InExpo:
            // The power alone would give about 0.001 at t = 0, so the start is pinned to 0;
            // OutExpo pins its end to 1 likewise.
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case Ease::InCirc:
            // fmax keeps the root's argument from going negative when t rounds or runs past 1,
            // which would yield NaN.
            return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
        case Ease::OutCirc:
            return std::sqrt(std::fmax(0.0f, (2.0f - t) * t));
        case Ease::InOutCirc:
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t)));
            return 0.5f * (std::sqrt(std::fmax(0.0f, 1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f))) + 1.0f);
        case Ease::InBack:
            // Dips below 0 first: with k = 1 and t = 0.25 it gives 0.0625 * (0.5 - 1) = -0.03125.
            // OutBack mirrors this and peaks above 1.
            return t * t * ((k + 1.0f) * t - k);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((k + 1.0f) * u + k) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is scaled by 0.5, which would shrink the overshoot too, so k is enlarged
            // to make up for it.
            const float s = k * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * (u * u * ((s + 1.0f) * u - s));
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case Ease::InElastic:
            return InElastic(t, k, period);
        case Ease::OutElastic:
            return 1.0f - InElastic(1.0f - t, k, period);
        case Ease::InOutElastic:
            if (t < 0.5f) return 0.5f * InElastic(2.0f * t, k, period);
            // The second half runs the "in" form backwards: t = 0.75 evaluates it at 0.5, and t =
            // 1 at 0, which gives exactly 1.
            return 0.5f + 0.5f * (1.0f - InElastic(2.0f - 2.0f * t, k, period));
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // At t = 0.25 this takes OutBounce(0.5), about 0.7656, and returns 0.5 * 0.2344, about
            // 0.117.
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f + 0.5f * OutBounce(2.0f * t - 1.0f);
    }
    // Reached only for a value outside the listed curves, which then acts as linear.
    return t;
}

const char* EaseName(Ease ease) {
    // Indexed by the enum's numeric value, so the names must stay in the order of the enumerators;
    // a curve added in the middle there needs its name at the same place here.
    static const char* const kNames[] = {
        "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce",
    };
    const int i = static_cast<int>(ease);
    // A value outside the table yields a placeholder instead of reading past its end. The returned
    // strings are static, so callers never free them.
    if (i < 0 || i >= static_cast<int>(sizeof(kNames) / sizeof(kNames[0]))) return "?";
    return kNames[i];
}

}  // namespace engine
