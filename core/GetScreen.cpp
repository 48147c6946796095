/*
 * Picks a camera and derives world-space edges and sizes from its position, orthographic size and
 * aspect. The public queries look the camera up again through RequireCamera on each call and keep
 * nothing, so a moved or replaced camera shows in the next answer, and a missing one costs an
 * error line instead of a null dereference.
 */
#include "core/GetScreen.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"

namespace KIV {

engine::Camera* GetScreen::FindCamera() {
    if (engine::Camera* main = engine::Camera::main()) return main;
    auto cameras = engine::Camera::allCameras();
    for (engine::Camera* c : cameras)
        if (c->gameObject()->name() == "Main Camera") return c;
    return cameras.empty() ? nullptr : cameras.front();
}

engine::Camera* GetScreen::RequireCamera(std::string_view caller) {
    engine::Camera* camera = FindCamera();
    // Without a camera there is no view to measure: say so once and let the caller do nothing.
    if (!camera) engine::Log::Error(std::string(caller) + ": no camera in the scene");
    return camera;
}

// orthographicSize is half the view's height, and times the aspect it is half the width: a camera
// at the origin with size 5 and aspect 1.6 gives (-8, -5). The camera must not be null, and its
// rotation is not taken into account.
engine::Vector3 GetScreen::MinWorld(const engine::Camera* camera) {
    engine::Vector3 c = camera->transform()->position();
    float size = camera->orthographicSize();
    return {c.x - size * camera->aspect(), c.y - size, c.z};
}

engine::Vector3 GetScreen::MaxWorld(const engine::Camera* camera) {
    engine::Vector3 c = camera->transform()->position();
    float size = camera->orthographicSize();
    return {c.x + size * camera->aspect(), c.y + size, c.z};
}

float GetScreen::left() {
    auto* camera = RequireCamera("GetScreen.left");
    return camera ? MinWorld(camera).x : 0.0f;
}
float GetScreen::right() {
    auto* camera = RequireCamera("GetScreen.right");
    return camera ? MaxWorld(camera).x : 0.0f;
}
float GetScreen::bottom() {
    auto* camera = RequireCamera("GetScreen.bottom");
    return camera ? MinWorld(camera).y : 0.0f;
}
float GetScreen::top() {
    auto* camera = RequireCamera("GetScreen.top");
    return camera ? MaxWorld(camera).y : 0.0f;
}
// Twice the half width, so the camera's position plays no part: size 5 and aspect 1.6 give 16.
float GetScreen::width() {
    auto* camera = RequireCamera("GetScreen.width");
    return camera ? 2.0f * camera->orthographicSize() * camera->aspect() : 0.0f;
}
float GetScreen::height() {
    auto* camera = RequireCamera("GetScreen.height");
    return camera ? 2.0f * camera->orthographicSize() : 0.0f;
}

engine::Vector3 GetScreen::ScreenToWorldPoint(engine::Vector3 point) {
    auto* camera = RequireCamera("GetScreen.ScreenToWorldPoint");
    return camera ? camera->ScreenToWorldPoint(point) : engine::Vector3();
}

engine::Vector2 GetScreen::WorldToScreenPoint(engine::Vector3 point) {
    auto* camera = RequireCamera("GetScreen.WorldToScreenPoint");
    if (!camera) return {};
    engine::Vector3 s = camera->WorldToScreenPoint(point);
    return {s.x, s.y};
}

}  // namespace KIV
