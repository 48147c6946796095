#pragma once
// Wall-clock time as 100-nanosecond ticks since 0001-01-01 00:00 UTC, the
// count the game stores its time stamps in. Tests can move the clock.

#include <cstdint>

namespace engine {

class DateTime {
  public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
    // Ticks of 1970-01-01 00:00 UTC.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    static std::int64_t UtcNowTicks();
    // The local zone's offset from UTC now, in ticks.
    static std::int64_t LocalOffsetTicks();

    // Shifts "now" by a fixed amount, or pins it (0 unpins). For tests.
    static void SetOffsetForTesting(std::int64_t ticks);
    static void PinForTesting(std::int64_t utcTicks);
    static void Reset();
};

}  // namespace engine
