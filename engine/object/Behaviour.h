#pragma once
// Behaviour: a component with an enabled flag and frame-stepped routines.
//
// Routines (engine/tasks/Routine.h) started here die with this behaviour: they
// are stopped when it is destroyed and when its GameObject becomes inactive in
// hierarchy. SetEnabled(false) does not stop them. StartRoutine on an object
// that is inactive in hierarchy logs an error and starts nothing.

#include "engine/object/Component.h"
#include "engine/tasks/Routine.h"

namespace engine {

class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool enabledSelf() const override { return enabled_; }

    // The first step runs at once, inside this call.
    TaskHandle StartRoutine(Routine routine);
    void StopRoutine(const TaskHandle& handle);
    void StopAllRoutines();

  protected:
    Behaviour() = default;

  private:
    bool enabled_ = true;
};

}  // namespace engine
