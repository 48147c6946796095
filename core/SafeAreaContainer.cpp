/*
 * Fits a RectTransform to the screen's safe area by turning pixels into anchors, and offers the
 * same area as world points. The component compares the area on each Update and passes a changed
 * one to the static Refresh, which does the arithmetic and also serves callers that have only a
 * rect. The world functions without a camera argument find one through GetScreen, and the four
 * edge getters build on them.
 */
#include "core/SafeAreaContainer.h"

#include "core/GetScreen.h"
#include "core/NextFrameCall.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace KIV::Utility {

engine::Rect SafeAreaContainer::SafeArea() { return engine::Screen::safeArea(); }

engine::Vector3 SafeAreaContainer::MinSafeAreaWorld(const engine::Camera* camera) {
    engine::Rect a = SafeArea();
    return camera->ScreenToWorldPoint({a.x, a.y, 0.0f});
}
engine::Vector3 SafeAreaContainer::MaxSafeAreaWorld(const engine::Camera* camera) {
    engine::Rect a = SafeArea();
    return camera->ScreenToWorldPoint({a.x + a.width, a.y + a.height, 0.0f});
}
engine::Vector3 SafeAreaContainer::CenterSafeAreaWorld(const engine::Camera* camera) {
    engine::Rect a = SafeArea();
    return camera->ScreenToWorldPoint({a.x + a.width * 0.5f, a.y + a.height * 0.5f, 0.0f});
}

engine::Vector3 SafeAreaContainer::MinSafeAreaWorld() {
    auto* camera = GetScreen::RequireCamera("SafeAreaContainer.MinSafeAreaWorld");
    // Without a camera the result is a zero vector, which a caller cannot tell from a real point
    // at the origin. The edge getters then return 0.
    return camera ? MinSafeAreaWorld(camera) : engine::Vector3();
}
engine::Vector3 SafeAreaContainer::MaxSafeAreaWorld() {
    auto* camera = GetScreen::RequireCamera("SafeAreaContainer.MaxSafeAreaWorld");
    return camera ? MaxSafeAreaWorld(camera) : engine::Vector3();
}
engine::Vector3 SafeAreaContainer::CenterSafeAreaWorld() {
    auto* camera = GetScreen::RequireCamera("SafeAreaContainer.CenterSafeAreaWorld");
    return camera ? CenterSafeAreaWorld(camera) : engine::Vector3();
}
float SafeAreaContainer::left() { return MinSafeAreaWorld().x; }
float SafeAreaContainer::right() { return MaxSafeAreaWorld().x; }
float SafeAreaContainer::bottom() { return MinSafeAreaWorld().y; }
float SafeAreaContainer::top() { return MaxSafeAreaWorld().y; }

void SafeAreaContainer::Refresh(engine::RectTransform* rect, bool IgnoreX, bool IgnoreY) {
    if (!rect) return;
    engine::Rect area = SafeArea();
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // An ignored axis spans the whole screen, so its anchors become 0 and 1.
    if (IgnoreX) {
        area.x = 0;
        area.width = w;
    }
    if (IgnoreY) {
        area.y = 0;
        area.height = h;
    }
    if (w >= 1.0f && h >= 1.0f) {
        // Anchors are shares of the screen: with height 2000, an area with y 100 and height 1800
        // gives 0.05 and 0.95.
        rect->SetAnchors({area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + area.height) / h});
        return;
    }
    // Without a usable screen size the division has no meaning, so the work is tried again next
    // frame, reading the area anew. The Ref is tested first because the object may be gone by
    // then.
    engine::Ref<engine::RectTransform> later(rect);
    NextFrameCall::Add([later, IgnoreX, IgnoreY] {
        if (later) Refresh(later.get(), IgnoreX, IgnoreY);
    });
}

void SafeAreaContainer::Awake() {
    container = dynamic_cast<engine::RectTransform*>(transform());
    if (!container) {
        engine::Log::Error("Cannot apply safe area - no RectTransform found on " + name());
        SetEnabled(false);
        return;
    }
    Refresh();
}

void SafeAreaContainer::Update() { Refresh(); }

void SafeAreaContainer::Refresh() {
    if (!container) return;
    engine::Rect area = SafeArea();
    // Anchors are rewritten only when the area changes; a new ignoreX or ignoreY alone does not
    // get past this check.
    if (area == lastSafeArea) return;
    // Stored even when the static Refresh has to postpone, since that call repeats itself.
    lastSafeArea = area;
    Refresh(container.get(), ignoreX, ignoreY);
}

void SafeAreaContainer::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("ignoreX", ignoreX);
    v.Field("ignoreY", ignoreY);
}

ENGINE_REGISTER_COMPONENT(SafeAreaContainer);

}  // namespace KIV::Utility
