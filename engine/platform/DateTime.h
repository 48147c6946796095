#pragma once
// Wall-clock time as 100-nanosecond ticks since 0001-01-01 00:00 UTC, the
// count the game stores its time stamps in. Tests can move the clock.

#include <cstdint>
#include <string>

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

    // The local zone's offset from UTC at a given moment, by the zone's rules
    // (daylight saving included).
    static std::int64_t LocalOffsetTicksAt(std::int64_t utcTicks);
    static std::int64_t UtcToLocalTicks(std::int64_t utcTicks);
    // A local wall time that occurs twice (clocks going back) gives the first
    // moment; one skipped by clocks going forward is read with the offset
    // before the change, so it lands after the gap.
    static std::int64_t LocalToUtcTicks(std::int64_t localTicks);
    // Local midnight of the day holding localTicks, in local ticks.
    static std::int64_t LocalMidnightTicks(std::int64_t localTicks);
    // Weekday of local ticks: Sunday 0 to Saturday 6.
    static int Weekday(std::int64_t localTicks);
    // Ticks of a civil date and time (proleptic Gregorian; read as UTC or as local wall time).
    static std::int64_t TicksOf(int year, int month, int day, int hour = 0, int minute = 0);
    static std::int64_t LocalNowTicks() { return UtcToLocalTicks(UtcNowTicks()); }

    // Replaces the device zone by a POSIX TZ rule ("CET-1CEST,M3.5.0,M10.5.0/3",
    // "UTC0"); an empty rule gives the device zone back. False, zone unchanged,
    // when the rule does not parse. For tests.
    static bool SetTimeZoneForTesting(const std::string& posixRule);

    // Shifts "now" by a fixed amount, or pins it (0 unpins). For tests.
    static void SetOffsetForTesting(std::int64_t ticks);
    static void PinForTesting(std::int64_t utcTicks);
    static void Reset();
};

}  // namespace engine
