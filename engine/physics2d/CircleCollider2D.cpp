/*
 * Describes a circle in world space from its radius, offset and transform, keeping it round under
 * uneven scale.
 */
#include "engine/physics2d/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Transform.h"

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    radius_ = std::max(0.0f, radius);
    ShapeChanged();
}

void CircleCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    v.Field("radius", radius_);
}

void CircleCollider2D::BuildWorldShape(WorldShape2D& out) const {
    const Transform* t = transform();
    const Vector3 s = t->lossyScale();
    out.kind = WorldShape2D::Kind::Circle;
    out.points.clear();
    out.center = Vector2(t->TransformPoint(Vector3(offset())));
    // Absolute values keep a mirrored object's radius positive: radius 0.5 under scale (2, -3)
    // becomes 1.5.
    out.radius = radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::CircleCollider2D);
