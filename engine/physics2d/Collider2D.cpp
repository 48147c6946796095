/*
 * Holds the settings common to the 2D colliders and ties them to the physics world. Enabling adds
 * the collider there and disabling removes it; in between, a changed setting only marks it dirty.
 * Queries call SyncForQuery before they read the cached world shape and box.
 */
#include "engine/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/object/FieldVisitor.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/Geometry2D.h"
#include "engine/physics2d/PhysicsWorld.h"

namespace engine {

Collider2D::Collider2D() : serial_(detail::PhysicsWorld::Get().NextSerial()) {}

// Covers a collider freed without its hooks, as happens when the whole world is cleared.
Collider2D::~Collider2D() {
    if (inWorld_) detail::PhysicsWorld::Get().RemoveCollider(this);
}

// Outside the world there is nothing to mark.
void Collider2D::ShapeChanged() {
    if (inWorld_) detail::PhysicsWorld::Get().MarkDirty(this);
}

void Collider2D::SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    ShapeChanged();
}
void Collider2D::SetOffset(Vector2 offset) {
    offset_ = offset;
    ShapeChanged();
}
void Collider2D::SetDensity(float density) {
    density_ = std::max(0.0f, density);
    ShapeChanged();
}
void Collider2D::SetFriction(float friction) {
    friction_ = std::max(0.0f, friction);
    ShapeChanged();
}
void Collider2D::SetBounciness(float bounciness) {
    bounciness_ = std::max(0.0f, bounciness);
    ShapeChanged();
}

void Collider2D::OnEnable() { detail::PhysicsWorld::Get().AddCollider(this); }
void Collider2D::OnDisable() { detail::PhysicsWorld::Get().RemoveCollider(this); }
// Normally follows OnDisable, so the removal is requested a second time for the same collider.
void Collider2D::OnDestroy() { detail::PhysicsWorld::Get().RemoveCollider(this); }

// A new parent can mean a different rigid body as well as a different pose, hence both marks.
void Collider2D::OnTransformParentChanged() {
    detail::PhysicsWorld& w = detail::PhysicsWorld::Get();
    w.MarkDirty(this);
    w.MarkTopologyDirty();
}

Bounds Collider2D::bounds() const {
    if (!inWorld_) return Bounds();
    detail::PhysicsWorld::Get().SyncForQuery();
    Bounds b;
    b.SetMinMax(Vector3(minX_, minY_, worldZ_), Vector3(maxX_, maxY_, worldZ_));
    return b;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (!inWorld_) return false;
    detail::PhysicsWorld::Get().SyncForQuery();
    return ContainsWorld(point);
}

// Reads the cached shape without syncing, so the caller has to do that first. The box test cheaply
// rejects distant points.
bool Collider2D::ContainsWorld(Vector2 p) const {
    if (p.x < minX_ || p.x > maxX_ || p.y < minY_ || p.y > maxY_) return false;
    switch (world_.kind) {
        case WorldShape2D::Kind::Polygon:
            return geometry2d::PolygonContains(world_.points, p);
        case WorldShape2D::Kind::Circle:
            // Comparing squares avoids a square root; the edge counts as inside.
            return (p - world_.center).sqrMagnitude() <= world_.radius * world_.radius;
        case WorldShape2D::Kind::Polyline:
            // A polyline without thickness has no inside, so it contains no point.
            return world_.radius > 0.0f && geometry2d::DistanceToPolyline(world_.points, p) <= world_.radius;
        case WorldShape2D::Kind::None:
            break;
    }
    return false;
}

void Collider2D::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("isTrigger", isTrigger_);
    v.Field("offset", offset_);
    v.Field("density", density_);
    v.Field("friction", friction_);
    v.Field("bounciness", bounciness_);
}

}  // namespace engine
