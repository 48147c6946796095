/*
 * Runs a step's work once and moves _currentProgress from 0 to 1 with a linear tween. Simulate
 * starts both, Pause and Resume hold and continue the tween, and wasPlayed bars a second start.
 */
#include "gameplay/SimulatableAction.h"

#include "engine/tween/Tweens.h"

namespace KIV {

SimulatableAction::SimulatableAction(std::function<void()> action, float duration, bool isLoopable, int loopsCount)
    : action(std::move(action)), isLoopable(isLoopable), loopsCount(loopsCount), _duration(duration) {}

SimulatableAction::SimulatableAction(std::function<void()> action, std::function<float()> durationFunc,
                                     bool isLoopable, int loopsCount)
    : action(std::move(action)),
      isLoopable(isLoopable),
      loopsCount(loopsCount),
      _isFuncDuration(true),
      _durationFunc(std::move(durationFunc)) {}

// A looped step of 2 seconds with 3 loops gives 6. A duration function is asked anew on each call,
// and an empty one counts as 0.
float SimulatableAction::duration() const {
    float length = _isFuncDuration ? (_durationFunc ? _durationFunc() : 0.0f) : _duration;
    return isLoopable ? length * static_cast<float>(loopsCount) : length;
}

bool SimulatableAction::Simulate() {
    if (wasPlayed) return false;
    isPlaying = true;
    // Set before the work runs, so an action that calls Simulate again gets false and does not
    // recurse.
    wasPlayed = true;
    if (action) action();
    std::weak_ptr<SimulatableAction> weak = weak_from_this();
    // A step not held by a shared pointer (a test's own) is reached directly.
    auto self = [weak, raw = weak.expired() ? this : nullptr]() -> SimulatableAction* {
        if (raw) return raw;
        auto p = weak.lock();
        return p.get();
    };
    // The duration is read after the action has run, so a duration function sees what the work
    // changed.
    _progressTween = engine::Tweens::To<float>(
                         [self] {
                             auto* s = self();
                             // A step that is gone reads as already at the end value.
                             return s ? s->_currentProgress : 1.0f;
                         },
                         [self](const float& v) {
                             if (auto* s = self()) s->_currentProgress = v;
                         },
                         1.0f, duration())
                         .SetEase(engine::Ease::Linear)
                         .OnComplete([self] {
                             if (auto* s = self()) s->wasFinished = true;
                         });
    if (_tweenTarget) _progressTween.SetTarget(_tweenTarget);
    return true;
}

void SimulatableAction::KillProgress() { _progressTween.Kill(); }

bool SimulatableAction::Resume() {
    if (_currentProgress == 1.0f || isPlaying || !wasPlayed) return false;
    isPlaying = true;
    _progressTween.Play();
    return true;
}

// A paused step resumes; one not yet started fails Resume and is started by Simulate. For a
// running or finished step both refuse, so the result is false.
bool SimulatableAction::Play() { return Resume() || Simulate(); }

bool SimulatableAction::Pause() {
    if (!isPlaying) return false;
    isPlaying = false;
    _progressTween.Pause();
    return true;
}

}  // namespace KIV
