/*
 * Passes each dispatched analytics event on to the engine's analytics service. A start-up hook
 * runs Subscrbe before the first scene loads; from then on AnalyticsManager's log event calls Log,
 * which converts the fields into the engine's own value type. Log keeps no state, and it catches
 * standard exceptions and writes them to the debug log, so they don't reach the code that raised
 * the event.
 */
#include "services/analytics/AnalyticsEngineLog.h"

#include <exception>
#include <map>
#include <stdexcept>

#include "core/AwakeStatic.h"
#include "core/KIVDebugExtensions.h"
#include "core/StartupRegistry.h"
#include "engine/platform/Application.h"
#include "outside/analytics/Analytics.h"

namespace KIV::Analytics {

void AnalyticsEngineLog::Subscrbe() {
    AwakeStatic::Done<AnalyticsEngineLog>();
    if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) {
        outside::analytics::EngineAnalytics::SetLimitUserTracking(true);
        outside::analytics::EngineAnalytics::SetDeviceStatsEnabled(false);
    }
    // Unsubscribing first keeps a repeated call from registering Log twice, which would send every
    // event twice.
    AnalyticsManager::OnLogEvent().Unsubscribe(&AnalyticsEngineLog::Log);
    AnalyticsManager::OnLogEvent().Subscribe(&AnalyticsEngineLog::Log);
}

void AnalyticsEngineLog::Log(const std::string& eventName, const AnalyticsFields* fields) {
    using outside::analytics::EngineAnalytics;
    using outside::analytics::EventValue;
    try {
        if (!fields || fields->empty()) {
            EngineAnalytics::CustomEvent(eventName);
            return;
        }
        std::map<std::string, EventValue> data;
        // A screen view sends just the scene; other fields of the event are left out. If the scene
        // is missing, the throw below ends in the catch and nothing is sent.
        if (eventName == "LogScreen") {
            const AnalyticsValue* message = fields->Find(AnalyticsManager::default_field_name);
            if (!message) throw std::out_of_range("The given key 'message' was not present in the dictionary.");
            data.emplace("screen", AnalyticsManager::ValueToString(*message));
        } else {
            for (const auto& [key, value] : *fields) {
                if (auto s = std::get_if<std::string>(&value))
                    data.emplace(key, *s);
                else if (auto i = std::get_if<std::int32_t>(&value))
                    data.emplace(key, int{*i});
                else if (auto f = std::get_if<float>(&value))
                    data.emplace(key, *f);
                else
                    data.emplace(key, AnalyticsManager::ValueToString(value));
            }
        }
        EngineAnalytics::CustomEvent(eventName, data);
    } catch (const std::exception& e) {
        KIV::Exception(KIVDebug::Analytics, "Engine analytics: ", e);
    }
}

KIV_RUNTIME_INITIALIZE(::KIV::RuntimeInitializeLoadType::BeforeSceneLoad, ::KIV::Analytics::AnalyticsEngineLog::Subscrbe);

}  // namespace KIV::Analytics
