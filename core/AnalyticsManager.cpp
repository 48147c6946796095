/*
 * Funnels event logging into one Log overload that takes a name and a pointer to fields; the other
 * overloads and LogEvent build the fields and pass them on. Screen views take the same path: the
 * scene listener calls LogScreenView, which lets handlers edit the name and then logs it as an
 * event. The first Log, or the first access to either event, attaches that listener. Exceptions
 * from sinks, handlers and text parsing are caught and logged here, so callers carry on. The
 * events, the listening flag and the generation counter are shared by the whole program and
 * renewed by Reset.
 */
#include "core/AnalyticsManager.h"

#include <charconv>
#include <exception>
#include <stdexcept>

#include "core/KIVDebugExtensions.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"

namespace KIV {

// Goes through Add, so a key given twice in the list throws here as well.
AnalyticsFields::AnalyticsFields(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) Add(e.first, e.second);
}

void AnalyticsFields::Add(std::string key, AnalyticsValue value) {
    if (ContainsKey(key))
        throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
    entries_.emplace_back(std::move(key), std::move(value));
}

// Searches linearly, which keeps the insertion order without an index. The pointer leads into the
// vector, so a later Add may invalidate it.
const AnalyticsValue* AnalyticsFields::Find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

namespace {

Extensions::AEvent<const std::string&, const AnalyticsFields*> logEvent;
Extensions::AEvent<std::string&, engine::Scene> screenViewLog;

// True once the scene listener of the current generation is attached; keeps it from being attached
// twice.
bool listening = false;
// A world reset leaves the old listener on the engine's event; it checks this
// and stays silent.
int generation = 0;

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Empty parts are dropped, so "a;;b;" gives "a" and "b", and an empty text gives no parts. The
// parts are views into the text and must not outlive it.
std::vector<std::string_view> SplitNonEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        std::size_t at = text.find(separator);
        // When no separator is left, the position is npos and substr takes the whole rest.
        std::string_view part = text.substr(0, at);
        if (!part.empty()) parts.push_back(part);
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return parts;
}

// Digits with at most one "." become a number when they parse; anything else
// (a sign, a second ".", a letter, nothing) stays text.
AnalyticsValue ConvertValue(std::string_view value) {
    if (value.empty()) return std::string(value);
    int dots = 0;
    for (char c : value) {
        if (c == '.') {
            if (++dots > 1) return std::string(value);
        } else if (c < '0' || c > '9') {
            return std::string(value);
        }
    }
    const char* first = value.data();
    const char* last = value.data() + value.size();
    if (dots == 1) {
        float f = 0.f;
        auto [p, ec] = std::from_chars(first, last, f);
        // Parsing can still fail here: "." passes the character scan but holds no digit, so it
        // stays text.
        if (ec == std::errc() && p == last) return f;
    } else {
        std::int32_t i = 0;
        auto [p, ec] = std::from_chars(first, last, i);
        // A number beyond 32 bits, such as 3000000000, fails to parse and stays text. Leading
        // zeros are lost: "007" becomes 7.
        if (ec == std::errc() && p == last) return i;
    }
    return std::string(value);
}

}  // namespace

Extensions::AEvent<const std::string&, const AnalyticsFields*>& AnalyticsManager::OnLogEvent() {
    EnsureListening();
    return logEvent;
}

Extensions::AEvent<std::string&, engine::Scene>& AnalyticsManager::OnScreenViewLog() {
    EnsureListening();
    return screenViewLog;
}

void AnalyticsManager::EnsureListening() {
    if (listening) return;
    listening = true;
    // Captured by value, so the listener remembers the generation it was attached in. After a
    // Reset from 0 to 1, the old listener still holds 0 and returns, while the next
    // EnsureListening attaches one that holds 1.
    int mine = generation;
    engine::SceneManager::activeSceneChanged().Add([mine](engine::Scene, engine::Scene entered) {
        if (mine != generation) return;
        OnActiveSceneChanged(entered);
    });
}

