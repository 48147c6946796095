/*
 * Computes times as counts of 100-nanosecond ticks and converts between UTC and local time. The
 * current time comes from the system clock or a pinned value, plus an adjustable offset.
 * Conversions ask OffsetSecondsAt for the zone's offset at a given UTC moment, which uses a parsed
 * POSIX rule if one is set and the system's zone otherwise. Those overrides are shared state that
 * Reset clears.
 */
#include "engine/platform/DateTime.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <optional>

#include <algorithm>

#include "engine/object/Engine.h"

namespace engine {

namespace {
std::int64_t offsetTicks = 0;
// Zero means not pinned, so tick 0 itself cannot be pinned.
std::int64_t pinnedTicks = 0;

constexpr std::int64_t kDaySeconds = 86'400;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end. For 1970-01-01 y becomes
    // 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + doe - 719'468;
}

// Runs DaysFromCivil backwards, keeping only the year. Day 0 gives era 4, yoe 369 and month 1;
// January and February belong to the previous March-based year, so 1 is added: 369 + 1600 + 1 =
// 1970.
std::int64_t YearOfDays(std::int64_t z) {
    z += 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t doe = z - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return yoe + era * 400 + (m <= 2);
}

// Rounds down where plain division rounds towards zero: second -1 belongs to day -1, not day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// A POSIX TZ rule with month.week.day transitions.
struct ZoneRule {
    struct Change {
        int month = 3, week = 2, day = 0;
        std::int64_t time = 7200;  // seconds after local midnight
    };
    std::int64_t stdOffset = 0;  // seconds east of UTC
    bool hasDst = false;
    std::int64_t dstOffset = 0;
    Change start, end{11, 1, 0, 7200};

    // Local day (since 1970) of a change in a year.
    static std::int64_t ChangeDay(std::int64_t year, const Change& c) {
        std::int64_t first = DaysFromCivil(year, c.month, 1);
        int firstWeekday = static_cast<int>(((first % 7) + 11) % 7);  // 1970-01-01 was a Thursday
        // Steps to the first wanted weekday (0 is Sunday), then on by whole weeks. March 2024
        // starts on a Friday (5), so week 2, day 0 adds (0 - 5 + 7) % 7 = 2 and 7 days: March 10.
        std::int64_t day = first + (c.day - firstWeekday + 7) % 7 + 7 * (c.week - 1);
        int nextMonth = c.month == 12 ? 1 : c.month + 1;
        // Week 5 means the last such weekday, which may overshoot the month. For Sundays in
        // October 2024 the sum lands on day 34, and stepping back a week gives the 27th.
        std::int64_t limit = DaysFromCivil(c.month == 12 ? year + 1 : year, nextMonth, 1);
        while (day >= limit) day -= 7;
        return day;
    }

    std::int64_t OffsetAt(std::int64_t utcSeconds) const {
        if (!hasDst) return stdOffset;
        std::int64_t year = YearOfDays(FloorDiv(utcSeconds + stdOffset, kDaySeconds));
        // The start is given in standard time and the end in daylight time, so each subtracts a
        // different offset. With EST5EDT, 02:00 is 07:00 UTC at the start but 06:00 UTC at the
        // end.
        std::int64_t on = ChangeDay(year, start) * kDaySeconds + start.time - stdOffset;
        std::int64_t off = ChangeDay(year, end) * kDaySeconds + end.time - dstOffset;
        // South of the equator daylight time spans the new year, so the start falls after the end
        // and the test is inverted.
        bool dst = on < off ? (utcSeconds >= on && utcSeconds < off) : (utcSeconds < off || utcSeconds >= on);
        return dst ? dstOffset : stdOffset;
    }
};

std::optional<ZoneRule> zoneOverride;

class RuleParser {
  public:
    explicit RuleParser(const std::string& s) : s_(s) {}

    std::optional<ZoneRule> Parse() {
        ZoneRule rule;
        std::int64_t off = 0;
        if (!Name() || !Offset(off)) return std::nullopt;
        // POSIX counts offsets west of UTC as positive, hence the sign change: "EST5EDT" gives
        // -18000 here and, by the default extra hour, -14400 for daylight time.
        rule.stdOffset = -off;
        if (AtEnd()) return rule;
        if (!Name()) return std::nullopt;
        rule.hasDst = true;
        rule.dstOffset = rule.stdOffset + 3600;
        if (!AtEnd() && s_[i_] != ',') {
            if (!Offset(off)) return std::nullopt;
            rule.dstOffset = -off;
        }
        if (AtEnd()) return rule;  // the default change dates
        if (!Eat(',') || !Change(rule.start) || !Eat(',') || !Change(rule.end) || !AtEnd()) return std::nullopt;
        return rule;
    }

