#pragma once
// The one pseudo-random source of the program. Seedable, and replaceable by a
// scripted sequence in tests. Integers: minimum included, maximum excluded.
// Floats: both bounds included.

#include <cstdint>
#include <functional>

namespace engine {

class Random {
  public:
    // [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max], both included.
    static float Range(float min, float max);
    // [0, 1], both included.
    static float value();

    static void InitState(std::uint32_t seed);
    // Replaces the generator: every draw takes its 32 random bits from the
    // source (tests script exact draws this way). Empty restores the generator.
    static void SetSource(std::function<std::uint32_t()> source);
    // The raw 32 bits of the next draw.
    static std::uint32_t NextBits();

    static void Reset();  // back to the default seed
};

}  // namespace engine
