/*
 * Schedules notifications, delivers them when their time comes and keeps them in a JSON file
 * across runs. One process-wide State holds the entries, the launch intent and the clock, all
 * under one mutex. Static calls arrive in CallStatic, which first loads the file if needed and
 * delivers what is due, then runs the named method and saves any change. A frame ticker does the
 * same delivery between calls. Functions whose names end in Locked, and Save, expect the caller to
 * hold the mutex.
 */
#include "outside/java/NotificationPlugin.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/SafeFile.h"
#include "outside/common/Dispatch.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"
#include "outside/java/JavaBridge.h"

namespace outside::java {
namespace {

using Entry = NotificationPlugin::Entry;

struct State {
    // Recursive because PollLocked and CallStatic call NowMs while they hold it, and NowMs locks
    // it again; a plain mutex would deadlock there.
    std::recursive_mutex mutex;
    // False means the entries have not been read from the file yet, so an empty map says nothing
    // about what is stored.
    bool loaded = false;
    std::map<int, Entry> entries;
    std::string launchIntent;
    std::function<std::int64_t()> clock;
};

State& state() {
    // Allocated once and never deleted, so it is still valid for code that runs during static
    // destruction.
    static State* s = new State;
    return *s;
}

std::filesystem::path StoreFile() {
    nlohmann::json sec = Settings::Section("java");
    // A "notification" setting that is missing or not an object is treated as an empty section.
    nlohmann::json n = sec.contains("notification") && sec["notification"].is_object()
                           ? sec["notification"]
                           : nlohmann::json::object();
    std::string name = GetFileName(n, "java.notification", "file", "OutsideNotifications.json");
    return std::filesystem::path(engine::Application::persistentDataPath()) / name;
}

// Writes out the whole state each time, not just the changed entry. The parsed record is left out
// because LoadLocked rebuilds it from the "json" text.
void Save(State& s) {
    nlohmann::json doc = nlohmann::json::object();
    nlohmann::json list = nlohmann::json::array();
    for (auto& [id, e] : s.entries) {
        list.push_back({{"id", e.id},
                        {"json", e.json},
                        {"nextTime", e.nextTime},
                        {"repeatRate", e.repeatRate},
                        {"delivered", e.deliveredCount},
                        {"obsolete", e.obsolete}});
    }
    doc["notifications"] = list;
    doc["launchIntent"] = s.launchIntent;
    std::filesystem::path file = StoreFile();
    std::string error;
    // A failed write is only logged: the change stays in memory, and the next Save tries again
    // with the full state.
    if (!engine::SafeFile::WriteAtomically(file, doc.dump(2), &error))
        engine::Log::Error("Notification stand-in: " + error + "; the stored notifications are unchanged");
}

// Times and rates are milliseconds; beyond year 9999 they are not times, and
// near the 64-bit limits the catch-up arithmetic would overflow.
constexpr std::int64_t kMaxMs = 253402300799999;

// An integer member within [min, max], or nothing.
std::optional<std::int64_t> IntIn(const nlohmann::json& j, const char* key, std::int64_t min, std::int64_t max) {
    // Looking up a key in a JSON value that is not an object also gives end, so such a value
    // counts as having no member.
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    // Compared as unsigned before the conversion, because a number above the signed range would
    // wrap: 18446744073709551615 would turn into -1 and pass as an id.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(max)) return std::nullopt;
    std::int64_t v = it->get<std::int64_t>();
    if (v < min || v > max) return std::nullopt;
    return v;
}

void LoadLocked(State& s) {
    if (s.loaded) return;
    // Set before reading, so a missing or damaged file is not tried again on each call; only Reset
    // makes the next access read it anew.
    s.loaded = true;
    s.entries.clear();
    std::filesystem::path file = StoreFile();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        nlohmann::json doc = nlohmann::json::parse(ss.str());
        std::vector<std::string> skipped;
        for (auto& n : doc.at("notifications")) {
            Entry e;
            auto id = IntIn(n, "id", INT32_MIN, INT32_MAX);
            auto next = IntIn(n, "nextTime", -kMaxMs, kMaxMs);
            auto rate = IntIn(n, "repeatRate", -kMaxMs, kMaxMs);
            // An absent count means 0, but one that is present and out of range discards the
            // record like the other numbers do.
            auto delivered = n.contains("delivered") ? IntIn(n, "delivered", 0, INT32_MAX) : std::optional<std::int64_t>(0);
            if (!id || !next || !rate || !delivered) {
                skipped.push_back(n.contains("id") ? n["id"].dump() : "?");
                continue;
            }
            e.id = static_cast<int>(*id);
            // A missing or malformed "json" member throws and ends the whole load in the handler
            // below, whereas a bad number skips just its own record.
            e.json = n.at("json").get<std::string>();
            e.record = nlohmann::json::parse(e.json);
            e.nextTime = *next;
            e.repeatRate = *rate;
            e.deliveredCount = static_cast<int>(*delivered);
            e.obsolete = n.value("obsolete", false);
            // If an id appears twice in the file, the later record wins.
            s.entries[e.id] = std::move(e);
        }
        if (!skipped.empty()) {
            std::string list;
            for (const auto& k : skipped) list += (list.empty() ? "" : ", ") + k;
            engine::Log::Error("Notification stand-in: " + file.string() +
                               ": out-of-range numbers in the records of id " + list + "; those are left out");
        }
        s.launchIntent = doc.value("launchIntent", "");
    } catch (const std::exception& ex) {
        engine::Log::Error("Notification stand-in: " + file.string() + " is damaged (" + ex.what() +
                           "); starting with no notifications");
        // Drops the records read before the error too, so a damaged file never leaves a partial
        // list.
        s.entries.clear();
    }
}

std::string TimeText(std::int64_t ms) {
    // Whole seconds only: 1700000000999 gives 1700000000, shown as 2023-11-14 22:13:20 UTC.
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return std::string(buf) + " UTC";
}

// Delivers each entry that is due, at most once per poll, then re-arms it or marks it obsolete.
void PollLocked(State& s) {
    LoadLocked(s);
    // Read once, so all entries in this pass are judged against the same moment.
    std::int64_t now = NotificationPlugin::NowMs();
    bool changed = false;
    for (auto& [id, e] : s.entries) {
        // An entry is due when its time equals now, not only after it.
        if (e.obsolete || e.nextTime > now) continue;
        // Stops at the int limit, which also keeps the saved count within the range LoadLocked
        // accepts.
        if (e.deliveredCount < INT32_MAX) e.deliveredCount++;
        Recorder::Record("java", "Notification.delivered",
                         {{"id", e.id},
                          {"title", e.record.value("title", nlohmann::json()).is_string()
                                        ? e.record["title"].get<std::string>()
                                        : std::string()},
                          {"time", e.nextTime}});
        if (e.repeatRate > 0) {
            // Counts the showings due up to now, so the new time lies strictly after now. With
            // nextTime 1000, repeatRate 300 and now 1750, missed is 750 / 300 + 1 = 3 and nextTime
            // becomes 1900. However many were missed, they count as one delivery.
            std::int64_t missed = (now - e.nextTime) / e.repeatRate + 1;
            e.nextTime += missed * e.repeatRate;
        } else {
            // The entry stays in the map, so it can still be found and opened until it is
            // cancelled.
            e.obsolete = true;
        }
        changed = true;
    }
    // One write after the loop covers all deliveries, and a poll with nothing due leaves the file
    // alone.
    if (changed) Save(s);
}

// The record the game hands over, key by key in its order, with the JSON type of each.
enum class Kind { Int, Text, Flag };
struct RecordKey {
    const char* name;
    Kind kind;
};
// The order of the rows matters: CheckRecord compares the game's keys with them position by
// position.
constexpr RecordKey kRecordKeys[] = {
    {"id", Kind::Int},
    {"title", Kind::Text},
    {"message", Kind::Text},
    {"targetTime", Kind::Int},
    {"repeatRate", Kind::Int},
    {"intentInfo", Kind::Text},
    {"sound", Kind::Int},
    {"visibleIcon", Kind::Int},
    {"url", Kind::Text},
    {"backgroundName", Kind::Text},
    {"smallIconName", Kind::Text},
    {"styleName", Kind::Text},
    {"isCustomNotification", Kind::Flag},
};

// Reads the record as the plug-in does: a key it needs that is missing or of
// the wrong type fails the call. Keys out of order or unknown ones still
// schedule, but are reported, since the game writes exactly these keys.
void CheckRecord(const std::string& text) {
    // The ordered type keeps the keys as they stand in the text; plain nlohmann::json sorts them,
    // which would hide a wrong order.
    nlohmann::ordered_json rec = nlohmann::ordered_json::parse(text);
    for (const RecordKey& k : kRecordKeys) {
        auto it = rec.find(k.name);
        const bool ok = it != rec.end() && (k.kind == Kind::Int    ? it->is_number_integer()
                                            : k.kind == Kind::Text ? it->is_string()
                                                                   : it->is_boolean());
        // The first bad key in table order decides the message. A key whose value is JSON null is
        // present, so it reports a wrong type, not a missing value.
        if (!ok)
            throw JavaException("org.json.JSONException",
                                std::string(it == rec.end() ? "No value for " : "Wrong type for ") + k.name);
    }
    std::vector<std::string> keys;
    for (auto it = rec.begin(); it != rec.end(); ++it) keys.push_back(it.key());
    // All needed keys are known to be present by now, so a different count means extra keys, and
    // with an equal count only the order can differ.
    bool asDocumented = keys.size() == std::size(kRecordKeys);
    for (size_t i = 0; asDocumented && i < keys.size(); ++i) asDocumented = keys[i] == kRecordKeys[i].name;
    if (!asDocumented) {
        std::string list;
        for (const std::string& k : keys) list += (list.empty() ? "" : ",") + k;
        engine::Log::Warning("Notification stand-in: record keys differ from the plug-in's record: " + list);
    }
    // Recorded before CallStatic checks the number ranges, so a record refused for its range still
    // appears here.
    Recorder::Record("java", "Notification.record", {{"keys", keys}, {"asDocumented", asDocumented}});
}

void RequireActivity(const std::string& method, const JavaArgs& args, size_t count) {
    // The count is compared first, so args[0] is not read from an empty list. Later arguments are
    // checked only by their readers, which throw ClassCastException for a wrong kind.
    if (args.size() != count || !JavaBridge::IsActivity(args[0])) {
        std::string sig;
        for (auto& a : args) sig += std::string(sig.empty() ? "" : ", ") + JavaValue::KindName(a.kind());
        throw JavaException("java.lang.NoSuchMethodError",
                            "no static method " + method + "(" + sig + ") in class " +
                                NotificationPlugin::kClassName + " (the activity comes first)");
    }
}

class NotificationClass : public JavaClassImpl {
  public:
    NotificationClass() : JavaClassImpl(NotificationPlugin::kClassName) {}

    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Comes before the method runs, so a notification that is already due counts as delivered
        // even if this call cancels it. An unknown method name also triggers it.
        PollLocked(s);
        if (method == "initNotification") {
            RequireActivity(method, args, 2);
            const std::string& text = args[1].asString();
            nlohmann::json rec;
            try {
                rec = nlohmann::json::parse(text);
            } catch (const std::exception& e) {
                throw JavaException("org.json.JSONException", e.what());
            }
            if (!rec.is_object())
                throw JavaException("org.json.JSONException", "the record is not an object");
            // Must come before the range checks below: it proves that the keys exist with integer
            // type, so a failure there can only mean a value out of range.
            CheckRecord(text);
            Entry e;
            auto id = IntIn(rec, "id", INT32_MIN, INT32_MAX);
            if (!id) throw JavaException("org.json.JSONException", "id " + rec["id"].dump() + " is not an int");
            auto target = IntIn(rec, "targetTime", -kMaxMs, kMaxMs);
            if (!target)
                throw JavaException("org.json.JSONException",
                                    "targetTime " + rec["targetTime"].dump() + " is out of range");
            auto rate = IntIn(rec, "repeatRate", -kMaxMs, kMaxMs);
            if (!rate)
                throw JavaException("org.json.JSONException",
                                    "repeatRate " + rec["repeatRate"].dump() + " is out of range");
            e.id = static_cast<int>(*id);
            e.nextTime = *target;
            e.repeatRate = *rate;
            e.record = rec;
            e.json = text;
            // A repeating record whose time has passed starts at its next future time without a
            // delivery: target 1000, rate 300 and now 1750 give 1900. A one-shot in the past keeps
            // its time and is delivered by the next poll.
            if (e.repeatRate > 0 && e.nextTime <= NotificationPlugin::NowMs()) {
                std::int64_t now = NotificationPlugin::NowMs();
                e.nextTime += ((now - e.nextTime) / e.repeatRate + 1) * e.repeatRate;
            }
            // Stored only after all checks pass, so a refused record leaves an earlier entry with
            // the same id in place. An accepted one replaces it and starts again with a delivered
            // count of 0.
            s.entries[e.id] = std::move(e);
            Save(s);
            return {};
        }
        if (method == "cancelNotificationById") {
            RequireActivity(method, args, 2);
            // An unknown id is not an error; nothing is removed and the state is saved all the
            // same.
            s.entries.erase(args[1].asInt());
            Save(s);
            return {};
        }
        if (method == "cancelAllNotification") {
            RequireActivity(method, args, 1);
            // The launch intent is kept; only the entries go.
            s.entries.clear();
            Save(s);
            return {};
        }
        if (method == "cancelObsoleteNotifications") {
            RequireActivity(method, args, 1);
            // Repeating entries never become obsolete, so they survive this however often they
            // were shown.
            std::erase_if(s.entries, [](const auto& kv) { return kv.second.obsolete; });
            Save(s);
            return {};
        }
        if (method == "restoreNotifications") {
            // After a reboot the device forgets its alarms; the stand-in keeps them, so
            // restoring only catches up on what came due meanwhile (done above).
            RequireActivity(method, args, 1);
            return {};
        }
        if (method == "getAllSavedNotificationsString") {
            RequireActivity(method, args, 1);
            std::string out;
            // Builds text such as: #7 "Hello" at 2023-11-14 22:13:20 UTC every 60 s. Entries are
            // joined by "; " in id order, and the rate is cut to whole seconds, so 1500 ms reads
            // as 1 s.
            for (auto& [id, e] : s.entries) {
                if (!out.empty()) out += "; ";
                out += "#" + std::to_string(id) + " \"" +
                       (e.record.contains("title") && e.record["title"].is_string()
                            ? e.record["title"].get<std::string>()
                            : std::string()) +
                       "\" " + (e.obsolete ? "shown " : "at ") + TimeText(e.nextTime);
                if (e.repeatRate > 0) out += " every " + std::to_string(e.repeatRate / 1000) + " s";
            }
            return out;
        }
        if (method == "getLastIntentContent") {
            RequireActivity(method, args, 1);
            // Reading does not clear it; the same intent comes back until another notification is
            // opened or Reset runs.
            return s.launchIntent;
        }
        NoSuchMethod(method, args);
    }
};

