#pragma once
// Forwards every dispatched analytics event to the engine's own analytics
// service; a screen view goes as "LogScreen" with its scene under "screen".

#include <string>

#include "core/AnalyticsManager.h"

namespace KIV::Analytics {

class AnalyticsEngineLog {
  public:
    // Before the first scene load, guarded by AwakeStatic.
    static void Subscrbe();
    static void Log(const std::string& eventName, const AnalyticsFields* fields);
};

}  // namespace KIV::Analytics
