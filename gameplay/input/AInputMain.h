#pragma once
// The persistent gesture core: one object "AInputCore" made on first use of any
// of the static operations and kept for the whole run. Scenes arm their
// actions here; the list keeps weak references, so the scene (its controller)
// must own the actions it arms.

#include <memory>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "gameplay/input/BaseAction.h"
#include "gameplay/input/BaseInputController.h"

namespace AInput {

class AInputMain : public engine::Behaviour {
  public:
    // A second core (one placed in a scene) removes its own object.
    void Awake() override;

    static void AddAction(const std::shared_ptr<BaseAction>& action);
    // Removes the first occurrence; false when the action was not armed.
    static bool RemoveAction(const std::shared_ptr<BaseAction>& action);
    // The given action becomes the only armed one.
    static void SetAction(const std::shared_ptr<BaseAction>& action);
    static void ClearActions();

    // The core's controller (made on first use).
    static BaseInputController* Controller();
    // The shared core, or null before first use.
    static AInputMain* Existing() { return _instance.get(); }

    BaseInputController* controller() const { return _controller.get(); }

  private:
    static AInputMain* Instance();
    static inline engine::Ref<AInputMain> _instance;
    engine::Ref<BaseInputController> _controller;
};

}  // namespace AInput