const JavaClassRegistrar g_class([] { return std::make_shared<NotificationClass>(); });

// The variable exists so that its initializer registers the reset at program start.
const bool g_reset = [] {
    RegisterReset([] { NotificationPlugin::Reset(); });
    return true;
}();

const bool g_ticker = [] {
    Frame::AddTicker([](double) {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Frames never cause the first read of the file, so stored notifications are not delivered
        // until some call has loaded them.
        if (s.loaded && !s.entries.empty()) PollLocked(s);
    });
    return true;
}();

}  // namespace

std::vector<Entry> NotificationPlugin::Scheduled() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Loads without delivering, so an entry that is already due can still appear as waiting. Call
    // Poll first for an up-to-date list.
    LoadLocked(s);
    std::vector<Entry> out;
    for (auto& [id, e] : s.entries) out.push_back(e);
    return out;
}

bool NotificationPlugin::Find(int id, Entry& out) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    auto it = s.entries.find(id);
    // On failure, out is left untouched.
    if (it == s.entries.end()) return false;
    out = it->second;
    return true;
}

void NotificationPlugin::Poll() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    PollLocked(s);
}

bool NotificationPlugin::SimulateOpen(int id) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Delivers first, so a notification that has just come due can be opened without a separate
    // Poll.
    PollLocked(s);
    auto it = s.entries.find(id);
    // The count is tested rather than the obsolete flag, so a repeating notification can be opened
    // after its first showing even though it is armed again.
    if (it == s.entries.end() || it->second.deliveredCount == 0) return false;
    s.launchIntent = it->second.record.value("intentInfo", std::string());
    Recorder::Record("java", "Notification.opened", {{"id", id}, {"intent", s.launchIntent}});
    Save(s);
    return true;
}

void NotificationPlugin::SetClock(std::function<std::int64_t()> nowMs) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // An empty function brings back the system clock.
    s.clock = std::move(nowMs);
}

std::int64_t NotificationPlugin::NowMs() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The clock function runs with the mutex held, so it must not wait for another thread that
    // needs this state.
    if (s.clock) return s.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void NotificationPlugin::Reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Makes the next access read the file again. Changes that Save could not write are lost here.
    s.loaded = false;
    s.entries.clear();
    s.launchIntent.clear();
    s.clock = nullptr;
}

}  // namespace outside::java
