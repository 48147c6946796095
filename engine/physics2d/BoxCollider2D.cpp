/*
 * Describes a rectangle as a four-point world polygon, rebuilt from the size, the offset and the
 * transform; size changes are reported through ShapeChanged.
 */
#include "engine/physics2d/BoxCollider2D.h"

#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Transform.h"

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) {
    size_ = Vector2(std::fabs(size.x), std::fabs(size.y));
    ShapeChanged();
}

void BoxCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    v.Field("size", size_);
}

void BoxCollider2D::BuildWorldShape(WorldShape2D& out) const {
    const Transform* t = transform();
    const Vector2 o = offset();
    const float hx = size_.x * 0.5f;
    const float hy = size_.y * 0.5f;
    out.kind = WorldShape2D::Kind::Polygon;
    out.radius = 0.0f;
    out.points.resize(4);
    // The offset is added before the transform, so it scales and rotates with the object. Size (2,
    // 1) with offset (1, 0) gives local corners from (0, -0.5) to (2, 0.5).
    const Vector2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    for (int i = 0; i < 4; ++i)
        out.points[static_cast<size_t>(i)] = Vector2(t->TransformPoint(Vector3(o + corners[i])));
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::BoxCollider2D);
