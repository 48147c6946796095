#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "core/AgentObject.h"
#include "core/Handler.h"

namespace KIV {

// The queue of actions run on the main thread at the next frame. Add is the one entry that other
// threads may use; everything else is main-thread only. Also collapses preference saves to one a frame.
class NextFrameCall : public AgentObject<NextFrameCall> {
  public:
    static void Add(Action action);
    // Queues the action unless an equal one (same function on the same target) is already queued.
    static void AddOneTimeCall(Action action);
    static bool Contains(const Action& action);
    // One preference save at the next frame, however often this is asked within a frame.
    static void SavePrefs();

    // The per-frame pass: moves the queue into the buffer under the lock and runs it outside the lock.
    // A frame with nothing queued reads one flag and nothing else.
    static void RunQueued();
    static std::size_t queuedCount();

    // Forgets queued actions (a fresh world starts empty).
    static void ResetQueue();

    void Update() override;

  protected:
    void OnAgentAwake() override;
    void OnAgentDestroy() override;

  private:
    static void EnsureAgent();
    static void SavePrefsNow();

    static std::recursive_mutex lock;
    static std::vector<Action> queue;
    static std::vector<Action> buffer;
    static std::atomic<bool> pending;
    static std::atomic<bool> agentAlive;
    static std::atomic<bool> agentRequested;
};

// The same queue under the name other code knows it by.
class MainThreadDispatcher : public NextFrameCall {
  public:
    static void Enqueue(Action action) { NextFrameCall::Add(std::move(action)); }
};

}  // namespace KIV
