#pragma once
// The engine world and its frame loop.
//
// One frame (Engine::Step) runs these phases in order:
//   FrameStart  backend events polled, MainThread::Post actions, scene operations
//   Input       Input::BeginFrame (registered by engine/input)
//   (start pass) Start of every component awakened in an earlier frame
//   FixedStep   zero or more fixed steps of Time::fixedDeltaTime (0.02 s) scaled
//               time each; per step: FixedUpdate of components, then the
//               FixedStep handlers (physics, then routines waiting NextFixedStep)
//   Update      Update of components, then the Update handlers
//   Tasks       routines: NextFrame, WaitSeconds, WaitRealtime, WaitUntil, ...
//   Tweens      the tween engine
//   LateUpdate  LateUpdate of components, then the LateUpdate handlers
//   Animators   animators
//   Render      cameras draw; then the backend presents
//   EndOfFrame  routines waiting EndOfFrame, screenshots
//   Destroy     deferred and due delayed destroys are carried out
// Components are updated in the order they were awakened. A subsystem hooks a
// phase with AddPhaseHandler from an init function it registers at static-init
// time with ENGINE_SUBSYSTEM; its reset function runs at Engine::Shutdown so
// the next world (the next test) starts clean.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Backend;
class Clock;

enum class FramePhase : int {
    FrameStart = 0,
    Input,
    FixedStep,
    Update,
    Tasks,
    Tweens,
    LateUpdate,
    Animators,
    Render,
    EndOfFrame,
    Destroy,
    Count
};
const char* FramePhaseName(FramePhase phase);

class Engine {
  public:
    struct Options {
        // Null: a headless clock stepping 1/60 s (Time::headlessClock()).
        Clock* clock = nullptr;
        // Null: none (no events, no presenting). The backend's clock is used when clock is null.
        Backend* backend = nullptr;
        // Load assets/EngineSettings.json (through Resources' roots). Off: built-in defaults.
        bool loadSettings = true;
    };

    // Starts a fresh world: runs every reset hook, resets time, creates an empty
    // active scene "Untitled", then runs every registered subsystem's init.
    static void Init(const Options& options);
    static void Init() { Init(Options{}); }
    static bool initialized();
    // One frame (see the phase list above). Exceptions from hooks and handlers
    // are logged and swallowed.
    static void Step();
    // Sends OnApplicationQuit, unloads every scene (OnDisable/OnDestroy), drops
    // pending routines and phase handlers, then runs every reset hook.
    static void Shutdown();

    // Asks the main loop to stop after the current frame (Application::Quit uses this).
    static void RequestQuit();
    static bool quitRequested();

    // Handlers of a phase run in ascending order, then in the order they were added.
    // Answers an id for RemovePhaseHandler. Handlers are dropped at Shutdown.
    static int AddPhaseHandler(FramePhase phase, std::function<void()> handler, int order = 0,
                               std::string name = {});
    static void RemovePhaseHandler(int id);
    static FramePhase currentPhase();
    static bool inFrame();  // inside Step

    // A reset run at every Init and Shutdown (for static facades; also from ENGINE_RESET_HOOK).
    static void AddResetHook(std::string name, std::function<void()> reset);

    // Swaps the backend (events, presenting); the clock chosen at Init stays.
    static void SetBackend(Backend* backend);
    static Backend* backend();

    // Application notices to every awakened, active and enabled component
    // (focus also updates Application::isFocused).
    static void SendApplicationPause(bool paused);
    static void SendApplicationFocus(bool focused);
    static void SendApplicationQuit();
    static bool applicationPaused();
    static bool applicationFocused();
};

// Registers a subsystem at static-init time: init runs at every Engine::Init
// (after the world exists; hook phases there), reset at every Shutdown and Init.
// Subsystems initialise in ascending order, then by name.
struct SubsystemRegistrar {
    SubsystemRegistrar(const char* name, std::function<void()> init, std::function<void()> reset = {},
                       int order = 0);
};
struct Subsystem {
    std::string name;
    std::function<void()> init;
    std::function<void()> reset;
    int order = 0;
};
std::vector<Subsystem>& RegisteredSubsystems();

// The thread-safe queue of work for the main thread: actions posted from any
// thread run at the next FrameStart, in order, outside the queue's lock. An
// action posted while the queue runs waits for the next frame. A throwing
// action is logged and the rest run.
class MainThread {
  public:
    static void Post(std::function<void()> action);
    static bool IsMainThread();
    static std::size_t pendingCount();
    // Runs what is queued now (the FrameStart phase does this).
    static void RunPending();
};

}  // namespace engine

#define ENGINE_SUBSYSTEM_CAT2(a, b) a##b
#define ENGINE_SUBSYSTEM_CAT(a, b) ENGINE_SUBSYSTEM_CAT2(a, b)
// ENGINE_SUBSYSTEM(Physics2D, &InitFn, &ResetFn [, order])
#define ENGINE_SUBSYSTEM(id, ...) \
    static ::engine::SubsystemRegistrar ENGINE_SUBSYSTEM_CAT(engine_subsystem_, id)(#id, __VA_ARGS__)
// ENGINE_RESET_HOOK(PlayerPrefs, &ResetFn): a facade with state and no phase handlers.
#define ENGINE_RESET_HOOK(id, fn) \
    static ::engine::SubsystemRegistrar ENGINE_SUBSYSTEM_CAT(engine_reset_hook_, id)(#id, nullptr, fn)
