/*
 * Turns an instruction, a callback and a repeat flag into a routine and runs it on the persistent
 * agent or on the scene's host. The Start overloads all end in the one that takes a routine, which
 * picks the host and notes the task in a shared list; Stop consults that list before it touches a
 * host. A wait keeps its data in a shared record, so its routine can go on after the Wait object
 * is gone.
 */
#include "core/CoroutineHandler.h"

#include <memory>
#include <vector>

#include "core/CatchedException.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace KIV {

// --- WaitRealtime

CoroutineHandler::WaitRealtime::WaitRealtime(float delay)
    : delay_(delay), waitTime_(engine::Time::unscaledTimeAsDouble() + delay) {}

bool CoroutineHandler::WaitRealtime::keepWaiting() const {
    return engine::Time::unscaledTimeAsDouble() < waitTime_;
}

void CoroutineHandler::WaitRealtime::Reset() { waitTime_ = engine::Time::unscaledTimeAsDouble() + delay_; }

namespace {
// The end is a parameter, fixed when the routine is made, so the wait may outlive its record.
engine::Routine AwaitUnscaledTime(double end) {
    while (engine::Time::unscaledTimeAsDouble() < end) co_await engine::NextFrame{};
}
}  // namespace

// Copies the end into the routine, so a later Reset does not move a wait already handed out. An
// Instruction behaves differently: it polls the shared record.
engine::Routine CoroutineHandler::WaitRealtime::Await() const { return AwaitUnscaledTime(waitTime_); }

// --- Instruction

CoroutineHandler::Instruction::Instruction(WaitRealtime wait)
    : kind_(Kind::Realtime), realtime_(std::make_shared<WaitRealtime>(wait)) {}

CoroutineHandler::Instruction::Instruction(engine::TaskHandle task)
    : kind_(Kind::Task), task_(std::move(task)) {}

CoroutineHandler::Instruction CoroutineHandler::Instruction::EndOfFrame() {
    Instruction i;
    i.kind_ = Kind::EndOfFrame;
    return i;
}

CoroutineHandler::Instruction CoroutineHandler::Instruction::Seconds(float scaledSeconds) {
    Instruction i;
    i.kind_ = Kind::Seconds;
    i.seconds_ = scaledSeconds;
    return i;
}

CoroutineHandler::Instruction CoroutineHandler::Instruction::SecondsRealtime(float seconds) {
    Instruction i;
    i.kind_ = Kind::EngineRealtime;
    i.seconds_ = seconds;
    return i;
}

CoroutineHandler::Instruction CoroutineHandler::Instruction::Until(std::function<bool()> condition) {
    Instruction i;
    i.kind_ = Kind::Until;
    i.condition_ = std::move(condition);
    return i;
}

CoroutineHandler::Instruction CoroutineHandler::Instruction::Routine(
    std::function<engine::Routine()> factory) {
    Instruction i;
    i.kind_ = Kind::Factory;
    i.factory_ = std::move(factory);
    return i;
}

// The coroutine reaches its instruction through `this`, which a coroutine frame does not keep
// alive. The caller must hold the instruction until the wait ends, as Body does through the shared
// state.
engine::Routine CoroutineHandler::Instruction::Await() {
    switch (kind_) {
        case Kind::NextFrame:
            co_await engine::NextFrame{};
            break;
        case Kind::EndOfFrame:
            co_await engine::EndOfFrame{};
            break;
        case Kind::Seconds:
            co_await engine::WaitSeconds(seconds_);
            break;
        case Kind::EngineRealtime:
            co_await engine::WaitRealtime(seconds_);
            break;
        case Kind::Realtime: {
            // The shared record, so a Reset during the wait moves its end.
            auto wait = realtime_;
            while (wait->keepWaiting()) co_await engine::NextFrame{};
            break;
        }
        case Kind::Until: {
            auto condition = condition_;
            co_await engine::WaitUntil(condition);
            break;
        }
        case Kind::Task: {
            engine::TaskHandle task = task_;
            co_await task;
            break;
        }
        case Kind::Factory:
            if (factory_) {
                // The copy stays in this frame until the awaited routine ends. If the factory is a
                // lambda coroutine, its captures live in the lambda object and not in the routine
                // it returns.
                auto factory = factory_;
                co_await factory();
            }
            break;
    }
}

void CoroutineHandler::Instruction::Reset() {
    try {
        if (kind_ == Kind::Realtime && realtime_) realtime_->Reset();
        // A factory makes a fresh routine for every wait; the other kinds have nothing to reset.
    } catch (...) {
    }
}

// --- Wait

CoroutineHandler::Wait::Wait(Instruction instruction, Action callback, bool repeating)
    : state_(std::make_shared<State>()) {
    state_->instruction = std::move(instruction);
    state_->callback = std::move(callback);
    state_->repeating = repeating;
}

// A real-time delay counts from construction, a scaled one from the moment it is awaited. A
// real-time wait of 2 s made at 10 s and started at 11 s first calls back at about 12 s.
CoroutineHandler::Wait::Wait(float delay, Action callback, bool repeating, bool realtime)
    : Wait(realtime ? Instruction(WaitRealtime(delay)) : Instruction::Seconds(delay), std::move(callback),
           repeating) {}

