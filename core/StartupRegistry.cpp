/*
 * Keeps a table of start-up functions and runs those of one load type in name order. Register
 * fills the table during static initialisation. InstallStartup then clears the run marks, hooks
 * the first scene load for the later group and runs the earlier group at once. The marks live in
 * the entries, so a reset lets the same table serve another run.
 */
#include "core/StartupRegistry.h"

#include <algorithm>
#include <exception>

#include "core/AwakeStatic.h"
#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/scene/SceneManager.h"

namespace KIV {

namespace {

struct Entry {
    RuntimeInitializeLoadType type;
    std::string name;
    StartupRegistry::Method method;
    bool ran = false;
};

std::vector<Entry>& Table() {
    // A function-local static is built on first use, so registrations from other source files find
    // a ready vector whatever order their static initialisers run in.
    static std::vector<Entry> table;
    return table;
}

bool& RanFlag(RuntimeInitializeLoadType type) {
    static bool ran[2] = {false, false};
    return ran[static_cast<int>(type)];
}

std::vector<Entry*> Ordered(RuntimeInitializeLoadType type) {
    // These pointers aim into the table's storage and hold only until a Register call makes it
    // grow.
    std::vector<Entry*> out;
    for (auto& e : Table())
        if (e.type == type) out.push_back(&e);
    // The stable sort keeps methods with equal names in the order they registered.
    std::stable_sort(out.begin(), out.end(),
                     [](const Entry* a, const Entry* b) { return a->name < b->name; });
    return out;
}

}  // namespace

bool StartupRegistry::Register(RuntimeInitializeLoadType type, const char* name, Method method) {
    if (!method) return false;
    Table().push_back(Entry{type, name ? name : "", method});
    return true;
}

void StartupRegistry::Run(RuntimeInitializeLoadType type) {
    RanFlag(type) = true;
    for (Entry* e : Ordered(type)) {
        if (e->ran) continue;
        // Marked before the call, so a method that throws still counts as run and a nested Run
        // does not enter it again.
        e->ran = true;
        try {
            e->method();
        } catch (const AwakeStatic::SkipAwakeStatic& skip) {
            // The guard's abort: an exception line with its message and no stack text.
            engine::Log::Write(engine::LogType::Exception, skip.what(), {});
        } catch (const std::exception& ex) {
            engine::Log::Exception(ex, e->name);
        } catch (...) {
            engine::Log::Write(engine::LogType::Exception, e->name + ": unknown exception", {});
        }
    }
}

bool StartupRegistry::HasRun(RuntimeInitializeLoadType type) { return RanFlag(type); }

std::vector<std::string> StartupRegistry::Names(RuntimeInitializeLoadType type) {
    std::vector<std::string> names;
    for (Entry* e : Ordered(type)) names.push_back(e->name);
    return names;
}

void StartupRegistry::ResetRun() {
    for (auto& e : Table()) e.ran = false;
    RanFlag(RuntimeInitializeLoadType::BeforeSceneLoad) = false;
    RanFlag(RuntimeInitializeLoadType::AfterSceneLoad) = false;
}

namespace {
int firstLoadHandler = 0;

void InstallStartup() {
    // A world is a run: the methods of the new world run again.
    StartupRegistry::ResetRun();
    auto& loaded = engine::SceneManager::sceneLoaded();
    // The handler removes itself on its first call, so later scene loads do not start the group
    // again. The id sits outside the lambda because Add returns it only after the lambda exists.
    firstLoadHandler = loaded.Add([](engine::Scene, engine::LoadSceneMode) {
        engine::SceneManager::sceneLoaded().Remove(firstLoadHandler);
        StartupRegistry::Run(RuntimeInitializeLoadType::AfterSceneLoad);
    });
    // Runs after the hook is in place, so a scene load caused by one of these methods is still
    // caught.
    StartupRegistry::Run(RuntimeInitializeLoadType::BeforeSceneLoad);
}

void ResetStartup() {
    StartupRegistry::ResetRun();
    firstLoadHandler = 0;
}
}  // namespace

void StartupRegistry::Install() { InstallStartup(); }

// After the engine's own subsystems, so the scene graph exists when the first methods run.
ENGINE_SUBSYSTEM(KivStartup, &InstallStartup, &ResetStartup, 1000);

}  // namespace KIV
