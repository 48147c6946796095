/*
 * Holds one JSON settings document, loaded on first use from the asset file with the data folder's
 * file merged over it. Section and Document return copies, and the free getters read single keys
 * from such a copy, falling back to a default with a log line when the value does not fit. Changes
 * to the document raise a generation number, which lets code that caches settings notice them. One
 * mutex guards the state, and LoadLocked expects it to be held.
 */
#include "outside/common/Settings.h"

#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/SafeFile.h"
#include "engine/resources/Resources.h"

namespace outside {
namespace {

struct State {
    std::mutex mutex;
    bool loaded = false;
    nlohmann::json doc = nlohmann::json::object();
    // Never goes back, not even on Reset, so a cached number cannot match a later document by
    // accident.
    std::uint64_t generation = 1;
};

State& state() {
    static State s;
    return s;
}

// False (and one error line) when the file exists but is not a JSON object.
bool ReadFile(const std::filesystem::path& file, nlohmann::json& out) {
    // out is assigned only on success, so after a false result the caller's document is unchanged.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("OutsideSettings: cannot read " + file.string() + "; using defaults");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        nlohmann::json parsed = nlohmann::json::parse(ss.str());
        if (!parsed.is_object()) {
            engine::Log::Error("OutsideSettings: " + file.string() + " is not a JSON object; using defaults");
            return false;
        }
        out = std::move(parsed);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("OutsideSettings: " + file.string() + " is malformed (" + e.what() +
                           "); using defaults");
        return false;
    }
}

void LoadLocked(State& s) {
    if (s.loaded) return;
    // Set before reading, so a missing or malformed file is not tried again on each call; Reload
    // or Reset allows another attempt.
    s.loaded = true;
    s.doc = nlohmann::json::object();
    std::filesystem::path assetFile = engine::Resources::FindAssetFile(Settings::kFileName);
    if (!assetFile.empty()) {
        nlohmann::json base;
        // An unusable asset file leaves an empty object, and the local file is still merged over
        // that.
        if (ReadFile(assetFile, base)) s.doc = std::move(base);
    }
    std::error_code ec;
    std::filesystem::path local =
        std::filesystem::path(engine::Application::persistentDataPath()) / Settings::kFileName;
    // The local file is optional: its absence is no error and logs nothing.
    if (std::filesystem::exists(local, ec)) {
        nlohmann::json over;
        // Sections merge key by key, and a null removes a key: {"x":{"a":1,"b":2}} patched with
        // {"x":{"a":null}} leaves {"x":{"b":2}}.
        if (ReadFile(local, over)) s.doc.merge_patch(over);
    }
    ++s.generation;
}

void WarnType(std::string_view section, const char* key, const char* want) {
    engine::Log::Warning("OutsideSettings: " + std::string(section) + "." + key + " should be " + want +
                         "; using the default");
}

void OutOfRange(std::string_view section, const char* key, const std::string& value, const std::string& min,
                const std::string& max) {
    engine::Log::Error("OutsideSettings: " + std::string(section) + "." + key + " = " + value +
                       " is out of range (" + min + " to " + max + "); using the default");
}

}  // namespace

nlohmann::json Settings::Section(std::string_view name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    auto it = s.doc.find(std::string(name));
    // A missing section and one of the wrong type both read as empty, so the getters give their
    // defaults without further checks.
    if (it == s.doc.end() || !it->is_object()) return nlohmann::json::object();
    return *it;
}

nlohmann::json Settings::Document() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    return s.doc;
}

void Settings::Reload() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Only marks the document as stale; the files are read at the next Section, Document or Patch.
    // That load raises the generation a second time.
    s.loaded = false;
    ++s.generation;
}

void Settings::SetDocument(nlohmann::json doc) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Counts as loaded, so the files do not overwrite this document until Reload or Reset.
    s.loaded = true;
    s.doc = doc.is_object() ? std::move(doc) : nlohmann::json::object();
    ++s.generation;
}

void Settings::Patch(std::string_view section, const nlohmann::json& values) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Must come before the change: with loaded still false, the next read would rebuild the
    // document from the files and lose the patch.
    LoadLocked(s);
    nlohmann::json& target = s.doc[std::string(section)];
    // operator[] adds a missing section as null, which is turned into an object here along with a
    // section of another type.
    if (!target.is_object()) target = nlohmann::json::object();
    target.merge_patch(values);
    ++s.generation;
}

