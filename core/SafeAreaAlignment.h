#pragma once

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"

namespace engine {
class Camera;
}

namespace KIV::Utility {

// Places its object at an edge or the centre of the screen's safe area (or of the camera's view), once.
class SafeAreaAlignment : public engine::Behaviour {
  public:
    enum class hAlignment : int { none = 0, left = 1, center = 2, right = 3 };
    enum class vAlignment : int { none = 0, top = 1, center = 2, bottom = 3 };

    bool awakeApply = true;
    bool relativeSafeArea = true;
    vAlignment vAlign = vAlignment::none;
    hAlignment hAlign = hAlignment::none;
    float xOffset = 0.0f;
    float yOffset = 0.0f;

    void Awake() override;
    void Start() override;
    void Apply();

    static engine::Vector3 CalculatePosition(engine::Vector3 position, const engine::Camera* camera,
                                             bool relativeSafeArea, hAlignment horizontal,
                                             vAlignment vertical, float xOffset, float yOffset);
    // Against the camera's view only.
    static engine::Vector2 CalculateOffsetForPosition(engine::Vector3 position, const engine::Camera* camera,
                                                      hAlignment horizontal, vAlignment vertical);

    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace KIV::Utility
