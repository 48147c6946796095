#include "engine/platform/DateTime.h"

#include <chrono>
#include <ctime>

#include "engine/object/Engine.h"

namespace engine {

namespace {
std::int64_t offsetTicks = 0;
std::int64_t pinnedTicks = 0;
}  // namespace

std::int64_t DateTime::UtcNowTicks() {
    if (pinnedTicks != 0) return pinnedTicks + offsetTicks;
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return kUnixEpochTicks + ticks + offsetTicks;
}

std::int64_t DateTime::LocalOffsetTicks() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

void DateTime::SetOffsetForTesting(std::int64_t ticks) { offsetTicks = ticks; }
void DateTime::PinForTesting(std::int64_t utcTicks) { pinnedTicks = utcTicks; }
void DateTime::Reset() {
    offsetTicks = 0;
    pinnedTicks = 0;
}

ENGINE_RESET_HOOK(DateTime, &DateTime::Reset);

}  // namespace engine
