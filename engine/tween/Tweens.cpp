/*
 * Keeps the registry of tweens, advances them once per update and offers bulk queries and controls
 * by target or id. Register puts a new core into `fresh`; Update advances `running`, removes what
 * was killed or nested, and then takes in the fresh ones. The bulk calls work on a snapshot of
 * both lists, so callbacks may create or kill tweens meanwhile. Options, capacities and lists
 * share one state, which Reset returns to its defaults.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenCore.h"

namespace engine {
namespace {

using CorePtr = std::shared_ptr<detail::TweenCore>;

// The library's single shared state. The capacities are hints for reserving memory, not limits,
// and capacityNoted keeps the message about exceeding them to one per SetCapacity.
struct State {
    bool initialized = false;
    TweenOptions options;
    int tweenCapacity = 0;
    int sequenceCapacity = 0;
    bool capacityNoted = false;
    // Top-level tweens in creation order. Tweens made since the last update
    // wait in `fresh` and first advance at the next update, so a tween made
    // during a frame starts on the following one.
    std::vector<CorePtr> running;
    std::vector<CorePtr> fresh;
    // True while Update walks `running`. It blocks a nested Update and tells Reset to leave that
    // list in place.
    bool updating = false;
};

State& S() {
    // Created on first use, so tweens can be registered whatever the order in which static objects
    // are initialised.
    static State s;
    return s;
}

// A delayed call: an empty tween whose length is the delay.
class DelayedCallCore final : public detail::TweenCore {
  public:
    // Linear keeps the eased position equal to the share of time played. An ease that overshoots
    // could pass 1 early and fire the action too soon.
    explicit DelayedCallCore(std::function<void()> fn) : action_(std::move(fn)) { ease = Ease::Linear; }

  protected:
    // Position 1 is reached only at the end of the call's time.
    void Apply(float e, int) override {
        if (e < 1.0f) {
            // Moving back before the end arms the action again, while a call that stays at its end
            // fires it once.
            fired_ = false;
        } else if (!fired_) {
            fired_ = true;
            // Fire keeps an exception from the action away from GotoFull, which would take it for
            // a failed target and drop the tween.
            Fire(action_, "delayed call");
        }
    }

  private:
    std::function<void()> action_;
    bool fired_ = false;
};

// A nested tween is driven by its sequence, so the registry neither lists nor advances it on its
// own.
bool Counts(const CorePtr& t) { return t->active && !t->parent; }

// The live top-level tweens, copied so callbacks may add or kill freely.
std::vector<CorePtr> Snapshot() {
    // The copied pointers also keep the cores alive while the caller loops, even if a callback
    // releases the last handle.
    std::vector<CorePtr> out;
    out.reserve(S().running.size() + S().fresh.size());
    for (const CorePtr& t : S().running)
        if (Counts(t)) out.push_back(t);
    for (const CorePtr& t : S().fresh)
        if (Counts(t)) out.push_back(t);
    return out;
}

template <class Pred>
std::vector<Tween> Select(Pred pred) {
    std::vector<Tween> out;
    for (const CorePtr& t : Snapshot())
        if (pred(*t)) out.emplace_back(t);
    return out;
}

// Kills the matching tweens and returns how many this call killed itself.
template <class Pred>
int KillWhere(Pred pred, bool complete) {
    int n = 0;
    for (const CorePtr& t : Snapshot()) {
        // Tested again because the callback of an earlier kill may have ended a tween later in the
        // snapshot.
        if (!t->active || !pred(*t)) continue;
        t->Kill(complete);
        ++n;
    }
    return n;
}

}  // namespace

namespace detail {

void TweenLogInfo(const std::string& message) {
    if (S().options.logBehaviour == TweenLogBehaviour::Verbose) Log::Info(message);
}

void TweenLogWarning(const std::string& message) {
    if (S().options.logBehaviour != TweenLogBehaviour::ErrorsOnly) Log::Warning(message);
}

// Errors are logged under every log behaviour.
void TweenLogError(const std::string& message) { Log::Error(message); }

}  // namespace detail

void Tweens::Init(const TweenOptions& options) {
    State& s = S();
    // The first call wins until Reset. Since Register initialises on demand, custom options have
    // to be set before the first tween is made.
    if (s.initialized) return;
    s.initialized = true;
    // Stored before the messages below, as the log filter reads them from the state.
    s.options = options;
    if (options.recycleAllByDefault)
        detail::TweenLogInfo("Tweens: recycling was asked for; tweens are never reused, handles stay valid");
    detail::TweenLogInfo(std::string("Tweens initialised: safe mode ") +
                         (options.useSafeMode ? "on" : "off"));
}

bool Tweens::IsInitialized() { return S().initialized; }
const TweenOptions& Tweens::options() { return S().options; }

void Tweens::SetCapacity(int tweens, int sequences) {
    State& s = S();
    s.tweenCapacity = std::max(0, tweens);
    s.sequenceCapacity = std::max(0, sequences);
    s.capacityNoted = false;
    // Both lists reserve the full total, because either may hold all the tweens at some moment.
    const size_t total = static_cast<size_t>(s.tweenCapacity + s.sequenceCapacity);
    s.running.reserve(total);
    s.fresh.reserve(total);
}

int Tweens::tweenCapacity() { return S().tweenCapacity; }
int Tweens::sequenceCapacity() { return S().sequenceCapacity; }

Tween Tweens::Register(std::shared_ptr<detail::TweenCore> core) {
    State& s = S();
    if (!s.initialized) Init();
    s.fresh.push_back(core);
    const size_t cap = static_cast<size_t>(s.tweenCapacity + s.sequenceCapacity);
    // With capacities of 200 and 50 the note comes at the 251st entry. A total of 0 means no
    // capacity was given, so nothing is noted.
    if (cap > 0 && !s.capacityNoted && s.running.size() + s.fresh.size() > cap) {
        s.capacityNoted = true;
        detail::TweenLogInfo("Tweens: more than " + std::to_string(cap) +
                             " tweens at once; the capacity grows");
    }
    return Tween(std::move(core));
}

Sequence Tweens::CreateSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    // The registry and the returned handle share this core. The plain Tween that Register returns
    // is dropped in favour of a handle that can edit the timeline.
    Register(core);
    return Sequence(std::move(core));
}

Tween Tweens::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
    auto core = std::make_shared<DelayedCallCore>(std::move(fn));
    // The wait is stored as duration, not as delay, so Elapsed and Goto count through it. Even a
    // wait of 0 fires from an update and not inside this call.
    core->duration = delay > 0.0f ? delay : 0.0f;
    core->ignoreTimeScale = ignoreTimeScale;
    return Register(std::move(core));
}

int Tweens::Kill(const void* target, bool complete) {
    // Tweens without a target have a null key, so a null argument would otherwise match all of
    // them.
    if (!target) return 0;
    return KillWhere([target](const detail::TweenCore& t) { return t.targetKey == target; }, complete);
}

int Tweens::KillById(const TweenId& id, bool complete) {
    // An empty id equals the id of every tween that was given none, so it must not match.
    if (id.empty()) return 0;
    return KillWhere([&id](const detail::TweenCore& t) { return t.id == id; }, complete);
}

int Tweens::KillAll(bool complete) {
    return KillWhere([](const detail::TweenCore&) { return true; }, complete);
}

int Tweens::Complete(const void* target) {
    if (!target) return 0;
    int n = 0;
    for (const CorePtr& t : Snapshot()) {
        // Skips tweens that an earlier callback killed and those kept at their end after
        // completing.
        if (!t->active || t->targetKey != target || t->complete) continue;
        t->Complete();
        ++n;
    }
    return n;
}

std::vector<Tween> Tweens::Find(const void* target) {
    if (!target) return {};
    return Select([target](const detail::TweenCore& t) { return t.targetKey == target; });
}

std::vector<Tween> Tweens::FindById(const TweenId& id) {
    if (id.empty()) return {};
    return Select([&id](const detail::TweenCore& t) { return t.id == id; });
}

int Tweens::Count(const void* target) { return static_cast<int>(Find(target).size()); }
int Tweens::CountById(const TweenId& id) { return static_cast<int>(FindById(id).size()); }

bool Tweens::IsTweening(const void* target, bool alsoPaused) {
    for (const Tween& t : Find(target))
        if (alsoPaused || t.IsPlaying()) return true;
    // Reached when nothing matches, or when paused tweens don't count and no match is playing.
    return false;
}

int Tweens::TotalActive() { return static_cast<int>(Snapshot().size()); }

int Tweens::TotalPlaying() {
    return static_cast<int>(Select([](const detail::TweenCore& t) { return t.playing; }).size());
}

// Returns the tweens that this call paused. Handing the list to Play later resumes just those and
// leaves alone what was paused before.
std::vector<Tween> Tweens::PauseAll() {
    std::vector<Tween> paused;
    for (const CorePtr& t : Snapshot()) {
        if (!t->active || !t->playing) continue;
        t->Pause();
        // An onPause callback may have resumed the tween at once; it then doesn't belong in the
        // list.
        if (!t->playing) paused.emplace_back(t);
    }
    return paused;
}

std::vector<Tween> Tweens::PausedTweens() {
    return Select([](const detail::TweenCore& t) { return !t.playing; });
}

std::vector<Tween> Tweens::PlayingTweens() {
    return Select([](const detail::TweenCore& t) { return t.playing; });
}

int Tweens::PlayAll() {
    int n = 0;
    for (const CorePtr& t : Snapshot()) {
        if (t->playing) continue;
        t->Play();
        ++n;
    }
    return n;
}

void Tweens::Play(const std::vector<Tween>& tweens) {
    for (const Tween& t : tweens) {
        // Holds the core during the call, as an onPlay callback could clear the caller's list and
        // with it the last handle.
        std::shared_ptr<detail::TweenCore> keep = t.shared();
        if (keep) keep->Play();
    }
}

int Tweens::Pause(const void* target) {
    int n = 0;
    // Find returns handles, which keep the cores alive while the pause callbacks run.
    for (const Tween& t : Find(target)) {
        if (!t.IsPlaying()) continue;
        t.core()->Pause();
        ++n;
    }
    return n;
}

int Tweens::Play(const void* target) {
    int n = 0;
    for (const Tween& t : Find(target)) {
        if (t.IsPlaying()) continue;
        t.core()->Play();
        ++n;
    }
    return n;
}

// Advances the running tweens in creation order, then tidies the lists. Callbacks run inside the
// loop, so removal waits until it is over.
void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    State& s = S();
    // A callback that calls Update would otherwise advance the tweens twice in one frame.
    if (s.updating) return;
    s.updating = true;
    const bool safe = s.options.useSafeMode;
    // `running` is not resized during the loop: new tweens go to `fresh`.
    const size_t n = s.running.size();
    for (size_t i = 0; i < n; ++i) {
        // A raw pointer is enough: entries leave `running` only after the loop, so the list still
        // owns the core.
        detail::TweenCore* t = s.running[i].get();
        if (!t->active || t->parent || !t->playing) continue;
        // Checked ahead of Advance, so that no value is written to an object that is gone or about
        // to be destroyed.
        if (t->TargetGone()) {
            // The target is gone: drop the tween without another callback.
            // Safe mode only changes how loudly this is reported.
            if (safe)
                detail::TweenLogInfo("Tween dropped: its target was destroyed");
            else
                detail::TweenLogWarning("Tween dropped: its target was destroyed (safe mode is off)");
            t->Drop();
            continue;
        }
        t->Advance(t->ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    }
    s.updating = false;
    // Releases killed tweens and those that were put into a sequence, which advances them from
    // then on.
    std::erase_if(s.running, [](const CorePtr& t) { return !Counts(t); });
    // Taken in after the loop, so a new tween first advances in the update after this one. Those
    // killed or nested meanwhile are left out.
    for (CorePtr& t : s.fresh)
        if (Counts(t)) s.running.push_back(std::move(t));
    s.fresh.clear();
}

void Tweens::Reset() {
    State& s = S();
    // Drop fires no callbacks, so user code from the old world isn't run, and handles still held
    // read inactive.
    for (const CorePtr& t : s.running) t->Drop();
    for (const CorePtr& t : s.fresh) t->Drop();
    s.fresh.clear();
    // When called from a callback, Update is still indexing this list up to its old size. The
    // dropped entries are skipped there and removed when its loop ends.
    if (!s.updating) s.running.clear();
    s.initialized = false;
    s.options = TweenOptions{};
    s.tweenCapacity = 0;
    s.sequenceCapacity = 0;
    s.capacityNoted = false;
}

}  // namespace engine
