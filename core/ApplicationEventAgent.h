#pragma once

#include "core/AgentObject.h"
#include "core/SafeEvent.h"

namespace KIV {

// Raises the application's pause, focus and quit notices as safe events. Adding a handler makes sure
// the agent exists; removing does not.
class ApplicationEventAgent : public AgentObject<ApplicationEventAgent> {
  public:
    static void AddPause(Handler<void(bool)> handler);
    static void RemovePause(const Handler<void(bool)>& handler);
    static void AddFocus(Handler<void(bool)> handler);
    static void RemoveFocus(const Handler<void(bool)>& handler);
    static void AddQuit(Handler<void()> handler);
    static void RemoveQuit(const Handler<void()>& handler);

    static constexpr EventAccessor<void(bool)> OnPause{&AddPause, &RemovePause};
    static constexpr EventAccessor<void(bool)> OnFocus{&AddFocus, &RemoveFocus};
    static constexpr EventAccessor<void()> OnQuit{&AddQuit, &RemoveQuit};

    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    static void ResetEvents();

    static inline SafeEvent<void(bool)> applicationPause;
    static inline SafeEvent<void(bool)> applicationFocus;
    static inline SafeEvent<void()> applicationQuit;
};

}  // namespace KIV
