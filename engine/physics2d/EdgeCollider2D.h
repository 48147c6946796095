#pragma once

#include <vector>

#include "engine/physics2d/Collider2D.h"

namespace engine {

// An open line through `points` in local space, moved by the offset. It has
// no inside: a point query hits it only within `edgeRadius` of the line.
// Scene fields: those of Collider2D, "points" and "edgeRadius".
class EdgeCollider2D : public Collider2D {
  public:
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);
    float edgeRadius() const { return edgeRadius_; }
    void SetEdgeRadius(float radius);

    void VisitFields(FieldVisitor& v) override;
    void BuildWorldShape(WorldShape2D& out) const override;

  private:
    std::vector<Vector2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
    float edgeRadius_ = 0.0f;
};

}  // namespace engine
