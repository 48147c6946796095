/*
 * Keeps the list of quality level names and the current index in one mutex-guarded state. The list
 * is filled from EngineSettings on first use, or directly by SetNames, and Reset empties it so
 * that the next call loads again. Once loaded, the list has at least one name and the level is a
 * valid index into it.
 */
#include "engine/platform/QualitySettings.h"

#include <algorithm>
#include <mutex>

#include "engine/object/Engine.h"
#include "engine/scene/EngineSettings.h"

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    bool loaded = false;
    std::vector<std::string> names;
    int level = 0;
};

State& state() {
    static State* s = new State();
    return *s;
}

// Call with the mutex held. An empty list becomes the single name "Default", so last is never
// below 0 and the clamp has a valid range. With three levels, a default of -1 selects index 2, and
// so does 7.
void EnsureLoaded(State& s) {
    if (s.loaded) return;
    s.loaded = true;
    const auto& settings = EngineSettings::Get();
    s.names = settings.qualityLevels.empty() ? std::vector<std::string>{"Default"} : settings.qualityLevels;
    int last = static_cast<int>(s.names.size()) - 1;
    s.level = settings.defaultQualityLevel < 0 ? last : std::clamp(settings.defaultQualityLevel, 0, last);
}

}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    std::lock_guard lock(state().mutex);
    EnsureLoaded(state());
    return state().names;
}

int QualitySettings::GetQualityLevel() {
    std::lock_guard lock(state().mutex);
    EnsureLoaded(state());
    return state().level;
}

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    std::lock_guard lock(state().mutex);
    // Loading must come first: it sets the level itself and would otherwise overwrite this choice
    // later.
    EnsureLoaded(state());
    state().level = std::clamp(level, 0, static_cast<int>(state().names.size()) - 1);
}

void QualitySettings::SetNames(std::vector<std::string> names, int defaultLevel) {
    std::lock_guard lock(state().mutex);
    State& s = state();
    // Marks the state as loaded so that EnsureLoaded does not replace these names with the
    // configured ones.
    s.loaded = true;
    s.names = names.empty() ? std::vector<std::string>{"Default"} : std::move(names);
    int last = static_cast<int>(s.names.size()) - 1;
    s.level = defaultLevel < 0 ? last : std::clamp(defaultLevel, 0, last);
}

void QualitySettings::Reset() {
    std::lock_guard lock(state().mutex);
    state().loaded = false;
    state().names.clear();
    state().level = 0;
}

// Reset again at init: the settings are loaded by then, and names() must follow them.
ENGINE_SUBSYSTEM(QualitySettings, &QualitySettings::Reset, &QualitySettings::Reset);

}  // namespace engine
