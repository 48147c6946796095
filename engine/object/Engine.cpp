/*
 * Runs the engine's life cycle and its frame. Init clears what an earlier run left, sets up time,
 * settings and the world, then starts the subsystems; Step plays one frame as a fixed sequence of
 * phases; Shutdown unloads the scenes and clears the state again. Phase handlers, subsystem
 * callbacks and main-thread actions are called inside try blocks, so a throwing one is logged and
 * the rest still run. The state sits in one shared EngineState without a lock, while the queue of
 * posted actions has its own mutex because other threads may add to it.
 */
#include "engine/object/Engine.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "engine/backend/Backend.h"
#include "engine/log/Log.h"
#include "engine/object/World.h"
#include "engine/platform/Application.h"
#include "engine/scene/EngineSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Routine.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

struct PhaseHandler {
    int id;
    int order;
    std::string name;
    std::function<void()> fn;
};

struct EngineState {
    bool initialized = false;
    bool inFrame = false;
    bool quitRequested = false;
    bool paused = false;
    bool focused = true;
    FramePhase phase = FramePhase::FrameStart;
    Backend* backend = nullptr;
    std::vector<PhaseHandler> handlers[static_cast<int>(FramePhase::Count)];
    int nextHandlerId = 1;
    // Unlike the phase handlers, these survive Init and Shutdown, which both call them.
    std::vector<std::pair<std::string, std::function<void()>>> resetHooks;
    std::thread::id mainThread = std::this_thread::get_id();
};

EngineState& E() {
    static EngineState e;
    return e;
}

struct MainQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> actions;
};

MainQueue& Q() {
    static MainQueue q;
    return q;
}

// Also sets the current phase, even when no handler is registered. Since a copy is walked, a
// handler removed during the pass still runs in it, and one added waits for the next pass.
void RunHandlers(FramePhase phase) {
    E().phase = phase;
    auto& list = E().handlers[static_cast<int>(phase)];
    if (list.empty()) return;
    // Copy: handlers may add or remove handlers.
    std::vector<PhaseHandler> copy = list;
    for (auto& h : copy) {
        try {
            h.fn();
        } catch (...) {
            Log::CurrentException(std::string("Frame phase ") + FramePhaseName(phase) +
                                  (h.name.empty() ? "" : " handler " + h.name));
        }
    }
}

// Resets run in order of registration, not by the subsystem order value, and the added hooks
// follow the subsystems.
void RunResets() {
    for (auto& s : RegisteredSubsystems()) {
        if (!s.reset) continue;
        try {
            s.reset();
        } catch (...) {
            Log::CurrentException("Reset of " + s.name);
        }
    }
    for (auto& [name, fn] : E().resetHooks) {
        try {
            fn();
        } catch (...) {
            Log::CurrentException("Reset of " + name);
        }
    }
}

// Lower order comes first and equal orders go by name: ("b", 0), ("a", 5), ("a", 0) becomes ("a",
// 0), ("b", 0), ("a", 5). The pointers lead into the registered list, so they hold only while it
// does not grow.
void SortedSubsystems(std::vector<Subsystem*>& out) {
    for (auto& s : RegisteredSubsystems()) out.push_back(&s);
    std::stable_sort(out.begin(), out.end(), [](const Subsystem* a, const Subsystem* b) {
        return a->order != b->order ? a->order < b->order : a->name < b->name;
    });
}

template <class F>
void ForAwakeActive(F&& f) {
    // A copy, because the hooks may enable, add or destroy components and so change the live list.
    // The flags are checked just before each call, so a component disabled by an earlier hook is
    // passed over.
    auto list = detail::W().updateList;
    for (Component* c : list) {
        if (ComponentAccess::destroyed(c) || !ComponentAccess::enabledNotified(c)) continue;
        try {
            f(c);
        } catch (...) {
            detail::LogHookException(c, "application notice");
        }
    }
}

}  // namespace

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::FrameStart:
            return "FrameStart";
        case FramePhase::Input:
            return "Input";
        case FramePhase::FixedStep:
            return "FixedStep";
        case FramePhase::Update:
            return "Update";
        case FramePhase::Tasks:
            return "Tasks";
        case FramePhase::Tweens:
            return "Tweens";
        case FramePhase::LateUpdate:
            return "LateUpdate";
        case FramePhase::Animators:
            return "Animators";
        case FramePhase::Render:
            return "Render";
        case FramePhase::EndOfFrame:
            return "EndOfFrame";
        case FramePhase::Destroy:
            return "Destroy";
        case FramePhase::Count:
            break;
    }
    return "?";
}

// A function-local static, so a registrar that runs during static initialisation finds the list
// already built, whatever the order of source files.
std::vector<Subsystem>& RegisteredSubsystems() {
    static std::vector<Subsystem> list;
    return list;
}

