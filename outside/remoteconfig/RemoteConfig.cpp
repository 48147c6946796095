/*
 * Serves configuration values from three layers: activated server values, defaults set by the
 * program, and an empty value when neither has the key. The two async calls read their settings at
 * once, then change the active values in a delayed step and report through a callback. Activated
 * values are kept in a JSON file, which is read on first access and rewritten after each
 * activation. All layers share one State behind a mutex, and functions ending in Locked expect the
 * caller to hold it.
 */
#include "outside/remoteconfig/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/SafeFile.h"
#include "engine/resources/Resources.h"
#include "outside/common/Dispatch.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"
#include "outside/common/Worker.h"

namespace outside::remoteconfig {
namespace {

using Values = std::map<std::string, std::string>;

// Only active and fetched are written to disk; defaults last until Reset or the end of the
// process. In this code fetched is filled only from the stored file, as FetchAndActivateAsync
// writes to active directly.
struct State {
    std::mutex mutex;
    bool loaded = false;
    Values active;
    std::optional<Values> fetched;  // fetched but not yet activated
    Values defaults;
};

State& st() {
    static State* s = new State;
    return *s;
}

std::filesystem::path StoreFile() {
    return std::filesystem::path(engine::Application::persistentDataPath()) / "OutsideRemoteConfig.json";
}

// Strings lose their JSON quotes and other types become JSON text: true gives "true", 5 gives "5"
// and an object gives compact JSON.
std::string AsText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
}

Values ToValues(const nlohmann::json& obj) {
    Values out;
    if (obj.is_object())
        for (auto& [k, v] : obj.items()) out[k] = AsText(v);
    return out;
}

void LoadLocked(State& s) {
    if (s.loaded) return;
    // Set before reading, so a missing or damaged file is tried once and not again on every
    // access.
    s.loaded = true;
    std::ifstream in(StoreFile(), std::ios::binary);
    if (!in) return;
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        s.active = ToValues(j.value("active", nlohmann::json::object()));
        // SaveLocked writes null when nothing is waiting; the is_object test turns that back into
        // an empty optional.
        if (j.contains("fetched") && j["fetched"].is_object()) s.fetched = ToValues(j["fetched"]);
    } catch (const std::exception& e) {
        engine::Log::Error("RemoteConfig stand-in: " + StoreFile().string() + " is damaged (" + e.what() +
                           "); starting with no stored values");
        // Active may already be filled when the fetched part throws, so both are cleared to avoid
        // a half-loaded state.
        s.active.clear();
        s.fetched.reset();
    }
}

void SaveLocked(const State& s) {
    nlohmann::json j = {{"active", s.active},
                        {"fetched", s.fetched ? nlohmann::json(*s.fetched) : nlohmann::json()}};
    std::string error;
    // If writing fails, the new values still apply in memory, but the next load brings back the
    // older ones from disk.
    if (!engine::SafeFile::WriteAtomically(StoreFile(), j.dump(2), &error))
        engine::Log::Error("RemoteConfig stand-in: " + error + "; the stored values are unchanged");
}

// Values from the file override the inline ones key by key: inline a=1, b=2 with b=3 in the file
// gives a=1, b=3. A file in the persistent data folder is preferred to an asset of the same name.
Values ServerValues() {
    nlohmann::json sec = Settings::Section("remoteconfig");
    Values v = ToValues(sec.value("server_values", nlohmann::json::object()));
    std::string file = GetFileName(sec, "remoteconfig", "server_file", "");
    if (!file.empty()) {
        std::filesystem::path p = std::filesystem::path(engine::Application::persistentDataPath()) / file;
        std::error_code ec;
        if (!std::filesystem::exists(p, ec)) p = engine::Resources::FindAssetFile(file);
        std::ifstream in(p, std::ios::binary);
        try {
            if (!in) throw std::runtime_error("cannot read it");
            // The file is parsed completely before the first key is merged, so a damaged file
            // leaves the inline values as they were.
            for (auto& [k, x] : ToValues(nlohmann::json::parse(in))) v[k] = x;
        } catch (const std::exception& e) {
            engine::Log::Error("RemoteConfig stand-in: server file " + file + ": " + e.what());
        }
    }
    return v;
}

// Call this without holding the State mutex: the callback may well call GetValue, which would
// deadlock on it.
void Complete(const char* what, bool ok, std::function<void(bool)> done) {
    Recorder::Record("remoteconfig", what, {{"success", ok}});
    if (done) done(ok);
}

const bool g_hooks = [] {
    RegisterReset([] { RemoteConfig::Reset(); });
    return true;
}();

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// Case is ignored but spaces are not trimmed, so "YES" is true and " yes" throws. Empty text is
// false, which also covers a key found in no layer.
bool ConfigValue::BooleanValue() const {
    std::string t = Lower(text_);
    if (t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on") return true;
    if (t.empty() || t == "0" || t == "false" || t == "f" || t == "no" || t == "n" || t == "off")
        return false;
    throw ValueFormatError("\"" + text_ + "\" is not a boolean");
}

std::int64_t ConfigValue::LongValue() const {
    if (text_.empty()) return 0;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), v);
    // The whole text must be used: "12abc" stops after two characters and throws. So do "+5", a
    // leading space and values outside 64 bits.
    if (ec != std::errc() || p != text_.data() + text_.size())
        throw ValueFormatError("\"" + text_ + "\" is not a 64-bit integer");
    return v;
}

