#pragma once

#include <functional>
#include <memory>

#include "core/AgentObject.h"
#include "core/Handler.h"
#include "engine/object/Behaviour.h"
#include "engine/tasks/Routine.h"

namespace KIV {

// The host of frame-stepped tasks: the persistent agent (tasks survive scene loads) or a host bound to
// the current scene, "CoroutineOnScene", whose tasks die with the scene.
class CoroutineHandler : public AgentObject<CoroutineHandler> {
  public:
    // The scene host's component.
    class ForThisScene : public engine::Behaviour {
      public:
        void OnDestroy() override;
    };

    // A wait on unscaled time whose end is fixed when it is made; Reset measures a new period from now.
    class WaitRealtime {
      public:
        explicit WaitRealtime(float delay);
        bool keepWaiting() const;
        void Reset();
        float delay() const { return delay_; }
        double waitTime() const { return waitTime_; }
        // Tests the end every frame, the first time at once.
        engine::Routine Await() const;

      private:
        float delay_;
        double waitTime_;
    };

    // What a Wait waits for before its callback. Resettable kinds (a real-time wait, a routine made by a
    // factory) start over on every repeat; a scaled wait is waited for again in full.
    class Instruction {
      public:
        Instruction() = default;  // the next frame
        Instruction(WaitRealtime wait);
        Instruction(engine::TaskHandle task);
        static Instruction NextFrame() { return {}; }
        static Instruction EndOfFrame();
        static Instruction Seconds(float scaledSeconds);    // the engine's scaled wait
        static Instruction SecondsRealtime(float seconds);  // the engine's unscaled wait
        static Instruction Until(std::function<bool()> condition);
        static Instruction Routine(std::function<engine::Routine()> factory);

        engine::Routine Await();
        // Starts a resettable instruction over; failures are ignored.
        void Reset();

      private:
        enum class Kind { NextFrame, EndOfFrame, Seconds, EngineRealtime, Realtime, Until, Task, Factory };
        Kind kind_ = Kind::NextFrame;
        float seconds_ = 0.0f;
        std::shared_ptr<WaitRealtime> realtime_;
        std::function<bool()> condition_;
        engine::TaskHandle task_;
        std::function<engine::Routine()> factory_;
    };

    // A task that waits for an instruction and then calls back, once or repeatedly.
    class Wait {
      public:
        Wait(Instruction instruction, Action callback, bool repeating = false);
        // Waits `delay` seconds of scaled time, or of unscaled time measured from now when realtime.
        Wait(float delay, Action callback, bool repeating = false, bool realtime = false);

        // Makes it wait again before its next call.
        void Reset();
        bool repeating() const { return state_->repeating; }
        bool callAction() const { return state_->callAction; }

        engine::Routine Run() const;

      private:
        struct State {
            Instruction instruction;
            Action callback;
            bool repeating = false;
            bool callAction = false;
        };
        static engine::Routine Body(std::shared_ptr<State> state);
        std::shared_ptr<State> state_;
    };

    static engine::TaskHandle Start(engine::Routine task, bool bindOnScene = false);
    static engine::TaskHandle Start(const Wait& wait, bool bindOnScene = false);
    static engine::TaskHandle Start(Instruction instruction, Action callback, bool bindOnScene = true,
                                    bool repeating = false);
    static engine::TaskHandle StartOnScene(engine::Routine task) { return Start(std::move(task), true); }
    // Stops the task on whichever of the two hosts runs it; anything else is harmless.
    static void Stop(const engine::TaskHandle& handle);
    static void StopAllOnScene();

    [[deprecated("Use 'new Wait(..)' OR 'Start(..)' instead.")]] static Wait InstructionCallback(
        Instruction instruction, Action callback, bool repeating) {
        return Wait(std::move(instruction), std::move(callback), repeating);
    }

    // The current scene host, or null.
    static ForThisScene* sceneHost();

  private:
    friend class ForThisScene;
    static ForThisScene* EnsureSceneHost();
    static inline engine::Ref<ForThisScene> currentSceneHost;
};

namespace CoroutineExtensions {
inline void Kill(const engine::TaskHandle& handle) { CoroutineHandler::Stop(handle); }
// Calls the action once the task has ended.
engine::TaskHandle OnComplete(const engine::TaskHandle& handle, Action action, bool bindOnScene = true);
}  // namespace CoroutineExtensions

}  // namespace KIV