  private:
    bool AtEnd() const { return i_ >= s_.size(); }
    bool Eat(char c) {
        if (AtEnd() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool Name() {
        std::size_t from = i_;
        if (Eat('<')) {
            while (!AtEnd() && s_[i_] != '>') ++i_;
            // The length includes both brackets, so at least three characters must stand between
            // them, as in "<+03>".
            return Eat('>') && i_ - from >= 5;
        }
        while (!AtEnd() && std::isalpha(static_cast<unsigned char>(s_[i_]))) ++i_;
        return i_ - from >= 3;
    }
    bool Number(std::int64_t& out, int maxDigits) {
        std::size_t from = i_;
        out = 0;
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(s_[i_])) && i_ - from < static_cast<std::size_t>(maxDigits))
            out = out * 10 + (s_[i_++] - '0');
        return i_ > from;
    }
    // [+-]hh[:mm[:ss]] in seconds
    bool Offset(std::int64_t& seconds) {
        int sign = 1;
        if (Eat('-')) sign = -1;
        else Eat('+');
        std::int64_t h = 0, m = 0, sec = 0;
        // Change times are parsed by this method too, so they may carry a sign and run past 24
        // hours.
        if (!Number(h, 3) || h > 167) return false;
        if (Eat(':') && (!Number(m, 2) || m > 59)) return false;
        if (Eat(':') && (!Number(sec, 2) || sec > 59)) return false;
        seconds = sign * (h * 3600 + m * 60 + sec);
        return true;
    }
    bool Change(ZoneRule::Change& c) {
        std::int64_t m = 0, w = 0, d = 0;
        if (!Eat('M') || !Number(m, 2) || !Eat('.') || !Number(w, 1) || !Eat('.') || !Number(d, 1)) return false;
        if (m < 1 || m > 12 || w < 1 || w > 5 || d > 6) return false;
        c.month = static_cast<int>(m);
        c.week = static_cast<int>(w);
        c.day = static_cast<int>(d);
        c.time = 7200;
        if (Eat('/') && !Offset(c.time)) return false;
        return true;
    }

    // Only a reference is held, so the string must outlive the parser.
    const std::string& s_;
    std::size_t i_ = 0;
};

std::int64_t OffsetSecondsAt(std::int64_t utcSeconds) {
    if (zoneOverride) return zoneOverride->OffsetAt(utcSeconds);
    std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    // A moment the system cannot convert is treated as UTC.
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}
}  // namespace

std::int64_t DateTime::UtcNowTicks() {
    // The offset applies to a pinned time as well, so a test can pin a moment and then move on
    // from it.
    if (pinnedTicks != 0) return pinnedTicks + offsetTicks;
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return kUnixEpochTicks + ticks + offsetTicks;
}

std::int64_t DateTime::LocalOffsetTicks() { return LocalOffsetTicksAt(UtcNowTicks()); }

std::int64_t DateTime::LocalOffsetTicksAt(std::int64_t utcTicks) {
    return OffsetSecondsAt(FloorDiv(utcTicks - kUnixEpochTicks, kTicksPerSecond)) * kTicksPerSecond;
}

std::int64_t DateTime::UtcToLocalTicks(std::int64_t utcTicks) { return utcTicks + LocalOffsetTicksAt(utcTicks); }

std::int64_t DateTime::LocalToUtcTicks(std::int64_t localTicks) {
    // The offset a moment has is one of those around it; try the one a day
    // before and the one a day after (every zone changes at most once a day).
    std::int64_t before = LocalOffsetTicksAt(localTicks - kTicksPerDay);
    std::int64_t after = LocalOffsetTicksAt(localTicks + kTicksPerDay);
    // The larger offset gives the earlier UTC moment and is tried first, so a local time that
    // occurs twice resolves to its first occurrence.
    std::int64_t first = localTicks - std::max(before, after);
    std::int64_t second = localTicks - std::min(before, after);
    if (UtcToLocalTicks(first) == localTicks) return first;
    if (UtcToLocalTicks(second) == localTicks) return second;
    // A skipped time keeps the offset from before the change: 02:30 on the day EST turns to EDT
    // becomes 07:30 UTC, which reads as 03:30 local.
    return localTicks - before;  // in a gap
}

std::int64_t DateTime::LocalMidnightTicks(std::int64_t localTicks) {
    return FloorDiv(localTicks, kTicksPerDay) * kTicksPerDay;
}

// Returns 0 for Sunday to 6 for Saturday; the added 7 keeps days before year 1 from giving a
// negative result.
int DateTime::Weekday(std::int64_t localTicks) {
    // 0001-01-01 was a Monday.
    return static_cast<int>((FloorDiv(localTicks, kTicksPerDay) + 1) % 7 + 7) % 7;
}

// Treats the fields as plain calendar values with no zone applied; pass the result to
// LocalToUtcTicks if they were local.
std::int64_t DateTime::TicksOf(int year, int month, int day, int hour, int minute) {
    std::int64_t seconds = DaysFromCivil(year, month, day) * kDaySeconds + hour * 3600LL + minute * 60LL;
    return kUnixEpochTicks + seconds * kTicksPerSecond;
}

bool DateTime::SetTimeZoneForTesting(const std::string& posixRule) {
    if (posixRule.empty()) {
        zoneOverride.reset();
        return true;
    }
    auto rule = RuleParser(posixRule).Parse();
    // A rule that does not parse leaves the previous override in force.
    if (!rule) return false;
    zoneOverride = *rule;
    return true;
}

void DateTime::SetOffsetForTesting(std::int64_t ticks) { offsetTicks = ticks; }
void DateTime::PinForTesting(std::int64_t utcTicks) { pinnedTicks = utcTicks; }
void DateTime::Reset() {
    offsetTicks = 0;
    pinnedTicks = 0;
    zoneOverride.reset();
}

ENGINE_RESET_HOOK(DateTime, &DateTime::Reset);

}  // namespace engine
