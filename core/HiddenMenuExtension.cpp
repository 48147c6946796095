/*
 * Keeps the process-wide table of hidden menu extensions and hands out sorted copies of it. The
 * four Register overloads differ in the function type they accept; each works out whether the
 * marker's kind fits that type and passes the answer to the shared Add, which refuses or stores.
 * One mutex guards the table for adding, removing and copying. Class names are turned into dotted
 * form on the way in and on lookup, so both spellings of a class reach the same entry.
 */
#include "core/HiddenMenuExtension.h"

#include <algorithm>
#include <mutex>

#include "engine/log/Log.h"

namespace KIV::Utility {

namespace {

struct Table {
    std::mutex mutex;
    std::vector<HiddenMenuExtensionEntry> entries;
};

Table& table() {
    // Built at the first call, so a registration from another file's static initializer finds it
    // ready whatever the load order. It is not deleted, so calls made while the program exits
    // still find it.
    static Table* t = new Table();  // registrations run at load time, from any library
    return *t;
}

// Turns "::" into "." and drops spaces. "KIV::KIVDebugExtensions" becomes
// "KIV.KIVDebugExtensions"; a leading "::" adds no dot, because nothing has been written before
// it.
std::string DottedName(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            if (!out.empty()) out += '.';
            ++i;
            continue;
        }
        if (name[i] != ' ') out += name[i];
    }
    return out;
}

template <class M>
bool Add(HiddenMenuExtensionAttribute marker, std::string_view className, std::string_view methodName,
         M method, bool fits) {
    std::string name = DottedName(className);
    if (!method || !fits) {
        engine::Log::Error("Hidden menu extension " + name + "." + std::string(methodName) +
                           " does not fit the kind " + HiddenMenuExtensionName(marker.type));
        return false;
    }
    auto& t = table();
    std::lock_guard lock(t.mutex);
    HiddenMenuExtensionEntry entry{marker.type, marker.priority, name, std::string(methodName), method};
    for (auto& e : t.entries) {
        if (e.className == entry.className && e.methodName == entry.methodName) {
            // Overwrites in place, so a repeated registration keeps the position of the first one,
            // which decides its order among equal priorities.
            e = std::move(entry);
            return true;
        }
    }
    t.entries.push_back(std::move(entry));
    return true;
}

}  // namespace

const char* HiddenMenuExtensionName(HiddenMenuExtension kind) {
    switch (kind) {
        case HiddenMenuExtension::BuildInfo: return "BuildInfo";
        case HiddenMenuExtension::Utility: return "Utility";
        case HiddenMenuExtension::GUILine: return "GUILine";
        case HiddenMenuExtension::GUIBlock: return "GUIBlock";
        case HiddenMenuExtension::OnClosed: return "OnClosed";
    }
    return "Unknown";
}

bool HiddenMenuExtensions::Register(HiddenMenuExtensionAttribute marker, std::string_view className,
                                    std::string_view methodName, BuildInfoMethod method) {
    return Add(marker, className, methodName, method, marker.type == HiddenMenuExtension::BuildInfo);
}

bool HiddenMenuExtensions::Register(HiddenMenuExtensionAttribute marker, std::string_view className,
                                    std::string_view methodName, RowMethod method) {
    return Add(marker, className, methodName, method,
               marker.type == HiddenMenuExtension::Utility || marker.type == HiddenMenuExtension::GUILine);
}

bool HiddenMenuExtensions::Register(HiddenMenuExtensionAttribute marker, std::string_view className,
                                    std::string_view methodName, BlockMethod method) {
    return Add(marker, className, methodName, method, marker.type == HiddenMenuExtension::GUIBlock);
}

bool HiddenMenuExtensions::Register(HiddenMenuExtensionAttribute marker, std::string_view className,
                                    std::string_view methodName, ClosedMethod method) {
    return Add(marker, className, methodName, method, marker.type == HiddenMenuExtension::OnClosed);
}

bool HiddenMenuExtensions::Unregister(std::string_view className, std::string_view methodName) {
    std::string name = DottedName(className);
    auto& t = table();
    std::lock_guard lock(t.mutex);
    // Add keeps each class and method pair unique, so the first match is the only one.
    auto it = std::find_if(t.entries.begin(), t.entries.end(), [&](const HiddenMenuExtensionEntry& e) {
        return e.className == name && e.methodName == methodName;
    });
    if (it == t.entries.end()) return false;
    t.entries.erase(it);
    return true;
}

std::vector<HiddenMenuExtensionEntry> HiddenMenuExtensions::Collect() {
    std::vector<HiddenMenuExtensionEntry> out;
    {
        // The lock covers only the copy. Sorting works on the caller's own list, which later
        // registrations do not change.
        auto& t = table();
        std::lock_guard lock(t.mutex);
        out = t.entries;
    }
    std::stable_sort(out.begin(), out.end(), [](const HiddenMenuExtensionEntry& a,
                                                const HiddenMenuExtensionEntry& b) {
        // Strictly greater, so equal priorities stay as registered: 100, 50, 100 comes out as
        // first, third, second.
        return a.priority > b.priority;
    });
    return out;
}

}  // namespace KIV::Utility
