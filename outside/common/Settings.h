#pragma once
// The one settings file of the stand-ins: assets/OutsideSettings.json, with a
// file of the same name in the persistent data folder merged over it (so a
// person can change one value on a machine). Each stand-in reads its own
// section. A malformed file gives defaults and one error line.

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace outside {

class Settings {
  public:
    static constexpr const char* kFileName = "OutsideSettings.json";

    // A copy of one section ("ads", "net", ...); an empty object when absent.
    static nlohmann::json Section(std::string_view name);
    // The whole document as loaded (and patched).
    static nlohmann::json Document();

    // Reads the files again on next use.
    static void Reload();
    // Tests: replace the whole document, or merge values into one section.
    static void SetDocument(nlohmann::json doc);
    static void Patch(std::string_view section, const nlohmann::json& values);
    // Bumped on every change, so stand-ins can re-read their section.
    static std::uint64_t generation();

    // Forgets everything; the next use reads the files again.
    static void Reset();
};

// Typed read of one member with a default. A member of the wrong type gives the
// default and a warning naming section.key.
bool GetBool(const nlohmann::json& section, std::string_view sectionName, const char* key, bool def);
double GetNumber(const nlohmann::json& section, std::string_view sectionName, const char* key, double def);
std::int64_t GetInt(const nlohmann::json& section, std::string_view sectionName, const char* key,
                    std::int64_t def);
std::string GetString(const nlohmann::json& section, std::string_view sectionName, const char* key,
                      std::string def);

// The same with a range: a value outside [min, max] (or NaN) gives the default and
// one error line, so a hostile file cannot ask for a billion steps or a 1e300 s delay.
double GetNumber(const nlohmann::json& section, std::string_view sectionName, const char* key, double def,
                 double min, double max);
std::int64_t GetInt(const nlohmann::json& section, std::string_view sectionName, const char* key,
                    std::int64_t def, std::int64_t min, std::int64_t max);
// A delay or duration in seconds: 0 to kMaxSettingSeconds.
double GetSeconds(const nlohmann::json& section, std::string_view sectionName, const char* key, double def);
constexpr double kMaxSettingSeconds = 1e6;

// A file name inside the data folder: a plain name (no folders, no ".."); anything
// else gives the default and one error line.
std::string GetFileName(const nlohmann::json& section, std::string_view sectionName, const char* key,
                        std::string def);

}  // namespace outside
