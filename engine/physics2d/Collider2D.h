#pragma once

#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
namespace detail {
class PhysicsWorld;
}

// The shape of a collider in world space.
struct WorldShape2D {
    enum class Kind { None, Polygon, Circle, Polyline };
    Kind kind = Kind::None;
    std::vector<Vector2> points;  // polygon corners or polyline points
    Vector2 center;               // circle
    float radius = 0.0f;          // circle radius, or the polyline's thickness
};

// Base of the 2D colliders. A collider follows its object's transform
// (position, rotation and scale, through the parents). It belongs to the
// Rigidbody2D on its object or the nearest parent that has one; without one
// it is a static collider. Disabled colliders and colliders on inactive
// objects take part in nothing.
//
// Scene fields: "enabled", "isTrigger", "offset", "density", "friction",
// "bounciness".
class Collider2D : public Behaviour {
  public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    float density() const { return density_; }
    void SetDensity(float density);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The world bounding box (empty while not in the world).
    Bounds bounds() const;
    Rigidbody2D* attachedRigidbody() const { return body_; }
    // Whether the world point lies inside (an enabled collider in the world only).
    bool OverlapPoint(Vector2 point) const;
    const WorldShape2D& worldShape() const { return world_; }
    // Creation order, for the query order.
    unsigned long long serial() const { return serial_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;
    void VisitFields(FieldVisitor& v) override;

    // The collider's shape in world space from its transform.
    virtual void BuildWorldShape(WorldShape2D& out) const = 0;

  protected:
    // Subclasses call this when their shape data changes.
    void ShapeChanged();

  private:
    friend class detail::PhysicsWorld;
    friend class Rigidbody2D;
    bool ContainsWorld(Vector2 p) const;

    bool isTrigger_ = false;
    Vector2 offset_;
    float density_ = 1.0f;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;

    // World state, kept by the physics world.
    unsigned long long serial_ = 0;
    bool inWorld_ = false;
    bool dirty_ = false;
    WorldShape2D world_;
    float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    float worldZ_ = 0.0f;
    int proxy_ = -1;
    Rigidbody2D* body_ = nullptr;   // the attached rigid body, if any
    b2Body* staticBody_ = nullptr;  // own static body when there is no rigid body
    std::vector<b2Fixture*> fixtures_;
    Vector3 posePosition_;
    Quaternion poseRotation_;
    Vector3 poseScale_;
};

}  // namespace engine
