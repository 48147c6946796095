#pragma once
// Small numeric helpers of the game: periodic wrap, clamp, fractional part.

#include <algorithm>

#include "engine/object/Math.h"

namespace Extensions {

class EMath {
  public:
    // The value wrapped periodically into [min, max): max itself wraps to min.
    // An empty range (min == max) has no period: min.
    static float Cycled(float value, float min, float max);
    // max(value, min), then min(that, max): max when min exceeds max.
    template <class T>
    static T Normalize(T value, T min, T max) {
        return std::min(std::max(value, min), max);
    }
    // The value minus its integer part cut towards zero (keeps the sign).
    static float CutInt(float value);
    static float GetTimeBySpeed(const engine::Vector3& start, const engine::Vector3& end, float speed);
};

}  // namespace Extensions
