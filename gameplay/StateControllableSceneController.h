#pragma once
// A scene controller that keeps a state of its scene's own enum. Setting the
// state raises the change (even to the same value) only while someone listens.

#include "core/AEvent.h"
#include "gameplay/BaseSceneController.h"

namespace KIV {

template <class T, class StateEnum>
class StateControllableSceneController : public BaseSceneController<T> {
  public:
    StateEnum State() const { return _state; }
    void State(StateEnum value) {
        _state = value;
        if (!OnStateChangedEvent) return;
        OnStateChangedEvent.Invoke(value);
        OnStateChangedHandler(value);
    }

    Extensions::AEvent<StateEnum> OnStateChangedEvent;

  protected:
    virtual void OnStateChangedHandler(StateEnum) {}

  private:
    StateEnum _state{};
};

}  // namespace KIV
