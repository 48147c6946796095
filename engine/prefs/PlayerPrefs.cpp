/*
 * Holds typed preferences in one sorted in-memory map and moves them to and from a JSON file.
 * Reading and changing values takes the State lock and goes through EnsureLoaded, which reads the
 * file on first use. Changes only mark the state dirty; Save then writes the whole map to a
 * temporary file and commits it over the real one. Reload, SetFilePathOverride and Reset clear the
 * map and the loaded flag, so the next access reads again and unsaved changes are lost.
 * SaveAndReset is the path that writes them first.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <variant>

#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/SafeFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, float, std::string>;

struct State {
    // Recursive because the public methods call each other with the lock held: EnsureLoaded calls
    // filePath, and SaveAndReset calls Save and Reset. A plain mutex would deadlock there.
    std::recursive_mutex mutex;
    bool loaded = false;
    bool dirty = false;
    // The transparent comparator lets find take a string_view without building a string. The map's
    // order is also the order of Keys and of the saved file.
    std::map<std::string, Value, std::less<>> values;
    // Empty means no override.
    fs::path overridePath;
    fs::path loadedPath;  // the file the values came from; Save writes there
    PlayerPrefs::WriteFault fault = PlayerPrefs::WriteFault::None;
};

State& state() {
    static State* s = new State();
    return *s;
}

// Keeps a damaged file for inspection: "<file>.damaged", then ".damaged.1", ...
fs::path DamagedName(const fs::path& file) {
    fs::path target = file.string() + ".damaged";
    std::error_code ec;
    // With ".damaged" and ".damaged.1" taken, this settles on ".damaged.2". The limit on i makes
    // sure the search ends.
    for (int i = 1; fs::exists(target, ec) && i < 1000; ++i)
        target = file.string() + ".damaged." + std::to_string(i);
    return target;
}

void SetAside(const fs::path& file, const std::string& why) {
    fs::path target = DamagedName(file);
    std::error_code ec;
    // Moving the file away means the next Save creates a new one instead of replacing the damaged
    // data. A failed rename is only logged, and loading ends with an empty map in both cases.
    fs::rename(file, target, ec);
    if (ec) {
        Log::Error("PlayerPrefs: damaged file " + file.string() + " (" + why +
                   "); could not move it aside: " + ec.message() + "; starting with empty preferences");
    } else {
        Log::Error("PlayerPrefs: damaged file " + file.string() + " (" + why + "); kept as " +
                   target.string() + "; starting with empty preferences");
    }
}

// Values the game cannot hold are left out; the file as it was is kept next to it
// (like a damaged one) before the next save writes the rest.
void KeepCopy(const fs::path& file, const std::vector<std::string>& keys) {
    fs::path target = DamagedName(file);
    std::error_code ec;
    // A copy and not a rename, since the load goes on with the entries that are good and the file
    // stays in use.
    fs::copy_file(file, target, ec);
    std::string names;
    for (const auto& k : keys) names += (names.empty() ? "\"" : ", \"") + k + "\"";
    Log::Error("PlayerPrefs: " + file.string() + ": out-of-range value for " + names + " left out; " +
               (ec ? "could not keep a copy: " + ec.message() : "the file is kept as " + target.string()));
}

// JSON has no NaN or infinity: such floats are written as these strings, so they
// read back instead of making the whole file look damaged.
std::optional<float> NonFinite(const std::string& text) {
    // The match is exact and case-sensitive. Any other text gives nullopt, which EnsureLoaded
    // treats as a bad value.
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

// The caller must hold the lock.
void EnsureLoaded(State& s) {
    if (s.loaded) return;
    // Set before reading, so a file that is missing or damaged is dealt with once and not again on
    // each access.
    s.loaded = true;
    s.dirty = false;
    s.values.clear();
    fs::path file = PlayerPrefs::filePath();
    // Recorded even when no file exists yet, as Save takes its target from here.
    s.loadedPath = file;
    std::error_code ec;
    // A missing file is the normal first run: empty preferences and no error line.
    if (!fs::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("PlayerPrefs: cannot read " + file.string());
        return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(ss.str());
    } catch (const std::exception& e) {
        SetAside(file, e.what());
        return;
    }
    if (!doc.is_object()) {
        SetAside(file, "the top level is not an object");
        return;
    }
    // Filled on the side and moved into the state only at the end. If the third entry is
    // malformed, the two good ones before it are dropped as well, so a file is never half loaded.
    std::map<std::string, Value, std::less<>> values;
    std::vector<std::string> outOfRange;
    for (auto& [key, entry] : doc.items()) {
        // Each value is {"int": n} | {"float": x} | {"string": "..."}.
        if (!entry.is_object() || entry.size() != 1) {
            SetAside(file, "entry \"" + key + "\" is not a typed value");
            return;
        }
        auto only = entry.begin();  // the proxy of items() would dangle here
        const std::string& type = only.key();
        const nlohmann::json& v = only.value();
        // The parser holds non-negative numbers as unsigned and negative ones as signed, so each
        // is compared in its own type below: 2147483648 is left out, -2147483648 is kept. A
        // fraction such as 1.5 under "int" is no range problem but a bad value, which sets the
        // whole file aside.
        if (type == "int" && v.is_number_integer()) {
            // Wrapping 4294967297 to 1 would pass for a good value and be saved over the original.
            bool fits = v.is_number_unsigned()
                            ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                            : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                  v.get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (fits)
                values[key] = v.get<int>();
            else
                outOfRange.push_back(key);
        } else if (type == "float" && v.is_number()) {
            // Whole numbers are accepted here too, so {"float": 3} reads as 3. The range is
            // checked on the double, because casting one outside float's range is undefined; 1e39
            // is left out.
            double d = v.get<double>();
            if (std::fabs(d) <= std::numeric_limits<float>::max())
                values[key] = static_cast<float>(d);
            else
                outOfRange.push_back(key);
        } else if (type == "float" && v.is_string() && NonFinite(v.get<std::string>())) {
            values[key] = *NonFinite(v.get<std::string>());
        } else if (type == "string" && v.is_string()) {
            values[key] = v.get<std::string>();
        } else {
            SetAside(file, "entry \"" + key + "\" has a bad " + type + " value");
            return;
        }
    }
    if (!outOfRange.empty()) KeepCopy(file, outOfRange);
    s.values = std::move(values);
}

// Strict dump refuses bytes that are not UTF-8; the lenient one used for saving
// would turn two such keys into one.
bool ValidKey(std::string_view key, const char* what) {
    // The dumped text is thrown away; the call is made for the exception it raises on bad bytes,
    // such as a lone 0xFF.
    try {
        (void)nlohmann::json(std::string(key)).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        Log::Error(std::string("PlayerPrefs.") + what + ": the key is not valid UTF-8; nothing stored");
        return false;
    }
}

template <class T>
void SetValue(std::string_view key, T value, const char* what) {
    // Checked before the lock and the load, so a refused key changes nothing.
    if (!ValidKey(key, what)) return;
    State& s = state();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), Value(std::move(value)));
    } else if (auto* cur = std::get_if<T>(&it->second); cur && *cur == value) {
        // The same value in the same type leaves the state clean and spares a write. NaN never
        // equals itself, so setting it again does mark the state dirty.
        return;
    } else {
        // Replaces a value of another type as well, so SetString on a key that held an int turns
        // it into a string.
        it->second = Value(std::move(value));
    }
    s.dirty = true;
}

// Null means either that the key is absent or that it holds another type. The pointer leads into
// the map, so it may be used only while the caller holds the lock.
template <class T>
const T* GetValue(State& s, std::string_view key) {
    EnsureLoaded(s);
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) { SetValue<int>(key, value, "SetInt"); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { SetValue<float>(key, value, "SetFloat"); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    // Only keys are checked for valid UTF-8; a value is stored with its bytes as given.
    SetValue<std::string>(key, std::string(value), "SetString");
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const int* v = GetValue<int>(s, key);
    return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const float* v = GetValue<float>(s, key);
    return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const std::string* v = GetValue<std::string>(s, key);
    // The copy is made before the lock is released, so the caller gets no reference into the map.
    return v ? *v : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    // True for a value of any type, so GetInt can still give its default for a key that exists.
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    // Deleting an absent key is no change and leaves the dirty flag alone.
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    if (s.values.empty()) return;
    // Memory only; the file keeps its entries until the next Save.
    s.values.clear();
    s.dirty = true;
}

std::vector<std::string> PlayerPrefs::Keys() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    std::vector<std::string> out;
    for (auto& [k, v] : s.values) out.push_back(k);
    return out;
}

bool PlayerPrefs::dirty() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Needs no load: values cannot change before one, so an unloaded state is clean.
    return s.dirty;
}

bool PlayerPrefs::Save() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Without this, a Save ahead of any access would have no path and no values to write.
    EnsureLoaded(s);
    fs::path file = s.loadedPath;
    std::error_code ec;
    // A clean state is still written when the file is absent, so with no preferences set Save
    // creates a file holding an empty object.
    if (!s.dirty && fs::exists(file, ec)) return true;

    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (auto& [key, value] : s.values) {
        nlohmann::ordered_json entry;
        if (auto* i = std::get_if<int>(&value)) {
            entry["int"] = *i;
        } else if (auto* f = std::get_if<float>(&value)) {
            // The JSON writer would turn a non-finite float into null, which EnsureLoaded rejects
            // as a bad value.
            if (std::isnan(*f))
                entry["float"] = "NaN";
            else if (std::isinf(*f))
                entry["float"] = *f > 0 ? "Infinity" : "-Infinity";
            else
                entry["float"] = static_cast<double>(*f);
        } else {
            entry["string"] = std::get<std::string>(value);
        }
        doc[key] = std::move(entry);
    }
    // A string that is not valid UTF-8 is saved with U+FFFD in place of the bad bytes
    // rather than failing the whole save.
    std::string data = doc.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace);
    data += '\n';

    std::string error;
    if (!SafeFile::WriteTemporary(file, data, &error)) {
        Log::Error("PlayerPrefs: " + error);
        // The dirty flag stays set on each failure path, so a later Save tries again.
        return false;
    }
    if (s.fault == WriteFault::BeforeRename) {
        // Cleared before returning, so the fault hits one Save and the next goes through.
        s.fault = WriteFault::None;
        Log::Error("PlayerPrefs: write of " + file.string() + " interrupted before the rename (test fault)");
        return false;
    }
    if (!SafeFile::Commit(file, &error)) {
        Log::Error("PlayerPrefs: " + error);
        return false;
    }
    s.dirty = false;
    return true;
}

fs::path PlayerPrefs::filePath() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.overridePath.empty()) return s.overridePath;
    return fs::path(Application::persistentDataPath()) / kFileName;
}

// Unsaved changes are dropped, not carried to the new path; call Save first to keep them.
void PlayerPrefs::SetFilePathOverride(fs::path path) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.overridePath = std::move(path);
    s.loaded = false;
    s.dirty = false;
    s.values.clear();
}

void PlayerPrefs::Reload() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.dirty = false;
    s.values.clear();
}

void PlayerPrefs::SetWriteFaultForTesting(WriteFault fault) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.fault = fault;
}

void PlayerPrefs::Reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.dirty = false;
    s.values.clear();
    s.overridePath.clear();
    s.fault = WriteFault::None;
}

void PlayerPrefs::SaveAndReset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The test keeps untouched preferences from creating a file, which Save alone would do when
    // none exists. Save logs its own failure, and Reset follows either way.
    if (s.loaded && s.dirty) Save();
    Reset();
}

ENGINE_RESET_HOOK(PlayerPrefs, &PlayerPrefs::SaveAndReset);

}  // namespace engine