SubsystemRegistrar::SubsystemRegistrar(const char* name, std::function<void()> init,
                                       std::function<void()> reset, int order) {
    RegisteredSubsystems().push_back({name, std::move(init), std::move(reset), order});
}

// Calling it on a running engine shuts that one down first, with its quit and destroy hooks.
// Handlers are cleared before the subsystems start, so those added by an init callback are kept.
void Engine::Init(const Options& options) {
    EngineState& e = E();
    if (e.initialized) Shutdown();
    // The thread that calls Init counts as the main thread from here on.
    e.mainThread = std::this_thread::get_id();
    for (auto& list : e.handlers) list.clear();
    RunResets();
    Tasks::Reset();
    SceneManager::Reset();
    detail::ClearWorld();
    {
        std::lock_guard<std::mutex> lock(Q().mutex);
        Q().actions.clear();
    }
    e.backend = options.backend;
    // An explicit clock wins over the backend's; with neither, Time::Reset gets null.
    Clock* clock = options.clock ? options.clock : (options.backend ? &options.backend->clock() : nullptr);
    Time::Reset(clock);
    EngineSettings::Reset();
    if (options.loadSettings) EngineSettings::Load();
    // Settings must be reset and loaded by now, as the time steps are taken from them.
    Time::SetFixedDeltaTime(EngineSettings::Get().fixedDeltaTime);
    Time::SetMaximumDeltaTime(EngineSettings::Get().maximumDeltaTime);
    e.quitRequested = false;
    e.paused = false;
    e.focused = true;
    e.inFrame = false;
    detail::InitWorld();
    // Set before the init callbacks, so they already see an initialized engine.
    e.initialized = true;
    std::vector<Subsystem*> subs;
    SortedSubsystems(subs);
    for (Subsystem* s : subs) {
        if (!s->init) continue;
        try {
            s->init();
        } catch (...) {
            Log::CurrentException("Init of " + s->name);
        }
    }
}

bool Engine::initialized() { return E().initialized; }

// Plays one frame on the calling thread. It does not look at the quit or pause flags, so the
// caller's loop has to act on them.
void Engine::Step() {
    EngineState& e = E();
    if (!e.initialized) {
        Log::Error("Engine::Step called before Engine::Init");
        return;
    }
    // A hook or handler that calls Step would otherwise start a second frame in the middle of this
    // one.
    if (e.inFrame) {
        Log::Error("Engine::Step called from inside a frame; ignored");
        return;
    }
    e.inFrame = true;
    Time::BeginFrame();

    e.phase = FramePhase::FrameStart;
    if (e.backend) {
        try {
            e.backend->PollEvents();
        } catch (...) {
            Log::CurrentException("Backend events");
        }
    }
    // Posted actions run before scene processing, so a scene request made by one can be handled in
    // this same frame.
    MainThread::RunPending();
    SceneManager::Process();
    RunHandlers(FramePhase::FrameStart);

    RunHandlers(FramePhase::Input);

    // It comes ahead of the fixed steps so that Start precedes a component's first FixedUpdate.
    e.phase = FramePhase::Update;  // the start pass belongs to the update side of the frame
    detail::RunStartPass();

    e.phase = FramePhase::FixedStep;
    // The count varies by frame: with 2, the hooks, FixedStep handlers and waiting tasks each get
    // two passes; with 0 they get none.
    int steps = Time::TakeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        Time::BeginFixedStep();
        detail::RunFixedUpdate();
        RunHandlers(FramePhase::FixedStep);
        Tasks::RunPhase(detail::WaitKind::FixedStep);
        Time::EndFixedStep();
    }

    // The phase is set by hand where engine work precedes the handlers, since RunHandlers would
    // set it only afterwards.
    e.phase = FramePhase::Update;
    detail::RunUpdate();
    RunHandlers(FramePhase::Update);

    e.phase = FramePhase::Tasks;
    // Tasks waiting for the next frame resume after every Update hook and handler, and before
    // LateUpdate.
    Tasks::RunPhase(detail::WaitKind::NextFrame);
    RunHandlers(FramePhase::Tasks);

    RunHandlers(FramePhase::Tweens);

    e.phase = FramePhase::LateUpdate;
    detail::RunLateUpdate();
    RunHandlers(FramePhase::LateUpdate);

    RunHandlers(FramePhase::Animators);

    RunHandlers(FramePhase::Render);
    if (e.backend) {
        try {
            // Follows the Render handlers, so what they drew is ready when the backend presents.
            e.backend->Present();
        } catch (...) {
            Log::CurrentException("Backend present");
        }
    }

    e.phase = FramePhase::EndOfFrame;
    Tasks::RunPhase(detail::WaitKind::EndOfFrame);
    RunHandlers(FramePhase::EndOfFrame);

    // Destruction is carried out near the end of the frame, and freeing waits until the Destroy
    // handlers have run. The phase keeps this value between frames.
    e.phase = FramePhase::Destroy;
    detail::ProcessDestroyQueue();
    RunHandlers(FramePhase::Destroy);
    detail::FreeGraveyard();

    e.inFrame = false;
    // The flag is only ever raised here, so a quit request stays until Init clears it.
    if (e.backend && e.backend->quitRequested()) e.quitRequested = true;
}

