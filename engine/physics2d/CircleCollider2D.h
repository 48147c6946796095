#pragma once

#include "engine/physics2d/Collider2D.h"

namespace engine {

// A circle of `radius` around the offset; the radius grows with the larger
// of the x and y scales. Scene fields: those of Collider2D and "radius".
class CircleCollider2D : public Collider2D {
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

    void VisitFields(FieldVisitor& v) override;
    void BuildWorldShape(WorldShape2D& out) const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
