/*
 * Passes the engine's pause, focus and quit callbacks on to handlers held in static events, so
 * subscriptions belong to the class and not to one component. Adding a handler calls CheckAgent
 * first, so that a component is there to receive the callbacks. Each callback raises its event
 * only where IsAgent() holds, which keeps a spare copy of the component from raising it again.
 */
#include "core/ApplicationEventAgent.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/prefs/PlayerPrefs.h"

namespace KIV {

void ApplicationEventAgent::AddPause(Handler<void(bool)> handler) {
    CheckAgent();
    applicationPause += std::move(handler);
}
void ApplicationEventAgent::RemovePause(const Handler<void(bool)>& handler) { applicationPause -= handler; }

void ApplicationEventAgent::AddFocus(Handler<void(bool)> handler) {
    CheckAgent();
    applicationFocus += std::move(handler);
}
void ApplicationEventAgent::RemoveFocus(const Handler<void(bool)>& handler) { applicationFocus -= handler; }

void ApplicationEventAgent::AddQuit(Handler<void()> handler) {
    CheckAgent();
    applicationQuit += std::move(handler);
}
void ApplicationEventAgent::RemoveQuit(const Handler<void()>& handler) { applicationQuit -= handler; }

void ApplicationEventAgent::OnApplicationPause(bool paused) {
    if (IsAgent()) applicationPause.Invoke(paused);
}

void ApplicationEventAgent::OnApplicationFocus(bool focused) {
    if (IsAgent()) applicationFocus.Invoke(focused);
}

void ApplicationEventAgent::OnApplicationQuit() {
    if (!IsAgent()) return;
    applicationQuit.Invoke();
    // Saved after the handlers have run, so preferences they change while quitting are written
    // too.
    engine::PlayerPrefs::Save();
}

void ApplicationEventAgent::ResetEvents() {
    applicationPause.Clear();
    applicationFocus.Clear();
    applicationQuit.Clear();
}

ENGINE_REGISTER_COMPONENT(KIV::ApplicationEventAgent);

namespace {
void ResetApplicationEvents() { ApplicationEventAgent::ResetEvents(); }
}  // namespace
ENGINE_RESET_HOOK(KivApplicationEvents, &ResetApplicationEvents);

}  // namespace KIV