double ConfigValue::DoubleValue() const {
    if (text_.empty()) return 0;
    try {
        size_t used = 0;
        double v = std::stod(text_, &used);
        // stod accepts a leading number, so "1.5x" would pass as 1.5; comparing used (3) with the
        // length (4) rejects it. Range errors from stod end in the same ValueFormatError.
        if (used != text_.size()) throw std::invalid_argument("trailing text");
        return v;
    } catch (const std::exception&) {
        throw ValueFormatError("\"" + text_ + "\" is not a number");
    }
}

RemoteConfig& RemoteConfig::DefaultInstance() {
    static RemoteConfig* instance = new RemoteConfig;
    return *instance;
}

// The callback receives true only if activation changed something. It gets false when nothing was
// waiting or the waiting values equal the active ones.
void RemoteConfig::ActivateAsync(std::function<void(bool)> done) {
    Recorder::Record("remoteconfig", "ActivateAsync");
    nlohmann::json sec = Settings::Section("remoteconfig");
    double delay = GetSeconds(sec, "remoteconfig", "activate_delay_s", 0.05);
    bool onWorker = GetBool(sec, "remoteconfig", "on_worker", true);
    Worker::Deliver(delay, onWorker, [done = std::move(done)]() mutable {
        bool changed = false;
        {
            State& s = st();
            std::lock_guard lock(s.mutex);
            LoadLocked(s);
            if (s.fetched) {
                // Compared before the move, which empties the fetched map.
                changed = *s.fetched != s.active;
                s.active = std::move(*s.fetched);
                s.fetched.reset();
                SaveLocked(s);
            }
        }
        Complete("ActivateAsync.done", changed, std::move(done));
    });
}

void RemoteConfig::FetchAndActivateAsync(std::function<void(bool)> done) {
    Recorder::Record("remoteconfig", "FetchAndActivateAsync");
    nlohmann::json sec = Settings::Section("remoteconfig");
    double delay = GetSeconds(sec, "remoteconfig", "fetch_delay_s", 0.3);
    bool onWorker = GetBool(sec, "remoteconfig", "on_worker", true);
    bool fails = GetBool(sec, "remoteconfig", "fetch_fails", false) ||
                 engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
    // Server values are read at the time of the call, so edits to the file during the delay are
    // not picked up.
    Values server = fails ? Values{} : ServerValues();
    Worker::Deliver(delay, onWorker, [done = std::move(done), fails, server = std::move(server)]() mutable {
        if (!fails) {
            State& s = st();
            std::lock_guard lock(s.mutex);
            LoadLocked(s);
            // The whole set is replaced, so keys the server no longer sends disappear and fall
            // back to their defaults. On failure this block is skipped and the old values stay.
            s.active = std::move(server);
            s.fetched.reset();
            SaveLocked(s);
        }
        // Here true means that the fetch succeeded, even if no value changed, unlike in
        // ActivateAsync.
        Complete("FetchAndActivateAsync.done", !fails, std::move(done));
    });
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
    State& s = st();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    auto it = s.active.find(key);
    // An active value wins even when its text is empty. The result's source tells the caller which
    // layer supplied it.
    if (it != s.active.end()) return ConfigValue(it->second, ValueSource::RemoteValue);
    auto d = s.defaults.find(key);
    if (d != s.defaults.end()) return ConfigValue(d->second, ValueSource::DefaultValue);
    return ConfigValue({}, ValueSource::StaticValue);
}

std::vector<std::string> RemoteConfig::Keys() const {
    State& s = st();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    std::vector<std::string> out;
    for (auto& [k, v] : s.active) out.push_back(k);
    for (auto& [k, v] : s.defaults)
        if (!s.active.count(k)) out.push_back(k);
    // The two loops append two separately sorted runs: active b, d and defaults a, b give b, d, a,
    // which becomes a, b, d.
    std::sort(out.begin(), out.end());
    return out;
}

void RemoteConfig::SetDefaults(std::map<std::string, std::string> defaults) {
    Recorder::Record("remoteconfig", "SetDefaults", defaults);
    State& s = st();
    std::lock_guard lock(s.mutex);
    // Replaces all earlier defaults instead of merging with them.
    s.defaults = std::move(defaults);
}

void RemoteConfig::Reset() {
    State& s = st();
    std::lock_guard lock(s.mutex);
    // Makes the next access read the stored file again. The file itself is not deleted, so
    // activated values come back while defaults must be set anew.
    s.loaded = false;
    s.active.clear();
    s.fetched.reset();
    s.defaults.clear();
}

}  // namespace outside::remoteconfig
