/*
 * Keeps two process-wide tables of arbitrary values by key: a main one that lives until Reset and
 * a temporary one emptied at each scene load. The public calls first make sure the tables exist,
 * which also subscribes to the scene-loaded event, and then go through shared helpers that log
 * replaced and missing keys. Callers get copies of the stored std::any and must cast them to the
 * type that was put in.
 */
#include "gameplay/BufferController.h"

#include <optional>
#include <string>

#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/scene/SceneManager.h"

namespace KIV {

namespace {

struct State {
    // An empty optional means not created yet. Both tables are created and dropped together, so
    // testing this one is enough.
    std::optional<std::map<BufferKey, std::any>> mainInfo;
    std::optional<std::map<BufferKey, std::any>> temporaryInfo;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void BufferController::EnsureCreated() {
    State& s = state();
    if (s.mainInfo) return;
    s.mainInfo.emplace();
    s.temporaryInfo.emplace();
    // The engine raises scene-loaded after the new scene's objects woke.
    engine::SceneManager::sceneLoaded().Add(
        [](engine::Scene, engine::LoadSceneMode) { OnSceneChangedHandler(); });
}

// try_emplace does not move from the value when the key is already present, so the second move
// below still has the full value. The first write of a key is silent; a second one replaces it and
// logs a warning.
void BufferController::Set(Table& table, BufferKey key, std::any value, std::string_view tableName) {
    auto [it, added] = table.try_emplace(key, std::move(value));
    if (added) return;
    it->second = std::move(value);
    engine::Log::Warning("Key [" + Enum::Name(key) + "] info will be replaced in " + std::string(tableName) +
                         " data of BufferController");
}

// A missing key and a stored empty std::any are treated alike: a warning and an empty result.
std::any BufferController::Get(const Table& table, BufferKey key, std::string_view tableName) {
    auto it = table.find(key);
    if (it == table.end() || !it->second.has_value()) {
        engine::Log::Warning("Key [" + Enum::Name(key) + "] doesn't exist in " + std::string(tableName) +
                             " data of BufferController");
        return {};
    }
    return it->second;
}

void BufferController::SetMainData(BufferKey key, std::any value) {
    EnsureCreated();
    Set(*state().mainInfo, key, std::move(value), "main");
}

void BufferController::SetTemporaryData(BufferKey key, std::any value) {
    EnsureCreated();
    Set(*state().temporaryInfo, key, std::move(value), "temporary");
}

std::any BufferController::GetMainDataByKey(BufferKey key) {
    EnsureCreated();
    return Get(*state().mainInfo, key, "main");
}

std::any BufferController::GetTemporaryDataByKey(BufferKey key) {
    EnsureCreated();
    return Get(*state().temporaryInfo, key, "temporary");
}

// True when an entry was removed, even one that held an empty value.
bool BufferController::RemoveMainData(BufferKey key) {
    EnsureCreated();
    return state().mainInfo->erase(key) > 0;
}

bool BufferController::RemoveTemporaryData(BufferKey key) {
    EnsureCreated();
    return state().temporaryInfo->erase(key) > 0;
}

// Asks without logging, unlike Get. An entry holding an empty std::any counts as absent, yet
// RemoveTemporaryData still returns true for it.
bool BufferController::HasTemporaryData(BufferKey key) {
    EnsureCreated();
    auto it = state().temporaryInfo->find(key);
    return it != state().temporaryInfo->end() && it->second.has_value();
}

// Values meant for the next scene must go into the main table, since temporary ones set before the
// load are gone once this runs.
void BufferController::OnSceneChangedHandler() {
    EnsureCreated();
    state().temporaryInfo->clear();
}

void BufferController::Reset() {
    // The engine drops its event handlers with the world; the next use subscribes again.
    state().mainInfo.reset();
    state().temporaryInfo.reset();
}

ENGINE_RESET_HOOK(KivBufferController, &BufferController::Reset);

}  // namespace KIV
