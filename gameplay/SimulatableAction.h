#pragma once
// One timed step of a recipe's replay script (scripts hold steps by shared
// pointer, so the progress tween never outlives the step it moves). The step's work runs once when
// it starts; its progress is a tween in scaled game time, so the overlay's
// pause (time scale 0) and its own Pause both hold it.

#include <functional>
#include <memory>

#include "engine/tween/Tween.h"

namespace KIV {

class SimulatableAction : public std::enable_shared_from_this<SimulatableAction> {
  public:
    SimulatableAction(std::function<void()> action, float duration, bool isLoopable = false, int loopsCount = 1);
    SimulatableAction(std::function<void()> action, std::function<float()> durationFunc, bool isLoopable = false,
                      int loopsCount = 1);

    std::function<void()> action;
    bool isPlaying = false;
    bool wasPlayed = false;
    bool wasFinished = false;
    bool isLoopable = false;
    int loopsCount = 1;
    int loopsPlayed = 0;

    // The length, times the loop count when loopable.
    float duration() const;
    float currentProgress() const { return _currentProgress; }
    const engine::Tween& progressTween() const { return _progressTween; }
    // The object the progress tween is bound to (its scene's controller), so
    // the tween goes with it; none: unbound.
    void SetTweenTarget(const engine::Object* target) { _tweenTarget = target; }

    // Starts the step once; false when it was started before.
    bool Simulate();
    // Kills the progress tween (the scene that ran the step is going).
    void KillProgress();
    bool Resume();
    bool Play();
    bool Pause();

  private:
    engine::Tween _progressTween;
    float _duration = 0.0f;
    bool _isFuncDuration = false;
    std::function<float()> _durationFunc;
    float _currentProgress = 0.0f;
    const engine::Object* _tweenTarget = nullptr;
};

}  // namespace KIV
