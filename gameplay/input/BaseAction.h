#pragma once
// The base of every gesture action. Actions are shared objects owned by the
// scene code that builds them; the input core only refers to them weakly.

#include "engine/object/Ref.h"

namespace AInput {

class BaseInputController;

class BaseAction {
  public:
    virtual ~BaseAction() = default;

    // The core that updates this action; set when the action is armed.
    engine::Ref<BaseInputController> inputController;

    // One step per frame while armed.
    virtual void Update() {}
};

}  // namespace AInput
