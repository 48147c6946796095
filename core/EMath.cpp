/*
 * Computes periodic wraps, signed fractions and travel times with plain float arithmetic.
 */
#include "core/EMath.h"

#include <cmath>

namespace Extensions {

float EMath::Cycled(float value, float min, float max) {
    float range = max - min;
    if (range == 0.f) return min;  // the division below would give NaN
    float t = (value - min) / range;
    float f = CutInt(t);
    // A value of -1 in 0 to 4 gives f = -0.25, raised to 0.75, so the result is 3.
    if (f < 0.f) f += 1.f;
    return range * f + min;
}

float EMath::CutInt(float value) { return value - std::trunc(value); }

float EMath::GetTimeBySpeed(const engine::Vector3& start, const engine::Vector3& end, float speed) {
    return engine::Vector3::Distance(start, end) / speed;
}

}  // namespace Extensions
