#pragma once

#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Math.h"
#include "engine/physics2d/Physics2D.h"

class b2Body;

namespace engine {

class Collider2D;
namespace detail {
class PhysicsWorld;
}

enum class RigidbodyType2D {
    Dynamic,    // moved by gravity, forces and collisions
    Kinematic,  // moved only by its velocity; pushes dynamic bodies
    Static,     // never moves
};

// A body simulated by the 2D physics on the fixed step. Its colliders are the
// colliders on its object and on children without a body of their own. After
// each step the body writes its position (x, y; z kept) and z rotation to the
// transform; moving the transform by code teleports the body at the next sync.
//
// Scene fields: "bodyType", "mass", "gravityScale", "drag", "angularDrag",
// "freezeRotation", "simulated".
class Rigidbody2D : public Component {
  public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool k) { SetBodyType(k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    float mass() const { return mass_; }
    void SetMass(float mass);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    // Off: the body leaves the simulation (its colliders stay for queries).
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    Vector2 position() const;
    float rotation() const;  // degrees

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    friend class detail::PhysicsWorld;
    friend class Collider2D;
    void ApplySettings();

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    bool simulated_ = true;

    b2Body* body_ = nullptr;
    std::vector<Collider2D*> colliders_;
    Vector3 writtenPosition_;
    Quaternion writtenRotation_;
    bool hasWritten_ = false;
    Vector2 pendingVelocity_;
    float pendingAngularVelocity_ = 0.0f;
};

}  // namespace engine
