#pragma once

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"

namespace KIV {

// Turns its object by a fixed rotation every frame (the speed is per frame, not per second).
class EndlessRotation : public engine::Behaviour {
  public:
    engine::Vector3 current_speed{0.0f, 0.0f, 1.0f};  // Euler degrees per frame
    engine::Quaternion rotate_per_frame = engine::Quaternion::Euler(engine::Vector3{0.0f, 0.0f, 1.0f});

    engine::Vector3 speed() const { return current_speed; }
    void SetSpeed(engine::Vector3 value) {
        current_speed = value;
        rotate_per_frame = engine::Quaternion::Euler(value);
    }

    void Awake() override { rotate_per_frame = engine::Quaternion::Euler(current_speed); }
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace KIV
