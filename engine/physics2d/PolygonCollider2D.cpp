/*
 * Keeps a polygon's points in local space, announces each change through ShapeChanged and converts
 * them to world space when the shape is requested.
 */
#include "engine/physics2d/PolygonCollider2D.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Transform.h"

namespace engine {

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    v.Field("points", points_);
}

void PolygonCollider2D::BuildWorldShape(WorldShape2D& out) const {
    const Transform* t = transform();
    const Vector2 o = offset();
    out.kind = WorldShape2D::Kind::Polygon;
    out.radius = 0.0f;
    out.points.resize(points_.size());
    // The offset is added before the transform, so it follows the object: point (0.5, 0.5) with
    // offset (1, 0) goes in as (1.5, 0.5).
    for (size_t i = 0; i < points_.size(); ++i)
        out.points[i] = Vector2(t->TransformPoint(Vector3(o + points_[i])));
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::PolygonCollider2D);
