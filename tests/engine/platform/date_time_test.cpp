/*
 * Checks conversion between UTC and local time, with times held as 64-bit tick counts. Zones are
 * given as rule strings and the clock can be pinned, so results don't depend on the machine or the
 * day of the run. Both are global state, which the fixture resets after each test. Most cases sit
 * right at a clock change, where a wrong offset or comparison shows.
 */
#include "engine/platform/DateTime.h"

#include <gtest/gtest.h>

using engine::DateTime;

namespace {

constexpr std::int64_t kHour = DateTime::kTicksPerSecond * 3600;
constexpr std::int64_t kMinute = DateTime::kTicksPerSecond * 60;

// Applies no zone: whether the result means UTC or local time is up to the place where it is used.
std::int64_t At(int y, int mo, int d, int h = 0, int mi = 0) { return DateTime::TicksOf(y, mo, d, h, mi); }

class DateTimeTest : public ::testing::Test {
  protected:
    void TearDown() override { DateTime::Reset(); }
};

// The sign in such rules is reversed: CET-1 lies one hour ahead of UTC. The changes fall on the
// last Sunday of March and of October; the autumn one, at 03:00 summer time, is 03:00 - 2 h =
// 01:00 UTC.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
// Summer time starts in October and ends in April, so it runs across the new year and a plain
// "between start and end" test would fail.
constexpr const char* kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";

TEST_F(DateTimeTest, OffsetFollowsTheZoneRulesAcrossChanges) {
    struct Case {
        const char* zone;
        std::int64_t utc;
        std::int64_t offset;
    } cases[] = {
        {kBerlin, At(2026, 3, 29, 0, 59), 1 * kHour},  // change at 01:00 UTC
        {kBerlin, At(2026, 3, 29, 1, 0), 2 * kHour},
        {kBerlin, At(2026, 10, 25, 0, 59), 2 * kHour},
        {kBerlin, At(2026, 10, 25, 1, 0), 1 * kHour},
        {kNewYork, At(2026, 3, 8, 6, 59), -5 * kHour},  // 02:00 EST
        {kNewYork, At(2026, 3, 8, 7, 0), -4 * kHour},
        {kNewYork, At(2026, 11, 1, 5, 59), -4 * kHour},  // 02:00 EDT
        {kNewYork, At(2026, 11, 1, 6, 0), -5 * kHour},
        {kSydney, At(2026, 1, 15), 11 * kHour},  // southern summer
        {kSydney, At(2026, 7, 15), 10 * kHour},
        {"UTC0", At(2026, 7, 15), 0 * kHour},
        {"<+0530>-5:30", At(2026, 7, 15), 5 * kHour + 30 * kMinute},
    };
    // The pairs take the last minute before a change and the first one after it, so an instant
    // equal to the change must already have the new offset.
    for (const auto& c : cases) {
        ASSERT_TRUE(DateTime::SetTimeZoneForTesting(c.zone)) << c.zone;
        EXPECT_EQ(DateTime::LocalOffsetTicksAt(c.utc), c.offset) << c.zone << " " << c.utc;
    }
}

TEST_F(DateTimeTest, LocalToUtcAroundTheChanges) {
    ASSERT_TRUE(DateTime::SetTimeZoneForTesting(kBerlin));
    struct Case {
        std::int64_t local;
        std::int64_t utc;
    } cases[] = {
        {At(2026, 3, 28, 10, 0), At(2026, 3, 28, 9, 0)},
        {At(2026, 3, 30, 10, 0), At(2026, 3, 30, 8, 0)},
        {At(2026, 3, 29, 2, 30), At(2026, 3, 29, 1, 30)},    // skipped: after the gap (03:30 local)
        {At(2026, 10, 25, 2, 30), At(2026, 10, 25, 0, 30)},  // twice: the first
        {At(2026, 10, 25, 3, 30), At(2026, 10, 25, 2, 30)},
    };
    // 02:30 in March doesn't exist; taken with the winter offset it is 01:30 UTC. In October it
    // occurs twice, and the summer offset gives the earlier 00:30 UTC.
    for (const auto& c : cases) EXPECT_EQ(DateTime::LocalToUtcTicks(c.local), c.utc) << c.local;
    // And back, away from the gap.
    EXPECT_EQ(DateTime::UtcToLocalTicks(At(2026, 3, 30, 8, 0)), At(2026, 3, 30, 10, 0));
}

TEST_F(DateTimeTest, MidnightAndWeekday) {
    EXPECT_EQ(DateTime::LocalMidnightTicks(At(2026, 12, 26, 19, 46)), At(2026, 12, 26));
    EXPECT_EQ(DateTime::Weekday(At(2026, 12, 26, 23, 59)), 6);  // a Saturday
    // Days count from Sunday as 0, so the day after Saturday wraps from 6 to 0.
    EXPECT_EQ(DateTime::Weekday(At(2026, 12, 27)), 0);
    EXPECT_EQ(DateTime::Weekday(At(1970, 1, 1)), 4);
}

TEST_F(DateTimeTest, LocalNowUsesTheTestClockAndZone) {
    DateTime::PinForTesting(At(2026, 7, 1, 12, 0));
    ASSERT_TRUE(DateTime::SetTimeZoneForTesting(kNewYork));
    // The pinned 12:00 is UTC; New York is four hours behind in July, which gives 08:00.
    EXPECT_EQ(DateTime::LocalNowTicks(), At(2026, 7, 1, 8, 0));
    EXPECT_EQ(DateTime::LocalOffsetTicks(), -4 * kHour);
}

TEST_F(DateTimeTest, BadRulesAreRefusedAndKeepTheZone) {
    ASSERT_TRUE(DateTime::SetTimeZoneForTesting("UTC0"));
    // The rules fail in different ways: a name that is too short, a missing offset, month 13, a
    // start without an end, and trailing text.
    for (const char* bad : {"", "X1", "CET", "CET-1CEST,M13.5.0,M10.5.0", "CET-1CEST,M3.5.0", "CET-1x"}) {
        if (*bad == '\0') continue;
        EXPECT_FALSE(DateTime::SetTimeZoneForTesting(bad)) << bad;
    }
    // Still 0, so the refused rules left UTC0 in force and none was applied in part.
    EXPECT_EQ(DateTime::LocalOffsetTicksAt(At(2026, 7, 1)), 0);
    EXPECT_TRUE(DateTime::SetTimeZoneForTesting(""));
}

}  // namespace
