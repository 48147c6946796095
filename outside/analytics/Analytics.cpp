/*
 * Collects analytics events from two APIs and serves remote settings by key, with the shared data
 * held in one State behind one mutex. An event goes from LogEvent or CustomEvent to Store, which
 * reports it to Recorder, keeps it in memory and can append it to a JSON-lines file. Remote values
 * load on first use, and the typed getters answer the caller's default when a key is missing or
 * its type does not suit. Hooks registered during static initialisation start a countdown with
 * each world, and a frame ticker raises Updated when it ends or after ForceUpdate. The mutex is
 * not recursive, so LoadRemoteLocked must be entered with it held.
 */
#include "outside/analytics/Analytics.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/resources/JsonNumber.h"
#include "engine/resources/Resources.h"
#include "outside/common/Dispatch.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"

namespace outside::analytics {
namespace {

struct State {
    std::mutex mutex;
    std::vector<AnalyticsEvent> events;
    bool limitTracking = false;
    bool deviceStats = true;
    // False makes the next read load the values again, which is how Reset discards them without
    // touching the disk.
    bool remoteLoaded = false;
    nlohmann::json remote = nlohmann::json::object();
    // Seconds left before the timed reload; it counts down only while updateArmed is set.
    double untilUpdate = 0;
    bool updateArmed = false;
    // Set by ForceUpdate and consumed by the next tick, so several calls between two ticks raise
    // Updated once.
    bool updatePending = false;
};

State& st() {
    // Allocated on first use and never freed, so it works from static initialisers in other files
    // and stays valid for calls made during exit.
    static State* s = new State;
    return *s;
}

Signal<>& updatedSignal() {
    static Signal<>* s = new Signal<>;
    return *s;
}

// The JSON line and the Recorder entry are built before e is moved into the list. The Recorder and
// Settings calls come before the lock, so their own mutexes are not taken under this one. An sdk
// event called "start" is recorded as "sdk.start".
void Store(AnalyticsEvent e) {
    nlohmann::json line = {{"sink", e.sink}, {"name", e.name}, {"params", e.params}};
    Recorder::Record("analytics", e.sink + "." + e.name, e.params);
    nlohmann::json sec = Settings::Section("analytics");
    std::string file = GetFileName(sec, "analytics", "file", "OutsideAnalytics.jsonl");
    {
        // The list and the file are updated under the same lock, so lines are written in the order
        // of the events in memory.
        std::lock_guard lock(st().mutex);
        st().events.push_back(std::move(e));
        if (!file.empty()) {
            std::ofstream out(std::filesystem::path(engine::Application::persistentDataPath()) / file,
                              std::ios::app | std::ios::binary);
            // The replace handler turns invalid UTF-8 into the replacement character; the default
            // handler would throw out of the logging call. A file that cannot be opened is
            // skipped, and the event stays in memory.
            if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        }
    }
}

// Writes the type beside the value so that integers and doubles stay distinct to a reader: a
// 64-bit 3 under "level" becomes {"name":"level","type":"long","value":3}.
nlohmann::json ParamJson(const Parameter& p) {
    nlohmann::json j = {{"name", p.name}};
    if (auto* s = std::get_if<std::string>(&p.value)) {
        j["type"] = "string";
        j["value"] = *s;
    } else if (auto* i = std::get_if<std::int64_t>(&p.value)) {
        j["type"] = "long";
        j["value"] = *i;
    } else {
        j["type"] = "double";
        // The variant has three alternatives, so double is the one left here; a fourth would need
        // its own branch, or std::get would throw.
        j["value"] = std::get<double>(p.value);
    }
    return j;
}

// The caller must hold s.mutex. Starts again from the settings values and merges the file over
// them, so results of an earlier load do not linger.
void LoadRemoteLocked(State& s) {
    nlohmann::json sec = Settings::Section("remote_settings");
    s.remote = sec.contains("values") && sec["values"].is_object() ? sec["values"] : nlohmann::json::object();
    std::string file = GetFileName(sec, "remote_settings", "file", "");
    if (!file.empty()) {
        std::filesystem::path p = std::filesystem::path(engine::Application::persistentDataPath()) / file;
        std::error_code ec;
        // The data folder wins over the asset root. The error_code overload reports a failed
        // lookup as false instead of throwing.
        if (!std::filesystem::exists(p, ec)) p = engine::Resources::FindAssetFile(file);
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            engine::Log::Error("RemoteSettings stand-in: cannot read " + file +
                               "; using the settings values");
        } else {
            try {
                nlohmann::json j = nlohmann::json::parse(in);
                if (!j.is_object()) throw std::runtime_error("not a JSON object");
                // A merge patch replaces matching keys, and a null removes one: {"a":1,"b":2}
                // patched with {"b":null,"c":3} gives {"a":1,"c":3}. Parsing and the object check
                // come first, so a malformed file leaves the settings values whole.
                s.remote.merge_patch(j);
            } catch (const std::exception& e) {
                engine::Log::Error("RemoteSettings stand-in: " + p.string() + " is malformed (" + e.what() +
                                   "); using the settings values");
            }
        }
    }
    // Set even when the file could not be used, so a bad file is reported once per load and not on
    // each read.
    s.remoteLoaded = true;
}

// Returns a copy, so the caller can inspect it after the lock is gone. A missing key comes back as
// JSON null, which the typed getters turn into their default.
nlohmann::json RemoteValue(const std::string& key) {
    State& s = st();
    std::lock_guard lock(s.mutex);
    if (!s.remoteLoaded) LoadRemoteLocked(s);
    auto it = s.remote.find(key);
    return it == s.remote.end() ? nlohmann::json() : *it;
}

// The initialiser exists for its side effects: it registers the reset, the world-start step and
// the ticker before main runs.
const bool g_hooks = [] {
    RegisterReset([] { AnalyticsLog::Reset(); });
    RegisterInit([] {
        State& s = st();
        std::lock_guard lock(s.mutex);
        nlohmann::json sec = Settings::Section("remote_settings");
        double delay = GetSeconds(sec, "remote_settings", "update_delay_s", 1.0);
        s.updateArmed = delay >= 0;
        s.untilUpdate = delay;
    });
    // With a delay of 1.0 and ticks of 0.25 the countdown reaches 0 on the fourth tick and reloads
    // there. If a forced update is pending in that same tick, both share one Updated.
    Frame::AddTicker([](double dt) {
        State& s = st();
        bool fire = false;
        {
            std::lock_guard lock(s.mutex);
            if (s.updateArmed) {
                s.untilUpdate -= dt;
                if (s.untilUpdate <= 0) {
                    s.updateArmed = false;
                    LoadRemoteLocked(s);
                    fire = true;
                }
            }
            if (s.updatePending) {
                s.updatePending = false;
                fire = true;
            }
        }
        // Raised after the lock is released, because a handler that reads a remote value takes the
        // same mutex and would deadlock.
        if (fire) {
            Recorder::Record("analytics", "RemoteSettings.Updated");
            updatedSignal().Invoke();
        }
    });
    return true;
}();

}  // namespace

