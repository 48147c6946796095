/*
 * Turns dispatched analytics events into calls to the analytics SDK. Subscribe hooks Log to
 * AnalyticsManager's log event and decides whether this run reports screen views; the decision
 * sits in collectScreenView and is drawn again whenever the remote settings update. Log converts
 * the fields through GetParameter and sends ordinary events unsampled. A field that can't be
 * converted throws, and Log then drops the whole event and reports the exception.
 */
#include "services/analytics/AnalyticsSdkSink.h"

#include <any>
#include <exception>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/KIVDebugExtensions.h"
#include "core/StartupRegistry.h"
#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/platform/Random.h"

namespace KIV::Analytics {

namespace {

constexpr const char* kScreenEvent = "LogScreen";
constexpr const char* kScreenClass = "game.scene";

// Handler id from RemoteSettings::Updated; 0 means none is registered yet.
int remoteSettingsSubscription = 0;

// The result stays 64-bit because the parameter holds an int64, but the value must fit 32 bits:
// 2147483647 passes, 2147483648 throws.
std::int64_t Checked32(std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("Value was either too large or too small for an Int32: " + std::to_string(v));
    return v;
}

std::int64_t Checked32(std::uint64_t v) {
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::overflow_error("Value was either too large or too small for an Int32: " + std::to_string(v));
    return static_cast<std::int64_t>(v);
}

std::string_view Trim(std::string_view s) {
    constexpr const char* blanks = " \t\n\r\f\v";
    auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Trims before cutting, so leading blanks don't use up the limit; text of blanks alone becomes an
// empty string.
outside::analytics::Parameter Text(const std::string& key, std::string_view text) {
    return {key, AnalyticsSdkSink::CutToUtf16Units(Trim(text), AnalyticsSdkSink::kTextLimit)};
}

// The object's payload: a 32/64-bit integer, a float or double, none, or anything else (its text).
outside::analytics::Parameter FromObject(const std::string& key, const AnalyticsObject& o) {
    const std::any& v = o.value;
    // An object without a payload is sent as the number 0, not left out.
    if (!v.has_value()) return {key, std::int64_t{0}};
    if (auto p = std::any_cast<std::int32_t>(&v)) return {key, std::int64_t{*p}};
    // std::any_cast matches the exact stored type, so each integer type needs its own test; long
    // long and int64_t may be different types of the same width.
    if (auto p = std::any_cast<std::uint32_t>(&v)) return {key, Checked32(std::uint64_t{*p})};
    if (auto p = std::any_cast<std::int64_t>(&v)) return {key, Checked32(*p)};
    if (auto p = std::any_cast<std::uint64_t>(&v)) return {key, Checked32(*p)};
    if (auto p = std::any_cast<long long>(&v)) return {key, Checked32(static_cast<std::int64_t>(*p))};
    if (auto p = std::any_cast<unsigned long long>(&v)) return {key, Checked32(static_cast<std::uint64_t>(*p))};
    if (auto p = std::any_cast<float>(&v)) return {key, static_cast<double>(*p)};
    if (auto p = std::any_cast<double>(&v)) return {key, *p};
    return Text(key, o.text);
}

}  // namespace

// Walks the UTF-8 text character by character and stops at the first one that would pass the
// limit. For "aé" followed by an emoji and a limit of 3, the letters take 1 unit each and the
// emoji 2; the sum of 4 is too much, so the first 3 bytes are returned.
std::string AnalyticsSdkSink::CutToUtf16Units(std::string_view text, std::size_t units) {
    std::size_t kept = 0, used = 0, start = 0;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        // A character ends before a byte that is not a continuation byte, or at the end.
        if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        used += AnalyticsManager::Utf16Length(text.substr(start, i - start));
        if (used > units) break;
        kept = start = i;
    }
    return std::string(text.substr(0, kept));
}

void AnalyticsSdkSink::Subscribe() {
    // On the Analytics channel: a plain run keeps its console quiet.
    KIV::Log(KIVDebug::Analytics, "Analytics services initialise");
    AnalyticsManager::OnLogEvent().Unsubscribe(&AnalyticsSdkSink::Log);
    AnalyticsManager::OnLogEvent().Subscribe(&AnalyticsSdkSink::Log);
    RefreshCollectScreenViewEvent();
    auto& updated = outside::analytics::RemoteSettings::Updated();
    // Drops the handler of an earlier call, so one settings update causes one draw.
    if (remoteSettingsSubscription) updated.Remove(remoteSettingsSubscription);
    remoteSettingsSubscription = updated.Add([] { RefreshCollectScreenViewEvent(); });
}

void AnalyticsSdkSink::RefreshCollectScreenViewEvent() {
    // With n = 10, Range yields 0 to 9 and one run in ten collects; an n of 1, 0 or less always
    // collects, without a draw.
    const int n = outside::analytics::RemoteSettings::GetInt(kScreenViewSettingKey, screenViewReduceFactor);
    // A draw of 1..n being 1, as 0..n-1 being 0: n + 1 would overflow for the largest n.
    collectScreenView = n <= 1 || engine::Random::Range(0, n) == 0;
}

outside::analytics::Parameter AnalyticsSdkSink::GetParameter(const std::string& key, const AnalyticsValue& value) {
    if (auto s = std::get_if<std::string>(&value)) return Text(key, *s);
    if (auto i = std::get_if<std::int32_t>(&value)) return {key, std::int64_t{*i}};
    if (auto f = std::get_if<float>(&value)) return {key, static_cast<double>(*f)};
    return FromObject(key, std::get<AnalyticsObject>(value));
}

void AnalyticsSdkSink::Log(const std::string& eventName, const AnalyticsFields* fields) {
    try {
        const std::string name = CutToUtf16Units(eventName, kNameLimit);
        if (!fields || fields->empty()) {
            outside::analytics::AnalyticsSdk::LogEvent(name);
            return;
        }
        std::vector<outside::analytics::Parameter> parameters;
        parameters.reserve(fields->size() + 2);
        if (eventName != kScreenEvent) {
            for (const auto& [key, value] : *fields) parameters.push_back(GetParameter(key, value));
            outside::analytics::AnalyticsSdk::LogEvent(name, parameters);
            return;
        }
        // A LogScreen without fields never gets here: it was sent above under its own name.
        if (!collectScreenView) return;
        const AnalyticsValue* message = fields->Find(AnalyticsManager::default_field_name);
        if (!message) throw std::out_of_range("The given key 'message' was not present in the dictionary.");
        parameters.emplace_back(outside::analytics::AnalyticsSdk::kParameterScreenClass, kScreenClass);
        parameters.emplace_back(outside::analytics::AnalyticsSdk::kParameterScreenName,
                                AnalyticsManager::ValueToString(*message));
        // The message already went out as the screen name, so it is skipped here.
        for (const auto& [key, value] : *fields)
            if (key != AnalyticsManager::default_field_name) parameters.push_back(GetParameter(key, value));
        outside::analytics::AnalyticsSdk::LogEvent(outside::analytics::AnalyticsSdk::kEventScreenView, parameters);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, "AnalyticsSdkSink");
    }
}

namespace {
// Puts the shared state back to its starting values. With the id at 0, the next Subscribe adds its
// handler without removing an old one.
void ResetSink() {
    AnalyticsSdkSink::screenViewReduceFactor = 10;
    AnalyticsSdkSink::collectScreenView = true;
    remoteSettingsSubscription = 0;
}
}  // namespace

ENGINE_RESET_HOOK(AnalyticsSdkSink, &ResetSink);

KIV_RUNTIME_INITIALIZE(::KIV::RuntimeInitializeLoadType::AfterSceneLoad, ::KIV::Analytics::AnalyticsSdkSink::Subscribe);

}  // namespace KIV::Analytics