std::uint64_t Settings::generation() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.generation;
}

void Settings::Reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    // Drops documents given through SetDocument and edits made through Patch; the next read starts
    // from the files.
    s.doc = nlohmann::json::object();
    ++s.generation;
}

bool GetBool(const nlohmann::json& section, std::string_view name, const char* key, bool def) {
    auto it = section.find(key);
    // An explicit null means the same as a missing key: the default, without a warning. The other
    // getters follow this rule.
    if (it == section.end() || it->is_null()) return def;
    if (!it->is_boolean()) {
        WarnType(name, key, "true or false");
        return def;
    }
    return it->get<bool>();
}

double GetNumber(const nlohmann::json& section, std::string_view name, const char* key, double def) {
    auto it = section.find(key);
    if (it == section.end() || it->is_null()) return def;
    if (!it->is_number()) {
        WarnType(name, key, "a number");
        return def;
    }
    return it->get<double>();
}

std::int64_t GetInt(const nlohmann::json& section, std::string_view name, const char* key, std::int64_t def) {
    // The full 64-bit range as limits, so only an unsigned value too large for the signed type is
    // refused.
    return GetInt(section, name, key, def, std::numeric_limits<std::int64_t>::min(),
                  std::numeric_limits<std::int64_t>::max());
}

double GetNumber(const nlohmann::json& section, std::string_view name, const char* key, double def, double min,
                 double max) {
    // def must lie between min and max. A missing key yields def, and if that failed the check,
    // section.at(key) below would throw.
    double v = GetNumber(section, name, key, def);
    if (v >= min && v <= max) return v;
    OutOfRange(name, key, section.at(key).dump(), nlohmann::json(min).dump(), nlohmann::json(max).dump());
    return def;
}

std::int64_t GetInt(const nlohmann::json& section, std::string_view name, const char* key, std::int64_t def,
                    std::int64_t min, std::int64_t max) {
    auto it = section.find(key);
    if (it == section.end() || it->is_null()) return def;
    // Tests the stored JSON type, so 5.0 is refused although its value is whole.
    if (!it->is_number_integer()) {
        WarnType(name, key, "a whole number");
        return def;
    }
    // Above 2^63 the unsigned value would wrap on conversion.
    bool fits = it->is_number_unsigned()
                    ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                    : true;
    // For 9223372036854775808, one above the signed maximum, fits is false and the 0 is just a
    // placeholder: the check below fails, the error shows the original number and def is returned.
    std::int64_t v = fits ? it->get<std::int64_t>() : 0;
    if (fits && v >= min && v <= max) return v;
    OutOfRange(name, key, it->dump(), std::to_string(min), std::to_string(max));
    return def;
}

double GetSeconds(const nlohmann::json& section, std::string_view name, const char* key, double def) {
    // Both limits are inclusive, so 0 is accepted; def has to be within them too.
    return GetNumber(section, name, key, def, 0.0, kMaxSettingSeconds);
}

std::string GetFileName(const nlohmann::json& section, std::string_view name, const char* key, std::string def) {
    std::string v = GetString(section, name, key, def);
    // Callers append the result to the data folder's path, hence the plain-name check. An empty
    // value passes as it is, and callers skip their file step for it. def is returned unchecked,
    // so it should be a plain name itself.
    if (v.empty() || engine::SafeFile::IsPlainName(v)) return v;
    engine::Log::Error("OutsideSettings: " + std::string(name) + "." + key + " \"" + v +
                       "\" must be a plain file name in the data folder; using " +
                       (def.empty() ? std::string("none") : "\"" + def + "\""));
    return def;
}

std::string GetString(const nlohmann::json& section, std::string_view name, const char* key,
                      std::string def) {
    auto it = section.find(key);
    if (it == section.end() || it->is_null()) return def;
    if (!it->is_string()) {
        WarnType(name, key, "a text");
        return def;
    }
    // The text is returned as written, without trimming, and an empty string in the settings is
    // kept and not replaced by def.
    return it->get<std::string>();
}

}  // namespace outside
