#pragma once

#include <limits>

// Easing curves for tweens. Every curve maps 0 to 0 and 1 to 1; back and
// elastic overshoot in between.

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease a tween gets when nobody names one. This is the only place it is
// decided; docs/tweens-physics.md repeats it.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve's own default for the shape parameter: overshoot 1.70158 for the
// back curves, amplitude 1 for the elastic ones.
inline constexpr float kCurveDefault = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kDefaultOvershoot = 1.70158f;
// Elastic period, as a fraction of the duration.
inline constexpr float kDefaultPeriod = 0.3f;

// Evaluates the curve at t in [0, 1]. For back curves `overshootOrAmplitude`
// is the overshoot; for elastic curves it is the amplitude (values below 1
// count as 1) and `period` the oscillation period. Other curves ignore both.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kCurveDefault, float period = kDefaultPeriod);

// Name of the curve, for logs ("OutQuad").
const char* EaseName(Ease ease);

}  // namespace engine
