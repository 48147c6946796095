#pragma once

#include "core/AgentObject.h"
#include "core/SafeEvent.h"

namespace KIV {

// Raises `changed` when the screen turns between landscape and portrait. Only worth running when the
// screen may turn both ways; otherwise adding a handler does nothing.
class OrientationMonitor : public AgentObject<OrientationMonitor> {
  public:
    static void AddOrientationChanged(Handler<void()> handler);
    static void RemoveOrientationChanged(const Handler<void()>& handler);
    static constexpr EventAccessor<void()> OnOrientationChanged{&AddOrientationChanged,
                                                                &RemoveOrientationChanged};

    static bool IsLandscape();
    // Automatic rotation may reach a landscape and a portrait orientation.
    static bool CanTurnBothWays();
    static void ResetState();

    void Update() override;

    static inline SafeEvent<void()> changed;
    bool landscape = false;

  protected:
    void OnAgentAwake() override;

  private:
    static bool OrientationIsLandscape();
};

}  // namespace KIV
