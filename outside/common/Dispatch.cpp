/*
 * Drives per-frame work, world-start steps and resets for the code that registers with it.
 * InitWorld hooks Frame::Tick into the engine's Update phase and runs the registered init
 * functions; ResetAll restores state between runs. The registration lists share one mutex, and
 * callbacks run from copies after it is released, so they may register or remove others.
 */
#include "outside/common/Dispatch.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/time/Time.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"
#include "outside/common/Worker.h"

namespace outside {
namespace {

struct State {
    std::mutex mutex;
    std::vector<std::pair<int, std::function<void(double)>>> tickers;
    // Ids are not reused, even after a reset, so an old id cannot remove a newer ticker.
    int nextId = 1;
    double now = 0;
    std::vector<std::function<void()>> resets;
    std::vector<std::function<void()>> inits;
};

State& state() {
    // Built on first use, so static initialisers in other files can register before this file's
    // own statics are set up.
    static State s;
    return s;
}

// Static initialisation runs on the main thread; the first frame confirms it.
std::atomic<std::thread::id> g_mainThread{std::this_thread::get_id()};

}  // namespace

void PostToMain(std::function<void()> fn) { engine::MainThread::Post(std::move(fn)); }

// Once the engine is initialised its answer counts; before that, the thread that last ran
// InitWorld or Tick does, or else the one that initialised the statics.
bool IsMainThread() {
    if (engine::Engine::initialized()) return engine::MainThread::IsMainThread();
    return std::this_thread::get_id() == g_mainThread.load();
}

int Frame::AddTicker(std::function<void(double)> fn) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.tickers.emplace_back(id, std::move(fn));
    return id;
}

void Frame::RemoveTicker(int id) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.tickers, [id](const auto& t) { return t.first == id; });
}

void Frame::Tick(double dt) {
    g_mainThread.store(std::this_thread::get_id());
    State& s = state();
    std::vector<std::pair<int, std::function<void(double)>>> tickers;
    {
        std::lock_guard lock(s.mutex);
        s.now += dt;
        // Works from a snapshot: a ticker added during the loop first runs next tick, and one
        // removed during it may still run this time.
        tickers = s.tickers;
    }
    for (auto& [id, fn] : tickers) {
        try {
            fn(dt);
        } catch (...) {
            engine::Log::CurrentException("outside frame tick");
        }
    }
}

double Frame::now() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.now;
}

void RegisterReset(std::function<void()> fn) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.resets.push_back(std::move(fn));
}

// The shared services go first, so the registered resets run against clean ones. Tickers, inits
// and resets stay registered, because static initialisers add them just once per process.
void ResetAll() {
    Worker::Reset();
    Recorder::Reset();
    Settings::Reset();
    std::vector<std::function<void()>> resets;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        resets = s.resets;
        s.now = 0;
    }
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

void RegisterInit(std::function<void()> fn) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.inits.push_back(std::move(fn));
}

namespace {

// Each engine world: tick the stand-ins in the Update phase (after Input, so a
// tap on an ad's close button is seen the frame it lands) and start them clean.
void InitWorld() {
    g_mainThread.store(std::this_thread::get_id());
    engine::Engine::AddPhaseHandler(
        engine::FramePhase::Update, [] { Frame::Tick(engine::Time::unscaledDeltaTime()); }, -100, "outside");
    std::vector<std::function<void()>> inits;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Copied so that an init function can call RegisterInit or AddTicker without deadlocking
        // on the mutex.
        inits = s.inits;
    }
    for (auto& fn : inits) fn();
}

}  // namespace

ENGINE_SUBSYSTEM(Outside, &InitWorld, &ResetAll, 50);

}  // namespace outside
