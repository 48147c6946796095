#pragma once

#include <string_view>

#include "engine/object/Math.h"

namespace engine {
class Camera;
}

namespace KIV {

// The camera the layout helpers use and the part of the world it shows.
class GetScreen {
  public:
    // The camera tagged as main; else the first named "Main Camera"; else the first camera; else none.
    static engine::Camera* FindCamera();
    // FindCamera, or one error line naming the caller when the scene has no camera.
    static engine::Camera* RequireCamera(std::string_view caller);

    // Corners of the camera's view rectangle, at the camera's z.
    static engine::Vector3 MinWorld(const engine::Camera* camera);
    static engine::Vector3 MaxWorld(const engine::Camera* camera);

    // The view rectangle of FindCamera()'s camera; 0 (and an error line) without a camera.
    static float left();
    static float right();
    static float bottom();
    static float top();
    static float width();
    static float height();

    static engine::Vector3 ScreenToWorldPoint(engine::Vector3 point);
    static engine::Vector2 WorldToScreenPoint(engine::Vector3 point);
};

}  // namespace KIV
