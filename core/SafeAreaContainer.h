#pragma once

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace KIV::Utility {

// Keeps its rectangle's anchors on the screen's safe area, every frame.
class SafeAreaContainer : public engine::Behaviour {
  public:
    bool ignoreX = false;
    bool ignoreY = false;
    engine::Ref<engine::RectTransform> container;
    engine::Rect lastSafeArea;

    static engine::Rect SafeArea();
    // The safe area's corners and centre as world points of the camera (screen depth 0).
    static engine::Vector3 MinSafeAreaWorld(const engine::Camera* camera);
    static engine::Vector3 MaxSafeAreaWorld(const engine::Camera* camera);
    static engine::Vector3 CenterSafeAreaWorld(const engine::Camera* camera);
    // The same through FindCamera()'s camera (zero, and an error line, without one).
    static engine::Vector3 MinSafeAreaWorld();
    static engine::Vector3 MaxSafeAreaWorld();
    static engine::Vector3 CenterSafeAreaWorld();
    static float left();
    static float right();
    static float bottom();
    static float top();

    // Fits the rectangle's anchors to the current safe area. While the screen has no size (a minimised
    // window) the fit waits for the next frame.
    static void Refresh(engine::RectTransform* rect, bool IgnoreX, bool IgnoreY);

    void Awake() override;
    void Update() override;
    void Refresh();

    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace KIV::Utility
