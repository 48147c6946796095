#pragma once
// Forwards every dispatched analytics event to the analytics SDK. Screen views
// ("LogScreen") go out as the SDK's screen-view event, and only in a sampled
// share of the runs: one run in N, N from the engine's remote settings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/AnalyticsManager.h"
#include "outside/analytics/Analytics.h"

namespace KIV::Analytics {

class AnalyticsSdkSink {
  public:
    // "СuttingScreenViewEvent": the first letter is the Cyrillic capital Es (D0 A1), not a Latin C.
    static constexpr const char* kScreenViewSettingKey = "\xD0\xA1uttingScreenViewEvent";
    static constexpr std::size_t kNameLimit = 40;
    static constexpr std::size_t kTextLimit = 100;

    static inline std::int32_t screenViewReduceFactor = 10;
    static inline bool collectScreenView = true;

    // After the first scene load; not guarded by AwakeStatic.
    static void Subscribe();
    static void RefreshCollectScreenViewEvent();
    static void Log(const std::string& eventName, const AnalyticsFields* fields);
    // Throws std::overflow_error for an integer outside the 32-bit range.
    static outside::analytics::Parameter GetParameter(const std::string& key, const AnalyticsValue& value);

    // The longest prefix of at most `units` UTF-16 units that ends on a character boundary.
    static std::string CutToUtf16Units(std::string_view text, std::size_t units);
};

}  // namespace KIV::Analytics
