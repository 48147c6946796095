#pragma once
// The one entry for analytics events: checks names, turns "key:value;key:value"
// texts into typed fields, logs a screen view on every change of the active
// scene and hands each event to the subscribed sinks, on phones only.
// Main thread only.

#include <any>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/AEvent.h"
#include "core/AnalyticsEvents.h"
#include "engine/scene/Scene.h"

namespace KIV {

// A field value that is none of text, integer or float: the object and its text.
struct AnalyticsObject {
    std::any value;
    std::string text;
};

using AnalyticsValue = std::variant<std::string, std::int32_t, float, AnalyticsObject>;

// Event fields in the order they were added; a key is there once.
class AnalyticsFields {
  public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsFields() = default;
    AnalyticsFields(std::initializer_list<Entry> entries);

    // Throws std::invalid_argument when the key is there already.
    void Add(std::string key, AnalyticsValue value);
    const AnalyticsValue* Find(std::string_view key) const;
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void reserve(std::size_t n) { entries_.reserve(n); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<Entry> entries_;
};

class AnalyticsManager {
  public:
    static constexpr char field_separator = ';';
    static constexpr char value_separator = ':';
    static constexpr int event_name_limit = 40;
    static constexpr const char* default_field_name = "message";
    static constexpr const char* debug_mode_editor_prefs = "analyticsdebugmodeeditro";

    // The sinks: (event name, fields or null). A handler added twice is called twice.
    static Extensions::AEvent<const std::string&, const AnalyticsFields*>& OnLogEvent();
    // (screen name, which a handler may replace; the scene entered).
    static Extensions::AEvent<std::string&, engine::Scene>& OnScreenViewLog();

    // Above 0 it is appended to screen names.
    static inline int game_mode = 0;

    // The core operation; fields may be null.
    static void Log(std::string_view eventName, const AnalyticsFields* fields);
    static void Log(std::string_view eventName, const AnalyticsFields& fields) { Log(eventName, &fields); }
    // {"message": text}, or no fields for an empty text.
    static void Log(AnalyticsEvents event, std::string_view text);
    static void Log(std::string_view eventName, std::string_view text);
    static void Log(AnalyticsEvents event, std::string_view fieldName, AnalyticsValue value);
    static void Log(std::string_view eventName, std::string_view fieldName, AnalyticsValue value);
    // Fields parsed from a "key:value;key:value" text. A text that does not
    // convert is logged ("Log Event") and the event dropped.
    static void LogEvent(AnalyticsEvents event, std::string_view parameters);
    static void LogEvent(std::string_view eventName, std::string_view parameters);
    static void LogStartApplication();

    // Throws std::invalid_argument on a key that occurs twice and on a part
    // made of colons only.
    static AnalyticsFields ConvertStringToFieldss(std::string_view text);
    // key:value;key:value in field order; none gives the empty text.
    static std::string ConvertFieldsToString(const AnalyticsFields* fields);
    static std::string ValueToString(const AnalyticsValue& value);
    // Names and keys with a blank, ":" or "." are refused (editor only).
    static bool validateParam(std::string_view text);
    // The length in UTF-16 units of a UTF-8 text.
    static std::size_t Utf16Length(std::string_view text);

    // The screen view of entering a scene: name, then "_<game_mode>" when above 0.
    static void LogScreenView(std::string name, const engine::Scene& scene);

    // Attaches the active-scene listener (first use does this).
    static void EnsureListening();
    static void Reset();

  private:
    static void OnActiveSceneChanged(const engine::Scene& entered);
};

}  // namespace KIV
