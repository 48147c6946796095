/*
 * Answers questions about the device by returning a stored override when there is one and
 * otherwise asking Linux at call time. The overrides sit in one mutex-guarded State: the setters
 * fill its optionals, the matching getters look there first, and Reset empties them all. The host
 * name and the processor count have no override. Probed values are not kept, except the unique
 * identifier, which is stored in the same slot as its override.
 */
#include "engine/platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/object/Engine.h"

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    std::optional<std::string> model, uniqueId, os;
    std::optional<int> memory, frequency, graphicsMemory;
};

// Allocated once and not destroyed, so it stays usable while other statics are torn down at exit.
State& state() {
    static State* s = new State();
    return *s;
}

// A file that is absent or unreadable gives an empty string, which the callers take as "not
// available here" and move on to their next source.
std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// FNV-1a, so the raw machine id never leaves the process.
std::string Hash(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    // Going through unsigned char keeps bytes of 0x80 and above from being sign-extended before
    // the XOR.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    std::ostringstream ss;
    ss << std::hex << h;
    std::string out = ss.str();
    // std::hex drops leading zeros, so they are put back to keep the length at 16: abc gets 13
    // zeros in front. A 64-bit value has at most 16 digits, so the subtraction cannot wrap.
    return std::string(16 - out.size(), '0') + out;
}

}  // namespace

std::string SystemInfo::deviceModel() {
    std::lock_guard lock(state().mutex);
    return state().model.value_or("Desktop");
}

std::string SystemInfo::deviceName() {
    char buf[256] = {0};
    if (::gethostname(buf, sizeof buf - 1) != 0) return "localhost";
    return buf;
}

std::string SystemInfo::deviceUniqueIdentifier() {
    std::lock_guard lock(state().mutex);
    if (state().uniqueId) return *state().uniqueId;
    std::string id = ReadFirstLine("/etc/machine-id");
    if (id.empty()) id = ReadFirstLine("/var/lib/dbus/machine-id");
    if (id.empty()) {
        // Last resort when neither file gives an id. The zeroed buffer and the size less one keep
        // the name terminated even if it is cut short.
        char buf[256] = {0};
        ::gethostname(buf, sizeof buf - 1);
        id = buf;
    }
    // Later calls return this stored hash without touching the files. An id given to the setter
    // lands in the same slot and is returned as it is, unhashed.
    state().uniqueId = Hash("kiv-device:" + id);
    return *state().uniqueId;
}

std::string SystemInfo::operatingSystem() {
    std::lock_guard lock(state().mutex);
    if (state().os) return *state().os;
    struct utsname u {};
    if (::uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

int SystemInfo::systemMemorySize() {
    std::lock_guard lock(state().mutex);
    if (state().memory) return *state().memory;
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long size = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    // Widened before the multiplication so the byte count does not overflow a 32-bit long: 4194304
    // pages of 4096 bytes give 16384 MB.
    return static_cast<int>((static_cast<long long>(pages) * size) / (1024 * 1024));
}

int SystemInfo::processorCount() {
    unsigned n = std::thread::hardware_concurrency();
    // The standard lets hardware_concurrency return 0 when the count is unknown; callers get at
    // least 1.
    return n == 0 ? 1 : static_cast<int>(n);
}

int SystemInfo::processorFrequency() {
    {
        // The lock covers only the override check and is released before the file reads below.
        std::lock_guard lock(state().mutex);
        if (state().frequency) return *state().frequency;
    }
    // kHz, present where the kernel has a frequency driver.
    std::string khz = ReadFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    if (!khz.empty()) {
        try {
            // 3600000 kHz gives 3600 MHz. Text that does not parse throws, and the search goes on
            // with /proc/cpuinfo.
            long long v = std::stoll(khz);
            if (v > 0) return static_cast<int>(v / 1000);
        } catch (const std::exception&) {
        }
    }
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // A prefix test; only the first matching line is used, as the loop ends after it either
        // way.
        if (line.rfind("cpu MHz", 0) != 0) continue;
        auto colon = line.find(':');
        if (colon == std::string::npos) break;
        try {
            double mhz = std::stod(line.substr(colon + 1));
            // The upper bound keeps the cast within int, and NaN fails both comparisons.
            if (mhz > 0 && mhz < 1e6) return static_cast<int>(mhz);
        } catch (const std::exception&) {
        }
        break;
    }
    return 0;
}

int SystemInfo::graphicsMemorySize() {
    {
        std::lock_guard lock(state().mutex);
        if (state().graphicsMemory) return *state().graphicsMemory;
    }
    // Bytes; drivers that expose it put it here. Integrated and software drawing have none to tell.
    for (const char* path : {"/sys/class/drm/card0/device/mem_info_vram_total",
                             "/sys/class/drm/card1/device/mem_info_vram_total"}) {
        std::string bytes = ReadFirstLine(path);
        if (bytes.empty()) continue;
        try {
            long long v = std::stoll(bytes);
            // 8589934592 bytes give 8192 MB. A zero, negative or unparsable value moves on to the
            // next card.
            if (v > 0) return static_cast<int>(v / (1024 * 1024));
        } catch (const std::exception&) {
        }
    }
    return 0;
}

void SystemInfo::SetProcessorFrequency(int megahertz) {
    std::lock_guard lock(state().mutex);
    state().frequency = megahertz;
}

void SystemInfo::SetGraphicsMemorySize(int megabytes) {
    std::lock_guard lock(state().mutex);
    state().graphicsMemory = megabytes;
}

void SystemInfo::SetDeviceModel(std::string model) {
    std::lock_guard lock(state().mutex);
    state().model = std::move(model);
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string id) {
    std::lock_guard lock(state().mutex);
    state().uniqueId = std::move(id);
}

void SystemInfo::SetOperatingSystem(std::string os) {
    std::lock_guard lock(state().mutex);
    state().os = std::move(os);
}

void SystemInfo::SetSystemMemorySize(int megabytes) {
    std::lock_guard lock(state().mutex);
    state().memory = megabytes;
}

// Also drops the stored identifier hash, so the next call works it out again.
void SystemInfo::Reset() {
    std::lock_guard lock(state().mutex);
    state().model.reset();
    state().uniqueId.reset();
    state().os.reset();
    state().memory.reset();
    state().frequency.reset();
    state().graphicsMemory.reset();
}

ENGINE_RESET_HOOK(SystemInfo, &SystemInfo::Reset);

}  // namespace engine
