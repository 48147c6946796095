#pragma once
// Stand-ins for the analytics side: the analytics SDK (events with text, 64-bit
// integer and double parameters, and its standard screen-view event), the
// engine's own analytics service (custom events with a dictionary, a
// user-tracking limit, a device-statistics switch) and the engine's remote
// settings (values by key, an updated event). Events are kept in memory and
// appended to a JSON-lines file in the data folder (settings "analytics"."file",
// default "OutsideAnalytics.jsonl"; empty: no file), one object per line:
// {"sink": "sdk" | "engine", "name": ..., "params": [...] | {...}}.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "outside/common/Signal.h"

namespace outside::analytics {

struct Parameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;

    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    Parameter(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
};

// One recorded event.
struct AnalyticsEvent {
    std::string sink;  // "sdk" or "engine"
    std::string name;
    nlohmann::json params;  // sdk: [{"name","type","value"}...]; engine: {key: value} or null
};

class AnalyticsSdk {
  public:
    static constexpr const char* kEventScreenView = "screen_view";
    static constexpr const char* kParameterScreenClass = "screen_class";
    static constexpr const char* kParameterScreenName = "screen_name";

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    static void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value);
    static void LogEvent(const std::string& name, const std::string& parameterName, std::int64_t value);
    static void LogEvent(const std::string& name, const std::string& parameterName, double value);
};

enum class AnalyticsResult : int {
    Ok = 0,
    NotInitialized = 1,
    AnalyticsDisabled = 2,
    TooManyItems = 3,
    SizeLimitReached = 4,
    TooManyRequests = 5,
    InvalidData = 6,
    UnsupportedPlatform = 7,
};

using EventValue = std::variant<std::string, int, float, double, std::int64_t, bool>;

class EngineAnalytics {
  public:
    // Settings "analytics"."engine_enabled" (default true); off answers AnalyticsDisabled.
    static AnalyticsResult CustomEvent(const std::string& name);
    static AnalyticsResult CustomEvent(const std::string& name,
                                       const std::map<std::string, EventValue>& data);
    static bool limitUserTracking();
    static void SetLimitUserTracking(bool value);
    static bool deviceStatsEnabled();
    static void SetDeviceStatsEnabled(bool value);
};

// Values from settings "remote_settings": { "values": {...}, "file": a JSON file
// in the data folder (else the asset root) whose object is merged over them,
// "update_delay_s": 1 (the first Updated after the world starts; negative: never) }.
class RemoteSettings {
  public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static bool HasKey(const std::string& key);
    static std::vector<std::string> GetKeys();
    // Reads the values again and raises Updated on the main thread at the next tick.
    static void ForceUpdate();
    static Signal<>& Updated();
};

class AnalyticsLog {
  public:
    static std::vector<AnalyticsEvent> Events();
    static std::vector<AnalyticsEvent> Events(const std::string& sink);
    static void Clear();
    static void Reset();
};

}  // namespace outside::analytics
