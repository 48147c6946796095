#pragma once

#include <vector>

#include "engine/physics2d/Collider2D.h"

namespace engine {

// A simple polygon (concave allowed) through `points` in local space, moved
// by the offset. Point queries test the polygon itself; the dynamics split it
// into triangles. Scene fields: those of Collider2D and "points".
class PolygonCollider2D : public Collider2D {
  public:
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

    void VisitFields(FieldVisitor& v) override;
    void BuildWorldShape(WorldShape2D& out) const override;

  private:
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
