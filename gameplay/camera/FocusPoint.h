#pragma once
// A focus marker placed in scene data: where the camera looks and how far it
// zooms (its orthographic size) when it focuses here.

#include "engine/object/Behaviour.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Math.h"
#include "engine/object/Transform.h"

namespace Core {

class FocusPoint : public engine::Behaviour {
  public:
    float _cameraOrthoSize = 5.0f;

    engine::Vector2 Position() const {
        engine::Vector3 p = transform()->position();
        return {p.x, p.y};
    }
    float OrthoSize() const { return _cameraOrthoSize; }

    void VisitFields(engine::FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("_cameraOrthoSize", _cameraOrthoSize);
    }
};

}  // namespace Core
