/*
 * Answers the current age rating from a cached copy of the stored preference, unless the current
 * scene has an override. The state is filled on first use, which reads the preference once; later
 * reads use the cache. A change passes the override check and the enum check, then updates the
 * cache, the preference and the listeners in that order. A reset only marks the state as unfilled,
 * so the next use rebuilds it.
 */
#include "gameplay/AgeController.h"

#include <optional>
#include <string>

#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "gameplay/PrototypeHelpers.h"

namespace KIV {

namespace {

using Age = AgeController::Age;

struct State {
    bool created = false;
    Age defaultAge = Age::TwoPlus;
    Age age = Age::TwoPlus;
    std::map<Scenes, Age> overrides;
    Extensions::AEvent<Age> changed;
};

State& state() {
    static State s;
    return s;
}

Age Stored() {
    return static_cast<Age>(engine::PlayerPrefs::GetInt(AgeController::AGE_PREFERENCES,
                                                        static_cast<int>(state().defaultAge)));
}

// The default age must be set before Stored() runs, as it is the fallback for a missing
// preference. A preference changed elsewhere after this point is not seen until Reset.
State& Used() {
    State& s = state();
    if (s.created) return s;
    s.created = true;
    s.defaultAge = Age::TwoPlus;
    s.overrides.clear();
    for (Scenes scene : {Scenes::None, Scenes::MainMenu, Scenes::NewAdsDemo, Scenes::KIV_Splash,
                         Scenes::RateMeSceneCurrent, Scenes::IWantToBecomeAStarCutScene,
                         Scenes::LetsMakeAVideoCutScene, Scenes::RecipeSelection})
        s.overrides.emplace(scene, Age::NoRating);
    s.age = Stored();
    return s;
}

// The scene is looked up on each call, so a scene change takes effect without any notification.
std::optional<Age> Override(const State& s) {
    auto it = s.overrides.find(PrototypeHelpers::GetCurrentScene());
    if (it == s.overrides.end()) return std::nullopt;
    return it->second;
}

}  // namespace

Age AgeController::GetAge() {
    State& s = Used();
    if (auto o = Override(s)) return *o;
    return s.age;
}

void AgeController::SetAge(Age age) {
    State& s = Used();
    // Checked before the value itself, so an undefined age in an overridden scene logs only this
    // error.
    if (Override(s)) {
        engine::Log::Error("Can't change age for this level because it's overrided.");
        return;
    }
    if (!Enum::IsDefined(age)) {
        engine::Log::Error("Chosen age [value equals = " + std::to_string(static_cast<std::int32_t>(age)) +
                           "] is not defined in enum list.");
        return;
    }
    s.age = age;
    engine::PlayerPrefs::SetInt(AGE_PREFERENCES, static_cast<int>(age));
    // Raised last, so a listener that calls GetAge already gets the new value.
    s.changed.Invoke(age);
}

// Uses state() rather than Used(), so subscribing alone does not read the preferences.
Extensions::AEvent<Age>& AgeController::OnAgeChangedEvent() { return state().changed; }

const std::map<Scenes, Age>& AgeController::ageOverrideScenes() { return Used().overrides; }

void AgeController::Reset() {
    State& s = state();
    s.created = false;
    s.changed = Extensions::AEvent<Age>();
}

ENGINE_RESET_HOOK(KivAgeController, &AgeController::Reset);

}  // namespace KIV