// Without a prior Init only the resets run. Otherwise the quit notice goes out first, while the
// scenes are still loaded, and the world is cleared after the objects' hooks and the resets are
// done.
void Engine::Shutdown() {
    EngineState& e = E();
    if (!e.initialized) {
        RunResets();
        return;
    }
    SendApplicationQuit();
    // Unload everything with hooks: loaded scenes in order, then the persistent one.
    auto& w = detail::W();
    // By index: hooks may create scenes or objects while this runs.
    for (std::size_t i = 0; i < w.scenes.size(); ++i) detail::DestroySceneObjects(w.scenes[i].get());
    if (w.persistent) detail::DestroySceneObjects(w.persistent.get());
    detail::FreeGraveyard();
    Tasks::Reset();
    SceneManager::Reset();
    for (auto& list : e.handlers) list.clear();
    {
        std::lock_guard<std::mutex> lock(Q().mutex);
        Q().actions.clear();
    }
    RunResets();
    detail::ClearWorld();
    w.initialized = false;
    e.initialized = false;
    e.backend = nullptr;
    e.inFrame = false;
    // Init may have passed a clock that belongs to the backend, so it is let go together with the
    // backend.
    Time::Reset(nullptr);
    EngineSettings::Reset();
}

void Engine::RequestQuit() { E().quitRequested = true; }
bool Engine::quitRequested() { return E().quitRequested; }

// Keeps each list sorted as it grows. upper_bound places a new handler after those of equal order:
// with orders 0, 10, 10, a new 10 goes last and a new 5 goes second. Ids are shared by all phases,
// so phase must be a real one, below Count, but removal needs only the id.
int Engine::AddPhaseHandler(FramePhase phase, std::function<void()> handler, int order, std::string name) {
    EngineState& e = E();
    int id = e.nextHandlerId++;
    auto& list = e.handlers[static_cast<int>(phase)];
    PhaseHandler h{id, order, std::move(name), std::move(handler)};
    auto it = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const PhaseHandler& x) { return o < x.order; });
    list.insert(it, std::move(h));
    return id;
}

// The id does not tell its phase, so every list is searched; an unknown id changes nothing.
void Engine::RemovePhaseHandler(int id) {
    for (auto& list : E().handlers) std::erase_if(list, [id](const PhaseHandler& h) { return h.id == id; });
}

FramePhase Engine::currentPhase() { return E().phase; }
bool Engine::inFrame() { return E().inFrame; }

void Engine::AddResetHook(std::string name, std::function<void()> reset) {
    E().resetHooks.emplace_back(std::move(name), std::move(reset));
}

// Swaps the event and present side only; the clock chosen at Init stays (time keeps running).
void Engine::SetBackend(Backend* backend) { E().backend = backend; }
Backend* Engine::backend() { return E().backend; }

// The state is stored before the hooks run, so they read the new value. Repeating the same value
// notifies the components again.
void Engine::SendApplicationPause(bool paused) {
    E().paused = paused;
    ForAwakeActive([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    E().focused = focused;
    Application::SetFocused(focused);
    ForAwakeActive([focused](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    ForAwakeActive([](Component* c) { c->OnApplicationQuit(); });
}

bool Engine::applicationPaused() { return E().paused; }
bool Engine::applicationFocused() { return E().focused; }

// --- MainThread ---------------------------------------------------------------

void MainThread::Post(std::function<void()> action) {
    // An empty function is dropped here, as calling it later would throw.
    if (!action) return;
    std::lock_guard<std::mutex> lock(Q().mutex);
    Q().actions.push_back(std::move(action));
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == E().mainThread; }

std::size_t MainThread::pendingCount() {
    std::lock_guard<std::mutex> lock(Q().mutex);
    return Q().actions.size();
}

// Swaps the whole queue out under the lock and runs it unlocked, so an action may call Post
// without deadlock. What it posts waits for the next call, which keeps an action that reposts
// itself from looping forever.
void MainThread::RunPending() {
    std::vector<std::function<void()>> run;
    {
        std::lock_guard<std::mutex> lock(Q().mutex);
        run.swap(Q().actions);
    }
    for (auto& a : run) {
        try {
            a();
        } catch (...) {
            Log::CurrentException("Main-thread action");
        }
    }
}

}  // namespace engine