// The old listener is not detached; raising the generation is what silences it. Assigning fresh
// events drops all subscribers, who must subscribe again.
void AnalyticsManager::Reset() {
    listening = false;
    ++generation;
    game_mode = 0;
    logEvent = {};
    screenViewLog = {};
}

ENGINE_RESET_HOOK(AnalyticsManager, &AnalyticsManager::Reset);

std::size_t AnalyticsManager::Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence: 110xxxxx two bytes, 1110xxxx three,
        // 11110xxx four. A stray continuation byte matches none of these and counts as one unit.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text is counted byte by byte.
        if (i + len > text.size()) len = 1;
        units += len == 4 ? 2 : 1;  // beyond the basic plane: a surrogate pair
        i += len;
    }
    return units;
}

bool AnalyticsManager::validateParam(std::string_view text) {
    if (text.find_first_of(" :.") == std::string_view::npos) return true;
    KIV::Error(KIVDebug::Analytics,
               "Invalid parameter name: Param names may only contain alphanumeric characters and underscores "
               "'_', and must start with an alphabetic character.\nName: " +
                   std::string(text));
    return false;
}

void AnalyticsManager::Log(std::string_view eventName, const AnalyticsFields* fields) {
    EnsureListening();
    // The limit counts UTF-16 units, not bytes: 40 two-byte letters pass, while 21 characters
    // beyond the basic plane make 42 units and are refused.
    std::size_t length = Utf16Length(eventName);
    if (length == 0 || length > static_cast<std::size_t>(event_name_limit)) {
        KIV::Error(KIVDebug::Analytics, "Invalid parameter name: Param names can be 1.." +
                                            std::to_string(event_name_limit) + " characters long!");
        return;
    }
    if (engine::Application::isEditor()) {
        // Tested before the call so that the field text is not built while the channel is off.
        if (IsEnabled(KIVDebug::Analytics))
            KIV::Log(KIVDebug::Analytics, std::string(eventName) + " " + ConvertFieldsToString(fields));
        if (!validateParam(eventName)) return;
        // Stops at the first bad key, so one call reports at most one of them.
        if (fields)
            for (const auto& [key, value] : *fields)
                if (!validateParam(key)) return;
    }
    // The editor and desktop builds never reach the sinks.
    if (!engine::Application::isMobilePlatform()) return;
    // Without a sink there is no need to copy the name.
    if (!logEvent) return;
    std::string name(eventName);
    try {
        // The fields still belong to the caller, often as a local of an overload below, so a sink
        // that needs them after the call must copy them.
        logEvent.Invoke(name, fields);
    } catch (...) {
        KIVDebugExtensions::Exception(KIVDebug::Analytics, "Log Event", std::current_exception());
    }
}

void AnalyticsManager::Log(AnalyticsEvents event, std::string_view text) { Log(Enum::Name(event), text); }

void AnalyticsManager::Log(std::string_view eventName, std::string_view text) {
    if (text.empty()) {
        Log(eventName, static_cast<const AnalyticsFields*>(nullptr));
        return;
    }
    AnalyticsFields fields;
    fields.Add(default_field_name, std::string(text));
    Log(eventName, &fields);
}

void AnalyticsManager::Log(AnalyticsEvents event, std::string_view fieldName, AnalyticsValue value) {
    Log(Enum::Name(event), fieldName, std::move(value));
}

// The value keeps the type it is given: the text "12" stays text here, whereas LogEvent would turn
// it into an integer.
void AnalyticsManager::Log(std::string_view eventName, std::string_view fieldName, AnalyticsValue value) {
    AnalyticsFields fields;
    fields.Add(std::string(fieldName), std::move(value));
    Log(eventName, &fields);
}

void AnalyticsManager::LogEvent(AnalyticsEvents event, std::string_view parameters) {
    LogEvent(Enum::Name(event), parameters);
}

