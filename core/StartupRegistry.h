#pragma once

#include <string>
#include <vector>

namespace KIV {

// The two moments at which the engine runs start-up methods.
enum class RuntimeInitializeLoadType {
    BeforeSceneLoad = 0,  // before the first scene loads
    AfterSceneLoad = 1,   // right after the first scene has loaded
};

// The table of static start-up methods. Each method registers itself at static-init time with
// KIV_RUNTIME_INITIALIZE and runs once per run at its load type; a start-up method that throws is
// logged as an exception line and the others still run.
class StartupRegistry {
  public:
    using Method = void (*)();

    static bool Register(RuntimeInitializeLoadType type, const char* name, Method method);

    // Runs every method of the load type that has not run yet in this run, in name order.
    static void Run(RuntimeInitializeLoadType type);
    static bool HasRun(RuntimeInitializeLoadType type);

    // The registered method names of a load type, in run order.
    static std::vector<std::string> Names(RuntimeInitializeLoadType type);

    // Forgets which methods ran (a fresh test world is a new run).
    static void ResetRun();

    // Attaches the registry to the engine's start-up and first scene load; done by the core library's
    // start-up hook, callable again after an engine reset.
    static void Install();
};

}  // namespace KIV

#define KIV_STARTUP_CONCAT_INNER(a, b) a##b
#define KIV_STARTUP_CONCAT(a, b) KIV_STARTUP_CONCAT_INNER(a, b)
// KIV_RUNTIME_INITIALIZE(KIV::RuntimeInitializeLoadType::AfterSceneLoad, PauseManager::StaticAwake);
#define KIV_RUNTIME_INITIALIZE(loadType, method)                               \
    static const bool KIV_STARTUP_CONCAT(kivStartupRegistered_, __COUNTER__) = \
        ::KIV::StartupRegistry::Register(loadType, #method, [] { method(); })

// The deprecated marker: whatever its argument, the method runs before the first scene loads.
#define KIV_AWAKE_STATIC(before_all, method) \
    KIV_RUNTIME_INITIALIZE(::KIV::RuntimeInitializeLoadType::BeforeSceneLoad, method)