// Copies of a Wait share one state, so a reset through one copy also postpones a real-time wait
// already running from another.
void CoroutineHandler::Wait::Reset() {
    state_->instruction.Reset();
    state_->callAction = false;
}

// Body is static and takes the state by value, so the coroutine frame owns a share of it and a
// temporary Wait can be started.
engine::Routine CoroutineHandler::Wait::Run() const { return Body(state_); }

engine::Routine CoroutineHandler::Wait::Body(std::shared_ptr<State> state) {
    state->callAction = true;
    co_await state->instruction.Await();
    for (;;) {
        // A callback that throws is logged and a repeating wait carries on. The awaits stand
        // outside the try, so a failure of the instruction itself leaves the routine.
        try {
            if (state->callback) state->callback();
        } catch (...) {
            CatchedException::LogCurrent("CoroutineHandler");
        }
        if (!state->repeating) co_return;
        // The reset must come before the await: a real-time end that has passed would let the loop
        // spin without giving up the frame. The new period starts from the current time, so
        // lateness adds up: an end at 2.00 s reached at 2.03 s with a 2 s delay gives 4.03 s next.
        state->instruction.Reset();
        co_await state->instruction.Await();
    }
}

// --- Hosts

void CoroutineHandler::ForThisScene::OnDestroy() {
    // A newer host may already have taken the reference, so a dying host clears it only while it
    // is still the current one.
    if (currentSceneHost.get() == this) currentSceneHost.reset();
}

CoroutineHandler::ForThisScene* CoroutineHandler::sceneHost() { return currentSceneHost.get(); }

CoroutineHandler::ForThisScene* CoroutineHandler::EnsureSceneHost() {
    ForThisScene* host = currentSceneHost.get();
    // The host must live in the scene that new objects join now: while a single load awakens the new
    // scene, the old one is still active but about to go, and a call bound to it would die with it.
    if (!host || host->destroyPending() ||
        host->gameObject()->scene().data() != engine::detail::ActiveSceneOrCreate()) {
        engine::GameObject* go = engine::GameObject::Create("CoroutineOnScene");
        host = go->AddComponent<ForThisScene>();
        currentSceneHost = host;
    }
    return host;
}

namespace {
// The tasks started on the two hosts: Stop leaves tasks of other hosts alone, as stopping a task on a
// host that does not run it does nothing.
std::vector<std::weak_ptr<engine::detail::TaskState>>& HostedTasks() {
    static std::vector<std::weak_ptr<engine::detail::TaskState>> tasks;
    return tasks;
}

engine::TaskHandle Remember(engine::TaskHandle handle) {
    auto& tasks = HostedTasks();
    // Ended tasks are swept out only once the list holds 64 entries, which keeps most additions
    // cheap. Running tasks stay, so the list can grow past that size.
    if (tasks.size() >= 64)
        std::erase_if(tasks, [](const std::weak_ptr<engine::detail::TaskState>& w) {
            auto state = w.lock();
            return !state || !engine::TaskHandle(state).running();
        });
    if (handle.valid() && handle.running()) tasks.push_back(handle.state());
    return handle;
}

bool IsHosted(const engine::TaskHandle& handle) {
    for (auto& w : HostedTasks())
        if (w.lock() == handle.state()) return true;
    return false;
}
}  // namespace

engine::TaskHandle CoroutineHandler::Start(engine::Routine task, bool bindOnScene) {
    if (bindOnScene) return Remember(EnsureSceneHost()->StartRoutine(std::move(task)));
    CheckAgent();
    return Remember(Instance()->StartRoutine(std::move(task)));
}

engine::TaskHandle CoroutineHandler::Start(const Wait& wait, bool bindOnScene) {
    return Start(wait.Run(), bindOnScene);
}

engine::TaskHandle CoroutineHandler::Start(Instruction instruction, Action callback, bool bindOnScene,
                                           bool repeating) {
    return Start(Wait(std::move(instruction), std::move(callback), repeating).Run(), bindOnScene);
}

void CoroutineHandler::Stop(const engine::TaskHandle& handle) {
    if (!handle.valid() || !IsHosted(handle)) return;
    // The list does not say which host runs the task, so both are asked. Neither host is created
    // just to stop something.
    if (CoroutineHandler* persistent = Instance()) persistent->StopRoutine(handle);
    if (ForThisScene* scene = currentSceneHost.get()) scene->StopRoutine(handle);
}

void CoroutineHandler::StopAllOnScene() {
    if (ForThisScene* scene = currentSceneHost.get()) scene->StopAllRoutines();
}

// The returned handle belongs to the new waiting task, not to the one watched. Bound to the scene,
// the action is dropped when that scene goes, even if the watched task runs on.
engine::TaskHandle CoroutineExtensions::OnComplete(const engine::TaskHandle& handle, Action action,
                                                   bool bindOnScene) {
    return CoroutineHandler::Start(CoroutineHandler::Instruction(handle), std::move(action), bindOnScene);
}

ENGINE_REGISTER_COMPONENT(KIV::CoroutineHandler);
ENGINE_REGISTER_COMPONENT_AS(KIV::CoroutineHandler::ForThisScene, "CoroutineHandler.ForThisScene");

}  // namespace KIV