void AnalyticsSdk::LogEvent(const std::string& name) { LogEvent(name, std::vector<Parameter>{}); }

void AnalyticsSdk::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    // Stays an array even without parameters, so such an sdk event has [] where an engine event
    // has null.
    nlohmann::json params = nlohmann::json::array();
    for (const auto& p : parameters) params.push_back(ParamJson(p));
    Store({"sdk", name, params});
}

void AnalyticsSdk::LogEvent(const std::string& name, const std::string& pn, const std::string& v) {
    LogEvent(name, std::vector<Parameter>{Parameter(pn, v)});
}
void AnalyticsSdk::LogEvent(const std::string& name, const std::string& pn, std::int64_t v) {
    LogEvent(name, std::vector<Parameter>{Parameter(pn, v)});
}
void AnalyticsSdk::LogEvent(const std::string& name, const std::string& pn, double v) {
    LogEvent(name, std::vector<Parameter>{Parameter(pn, v)});
}

AnalyticsResult EngineAnalytics::CustomEvent(const std::string& name) {
    return CustomEvent(name, std::map<std::string, EventValue>{});
}

AnalyticsResult EngineAnalytics::CustomEvent(const std::string& name,
                                             const std::map<std::string, EventValue>& data) {
    nlohmann::json sec = Settings::Section("analytics");
    if (!GetBool(sec, "analytics", "engine_enabled", true)) {
        // A refused event leaves this trace in Recorder but never reaches Store, so it appears
        // neither in AnalyticsLog nor in the file.
        Recorder::Record("analytics", "engine.refused", {{"name", name}, {"result", "AnalyticsDisabled"}});
        return AnalyticsResult::AnalyticsDisabled;
    }
    // Stays null when no data is given; it becomes an object only once there is a key to put in
    // it.
    nlohmann::json params = nullptr;
    if (!data.empty()) {
        params = nlohmann::json::object();
        for (const auto& [key, v] : data) {
            const std::string& k = key; // clang 14 cannot capture a structured binding
            std::visit(
                [&](const auto& x) {
                    using T = std::decay_t<decltype(x)>;
                    // Widening float to double is exact, so 0.1f is stored as 0.10000000149011612
                    // and not as 0.1.
                    if constexpr (std::is_same_v<T, float>)
                        params[k] = static_cast<double>(x);
                    else
                        params[k] = x;
                },
                v);
        }
    }
    Store({"engine", name, params});
    return AnalyticsResult::Ok;
}

