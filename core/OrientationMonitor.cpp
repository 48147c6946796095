/*
 * Polls the screen orientation each update and raises an event when it crosses between landscape
 * and portrait. Adding the first handler enables the agent and removing the last one disables it,
 * so polling runs only while someone listens.
 */
#include "core/OrientationMonitor.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/platform/Screen.h"

namespace KIV {

bool OrientationMonitor::CanTurnBothWays() {
    using engine::Screen;
    bool toLandscape = Screen::autorotateToLandscapeLeft() || Screen::autorotateToLandscapeRight();
    bool toPortrait = Screen::autorotateToPortrait() || Screen::autorotateToPortraitUpsideDown();
    // One allowed orientation on each side is enough; turning between the two landscape sides
    // alone does not count.
    return toLandscape && toPortrait;
}

bool OrientationMonitor::OrientationIsLandscape() {
    auto o = engine::Screen::orientation();
    return o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight;
}

void OrientationMonitor::AddOrientationChanged(Handler<void()> handler) {
    if (!CanTurnBothWays()) return;
    CheckAgent();
    Instance()->SetEnabled(true);
    changed += std::move(handler);
}

void OrientationMonitor::RemoveOrientationChanged(const Handler<void()>& handler) {
    if (!changed) return;
    changed -= handler;
    if (!changed && Instance()) Instance()->SetEnabled(false);
}

bool OrientationMonitor::IsLandscape() {
    CheckAgent();
    return Instance()->landscape;
}

void OrientationMonitor::ResetState() { changed.Clear(); }

// Takes the starting orientation as the baseline, so the first update does not report a change
// that never happened.
void OrientationMonitor::OnAgentAwake() { landscape = OrientationIsLandscape(); }

void OrientationMonitor::Update() {
    if (!IsAgent() || !changed) return;
    bool now = OrientationIsLandscape();
    if (now != landscape) {
        // Stored before the event, so a handler that calls IsLandscape gets the new value.
        landscape = now;
        changed.Invoke();
    }
}

ENGINE_REGISTER_COMPONENT(KIV::OrientationMonitor);

namespace {
void ResetOrientationMonitor() { OrientationMonitor::ResetState(); }
}  // namespace
ENGINE_RESET_HOOK(KivOrientationMonitor, &ResetOrientationMonitor);

}  // namespace KIV
