/*
 * Turns a local line of points into the world-space polyline that PhysicsWorld uses for point
 * queries and edge fixtures. The setters store a value and then call ShapeChanged.
 */
#include "engine/physics2d/EdgeCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Transform.h"

namespace engine {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::SetEdgeRadius(float radius) {
    edgeRadius_ = std::max(0.0f, radius);
    ShapeChanged();
}

void EdgeCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    v.Field("points", points_);
    v.Field("edgeRadius", edgeRadius_);
}

void EdgeCollider2D::BuildWorldShape(WorldShape2D& out) const {
    const Transform* t = transform();
    const Vector2 o = offset();
    const Vector3 s = t->lossyScale();
    out.kind = WorldShape2D::Kind::Polyline;
    // One radius has to serve both axes, so the larger absolute scale wins: radius 0.1 under scale
    // (2, -3) becomes 0.3.
    out.radius = edgeRadius_ * std::max(std::fabs(s.x), std::fabs(s.y));
    out.points.resize(points_.size());
    for (size_t i = 0; i < points_.size(); ++i)
        out.points[i] = Vector2(t->TransformPoint(Vector3(o + points_[i])));
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::EdgeCollider2D);