void AnalyticsManager::LogEvent(std::string_view eventName, std::string_view parameters) {
    if (parameters.empty()) {
        Log(eventName, static_cast<const AnalyticsFields*>(nullptr));
        return;
    }
    AnalyticsFields fields;
    try {
        fields = ConvertStringToFieldss(parameters);
    } catch (...) {
        // Callers log from callbacks and the frame loop; a bad text must not escape.
        KIVDebugExtensions::Exception(KIVDebug::Analytics, "Log Event", std::current_exception());
        return;
    }
    Log(eventName, &fields);
}

void AnalyticsManager::LogStartApplication() {
    Log("StartApplication", static_cast<const AnalyticsFields*>(nullptr));
}

// For example "level:3;time:2.5;done" gives level as integer 3, time as float 2.5 and message as
// "done". Two parts without a key, as in "a;b", both become message, so the second Add throws.
AnalyticsFields AnalyticsManager::ConvertStringToFieldss(std::string_view text) {
    std::vector<std::string_view> parts = SplitNonEmpty(text, field_separator);
    AnalyticsFields fields;
    fields.reserve(parts.size());
    for (std::string_view part : parts) {
        std::vector<std::string_view> pieces = SplitNonEmpty(part, value_separator);
        if (pieces.empty())
            throw std::invalid_argument("Analytics parameter without key or value: \"" + std::string(part) +
                                        "\"");
        // A lone piece is stored under the default name, neither trimmed nor converted. Since
        // empty pieces are dropped, ":5" ends up here too, as the text "5".
        if (pieces.size() == 1)
            fields.Add(default_field_name, std::string(pieces[0]));
        else
            fields.Add(std::string(pieces[0]), ConvertValue(Trim(pieces[1])));
    }
    return fields;
}

std::string AnalyticsManager::ValueToString(const AnalyticsValue& value) {
    struct Text {
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            char buf[32];
            // Writes the shortest text that reads back as the same float. A whole value loses its
            // point: 3.0 becomes "3", which ConvertStringToFieldss would read as an integer.
            auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
            return ec == std::errc() ? std::string(buf, p) : std::string();
        }
        std::string operator()(const AnalyticsObject& o) const { return o.text; }
    };
    return std::visit(Text{}, value);
}

// Nothing is escaped, so a separator inside a key or value looks like a real one when the text is
// parsed again.
std::string AnalyticsManager::ConvertFieldsToString(const AnalyticsFields* fields) {
    if (!fields) return {};
    std::string out;
    bool first = true;
    for (const auto& [key, value] : *fields) {
        if (!first) out += field_separator;
        first = false;
        out += key;
        out += value_separator;
        out += ValueToString(value);
    }
    return out;
}

void AnalyticsManager::LogScreenView(std::string name, const engine::Scene& scene) {
    // Checked before the suffix is added, since with game_mode 2 the name would already be
    // "None_2".
    if (name == "None") return;
    if (game_mode > 0) name += "_" + std::to_string(game_mode);
    if (screenViewLog) {
        try {
            // Handlers get the local copy by reference, so the name they leave is the one logged
            // below, even when one of them throws.
            screenViewLog.Invoke(name, scene);
        } catch (...) {
            KIVDebugExtensions::Exception(KIVDebug::Analytics, "OnScreenViewLog", std::current_exception());
        }
    }
    // A handler can suppress the event by clearing the name. The name travels as the message
    // field, so the limit on event names does not apply to it.
    if (!name.empty()) Log(AnalyticsEvents::LogScreen, name);
}

void AnalyticsManager::OnActiveSceneChanged(const engine::Scene& entered) {
    // The name is asked of a valid scene only; otherwise an empty one is passed, which handlers
    // may still fill in.
    LogScreenView(entered.IsValid() ? entered.name() : std::string(), entered);
}

}  // namespace KIV
