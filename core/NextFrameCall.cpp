/*
 * Collects actions and runs them in order during the agent's Update on the main thread. Add and
 * AddOneTimeCall put them in the queue, set the pending flag and see to it that an agent exists.
 * RunQueued moves the queue into a buffer under the lock and runs it with the lock released, so an
 * action may queue further ones, which wait for a later pass. The agent reports its own creation
 * and end through agentAlive, which tells EnsureAgent when a new one is needed.
 */
#include "core/NextFrameCall.h"

#include <exception>

#include "core/CatchedException.h"
#include "core/StartupRegistry.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/prefs/PlayerPrefs.h"

namespace KIV {

// Recursive because AddOneTimeCall calls Contains, which locks again, while it already holds the
// lock.
std::recursive_mutex NextFrameCall::lock;
std::vector<Action> NextFrameCall::queue = [] {
    std::vector<Action> v;
    v.reserve(8);
    return v;
}();
std::vector<Action> NextFrameCall::buffer = [] {
    std::vector<Action> v;
    v.reserve(8);
    return v;
}();
std::atomic<bool> NextFrameCall::pending{false};
std::atomic<bool> NextFrameCall::agentAlive{false};
std::atomic<bool> NextFrameCall::agentRequested{false};

namespace {
constexpr const char* kPrefix = "NextFrameCall";

void CreateAtStartUp() { NextFrameCall::CheckAgent(); }
}  // namespace

// Made on the main thread at start-up, so an action posted from another thread never waits for an
// agent that no main-thread caller would create.
KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::BeforeSceneLoad, CreateAtStartUp);

void NextFrameCall::EnsureAgent() {
    if (agentAlive.load(std::memory_order_acquire)) return;
    // Without a running world there is nowhere to put the agent; the queue keeps the action until the
    // start-up creates one.
    if (!engine::Engine::initialized()) return;
    try {
        if (engine::MainThread::IsMainThread()) {
            // A failure to make the agent is logged below and not passed to the caller, whose
            // action stays queued.
            CheckAgent();
        } else if (!agentRequested.exchange(true)) {
            // Objects are made on the main thread only: ask it to make the agent at its next frame start.
            engine::MainThread::Post([] {
                // Cleared before the agent is made, so that a failed attempt doesn't block later
                // requests. While it is set, further calls from other threads don't post a second
                // one.
                agentRequested = false;
                CheckAgent();
            });
        }
    } catch (const std::exception& e) {
        CatchedException::Log(kPrefix, e);
    } catch (...) {
        CatchedException::LogCurrent(kPrefix);
    }
}

void NextFrameCall::Add(Action action) {
    if (!action) {
        engine::Log::Error("NextFrameCall Please remove call to empty Action");
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        queue.push_back(std::move(action));
        // Set under the same lock as the push, so RunQueued can't clear the flag between the two
        // and leave this action unnoticed.
        pending.store(true, std::memory_order_release);
    }
    EnsureAgent();
}

void NextFrameCall::AddOneTimeCall(Action action) {
    if (!action) {
        engine::Log::Error("NextFrameCall Please remove call to empty Action");
        return;
    }
    // The search and the push share one lock, so no other thread can change the queue between
    // them.
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (Contains(action)) return;
    queue.push_back(std::move(action));
    pending.store(true, std::memory_order_release);
    EnsureAgent();
}

bool NextFrameCall::Contains(const Action& action) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Looks at the queue only, not at the buffer: an action that is just running can be queued
    // again for a later pass.
    for (const Action& queued : queue)
        if (queued == action) return true;
    return false;
}

void NextFrameCall::SavePrefsNow() { engine::PlayerPrefs::Save(); }

// Equal function pointers make equal actions, so of three calls in a frame the first is queued,
// the other two find it, and the preferences are saved once.
void NextFrameCall::SavePrefs() { AddOneTimeCall(Action(&NextFrameCall::SavePrefsNow)); }

void NextFrameCall::RunQueued() {
    // Read without the lock; an action added just after this check keeps the flag set and is run
    // by the next pass.
    if (!pending.load(std::memory_order_acquire)) return;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (queue.empty()) return;
        buffer.insert(buffer.end(), std::make_move_iterator(queue.begin()),
                      std::make_move_iterator(queue.end()));
        queue.clear();
        pending.store(false, std::memory_order_release);
    }
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        try {
            buffer[i]();
        } catch (...) {
            // A throwing action is logged and the ones after it still run.
            CatchedException::LogCurrent(kPrefix);
        }
    }
    buffer.clear();
}

std::size_t NextFrameCall::queuedCount() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return queue.size();
}

void NextFrameCall::ResetQueue() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    queue.clear();
    buffer.clear();
    // The flags are cleared with the queue; a stale agentAlive or agentRequested would keep
    // EnsureAgent from making an agent for the next world.
    pending = false;
    agentRequested = false;
    agentAlive = false;
}

void NextFrameCall::Update() {
    if (IsAgent()) RunQueued();
}

void NextFrameCall::OnAgentAwake() { agentAlive.store(true, std::memory_order_release); }

void NextFrameCall::OnAgentDestroy() { agentAlive.store(false, std::memory_order_release); }

ENGINE_REGISTER_COMPONENT(KIV::NextFrameCall);
ENGINE_REGISTER_COMPONENT(KIV::MainThreadDispatcher);

namespace {
void ResetNextFrameCall() { NextFrameCall::ResetQueue(); }
}  // namespace
ENGINE_RESET_HOOK(KivNextFrameCall, &ResetNextFrameCall);

}  // namespace KIV