bool EngineAnalytics::limitUserTracking() {
    std::lock_guard lock(st().mutex);
    return st().limitTracking;
}
// The value is stored for the getter and does not filter events: neither Store nor CustomEvent
// consults it.
void EngineAnalytics::SetLimitUserTracking(bool value) {
    Recorder::Record("analytics", "engine.SetLimitUserTracking", {{"value", value}});
    std::lock_guard lock(st().mutex);
    st().limitTracking = value;
}
bool EngineAnalytics::deviceStatsEnabled() {
    std::lock_guard lock(st().mutex);
    return st().deviceStats;
}
void EngineAnalytics::SetDeviceStatsEnabled(bool value) {
    Recorder::Record("analytics", "engine.SetDeviceStatsEnabled", {{"value", value}});
    std::lock_guard lock(st().mutex);
    st().deviceStats = value;
}

int RemoteSettings::GetInt(const std::string& key, int def) {
    nlohmann::json v = RemoteValue(key);
    // Rounds halves away from zero before the integer conversion: 2.5 becomes 3.0 and -2.5 becomes
    // -3.0.
    if (v.is_number_float()) v = std::round(v.get<double>());
    // Out of int's range is the default, never a wrapped or undefined value.
    return engine::json_number::Int(v).value_or(def);
}
float RemoteSettings::GetFloat(const std::string& key, float def) {
    return engine::json_number::Float(RemoteValue(key)).value_or(def);
}
bool RemoteSettings::GetBool(const std::string& key, bool def) {
    nlohmann::json v = RemoteValue(key);
    // No conversion between types: a stored 1 or "true" gives the default.
    return v.is_boolean() ? v.get<bool>() : def;
}
std::string RemoteSettings::GetString(const std::string& key, const std::string& def) {
    nlohmann::json v = RemoteValue(key);
    return v.is_string() ? v.get<std::string>() : def;
}
// A key stored with a null value counts as absent, since RemoteValue answers null for both.
bool RemoteSettings::HasKey(const std::string& key) { return !RemoteValue(key).is_null(); }
std::vector<std::string> RemoteSettings::GetKeys() {
    State& s = st();
    std::lock_guard lock(s.mutex);
    if (!s.remoteLoaded) LoadRemoteLocked(s);
    std::vector<std::string> out;
    // The JSON object is ordered by key, so the names come out sorted and not in file order.
    for (auto& [k, v] : s.remote.items()) out.push_back(k);
    return out;
}
void RemoteSettings::ForceUpdate() {
    Recorder::Record("analytics", "RemoteSettings.ForceUpdate");
    State& s = st();
    std::lock_guard lock(s.mutex);
    // Getters see the new values as soon as this returns, while handlers of Updated hear of them
    // at the next tick.
    LoadRemoteLocked(s);
    s.updatePending = true;
}
Signal<>& RemoteSettings::Updated() { return updatedSignal(); }

std::vector<AnalyticsEvent> AnalyticsLog::Events() {
    std::lock_guard lock(st().mutex);
    return st().events;
}
std::vector<AnalyticsEvent> AnalyticsLog::Events(const std::string& sink) {
    std::vector<AnalyticsEvent> out;
    // Events() takes the lock and returns a copy; holding the mutex here as well would deadlock.
    for (auto& e : Events())
        if (e.sink == sink) out.push_back(e);
    return out;
}
// Empties the in-memory list only; lines already written to the file remain.
void AnalyticsLog::Clear() {
    std::lock_guard lock(st().mutex);
    st().events.clear();
}
// Runs as part of ResetAll, after Settings has been reset, so the next remote read picks up fresh
// settings. The countdown stays off until the next world start arms it again.
void AnalyticsLog::Reset() {
    {
        State& s = st();
        std::lock_guard lock(s.mutex);
        s.events.clear();
        s.limitTracking = false;
        s.deviceStats = true;
        s.remoteLoaded = false;
        s.remote = nlohmann::json::object();
        s.updateArmed = false;
        s.updatePending = false;
    }
    updatedSignal().Clear();
}

}  // namespace outside::analytics
