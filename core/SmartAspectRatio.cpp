#include "core/SmartAspectRatio.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace KIV {

namespace {
bool Approximately(float a, float b) {
    return std::fabs(a - b) < 1e-6f * std::max(std::fabs(a), std::fabs(b));
}
}  // namespace

void SmartAspectRatio::Aspect::VisitFields(engine::FieldVisitor& v) {
    v.Field("x", x);
    v.Field("y", y);
    v.Field("type", type);
}

float SmartAspectRatio::SizeForAspect(float size, float aspect, float fraction, float defaultAspect) {
    return size * defaultAspect / ((defaultAspect - aspect) * (1.0f - 0.5f * fraction) + aspect);
}

void SmartAspectRatio::Awake() {
    if (!Fit()) engine::Destroy(this);
}

bool SmartAspectRatio::Fit() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // A minimised window has a side of 0 pixels (the engine reports at least 1): there is no ratio to
    // fit, so the layout stays as it was.
    if (w <= 1.0f || h <= 1.0f) return false;
    const float screenRatio = std::max(w, h) / std::min(w, h);
    const float defaultRatio = w > h ? static_cast<float>(defaultAspectX) / defaultAspectY
                                     : static_cast<float>(defaultAspectY) / defaultAspectX;
    if (Approximately(screenRatio, defaultRatio)) return true;
    // Ratios compare at two decimals: the screen's rounded (halves to even), each entry's cut, so a
    // screen a hair wider than an entry still counts as that entry.
    const float screenRounded = std::nearbyint(screenRatio * 100.0f) / 100.0f;
    for (const Aspect& entry : aspects) {
        if (entry.y == 0) continue;
        const float entryRatio = std::trunc(static_cast<float>(entry.x) / entry.y * 100.0f) / 100.0f;
        if (!(screenRounded > entryRatio || Approximately(screenRounded, entryRatio))) continue;
        if (entry.type != 0.0f) {
            auto* camera = GetComponent<engine::Camera>();
            if (!camera) {
                engine::Log::Error("SmartAspectRatio on " + name() + ": no camera on the object");
                return false;
            }
            camera->SetOrthographicSize(
                SizeForAspect(camera->orthographicSize(), camera->aspect(), entry.type, defaultRatio));
        }
        return false;
    }
    return false;
}

void SmartAspectRatio::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("defaultAspectX", defaultAspectX);
    v.Field("defaultAspectY", defaultAspectY);
    v.Field("aspects", aspects);
}

ENGINE_REGISTER_COMPONENT(SmartAspectRatio);
ENGINE_REGISTER_COMPONENT_AS(Linker::SmartAspectRatio, "Linker.SmartAspectRatio");

}  // namespace KIV
