#pragma once
// Quality levels by name (EngineSettings qualityLevels, starting at
// defaultQualityLevel). The level is an index into names().

#include <string>
#include <vector>

namespace engine {

class QualitySettings {
  public:
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Out-of-range levels are clamped. applyExpensiveChanges is accepted for API
    // compatibility; nothing is expensive here.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static void SetNames(std::vector<std::string> names, int defaultLevel = -1);  // -1: the last level
    static void Reset();
};

}  // namespace engine
