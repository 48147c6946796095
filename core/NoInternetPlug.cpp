/*
 * While enabled, a repeating call matches the plug object's active state to network reachability,
 * with one refresh done at once on enabling. The handle of that call also gates pointer presses,
 * so a component whose OnEnable returned early neither polls nor takes the selection.
 */
#include "core/NoInternetPlug.h"

#include "core/DelayedCallHandler.h"
#include "core/KIVSettings.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"

namespace KIV {

namespace {
bool NoInternet() {
    return engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
}
}  // namespace

void NoInternetPlug::OnEnable() {
    if (forAssetBundlesOnly && !KIVSettings::settings().asset_bundle_storage_enabled) return;
    Refresh();
    action = DelayedCallHandler::InvokeRepeating(this, Action(this, &NoInternetPlug::Refresh), 1.0f);
}

void NoInternetPlug::OnDisable() {
    DelayedCallHandler::StopDelayedCall(action);
    action = {};
}

void NoInternetPlug::Refresh() {
    if (plug) plug->SetActive(NoInternet());
}

void NoInternetPlug::OnPointerDown(engine::PointerEventData&) {
    // Reachability is read afresh because the last poll may be older than this press. When
    // offline, the press moves the selection to this object.
    if (!action.running() || !NoInternet()) return;
    if (engine::EventSystem* events = engine::EventSystem::current())
        events->SetSelectedGameObject(gameObject());
}

void NoInternetPlug::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("plug", plug);
    v.Field("forAssetBundlesOnly", forAssetBundlesOnly);
}

ENGINE_REGISTER_COMPONENT(NoInternetPlug);

}  // namespace KIV
