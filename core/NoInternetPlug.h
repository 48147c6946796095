#pragma once

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/tasks/Routine.h"
#include "engine/ui/EventInterfaces.h"

namespace KIV {

// Covers a control with its plug object while the device has no internet connection (checked every
// second of game time while enabled).
class NoInternetPlug : public engine::Behaviour, public engine::IPointerDownHandler {
  public:
    engine::Ref<engine::GameObject> plug;
    bool forAssetBundlesOnly = false;

    void OnEnable() override;
    void OnDisable() override;
    void Refresh();
    void OnPointerDown(engine::PointerEventData& eventData) override;
    bool checking() const { return action.running(); }

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    engine::TaskHandle action;
};

}  // namespace KIV
