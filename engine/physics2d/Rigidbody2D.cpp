/*
 * Couples a component to a Box2D body that comes and goes through PhysicsWorld. Setters store
 * their value in the component and then push the settings to the body if there is one, so values
 * set without a body are kept. Readers ask the live body first and otherwise fall back to the
 * pending velocities or the transform. Forces and torques are dropped while there is no body.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <box2d/b2_body.h>

#include <algorithm>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/PhysicsWorld.h"

namespace engine {
namespace {

b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

}  // namespace

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
    // Attached colliders alone are reason enough to tell the world; with neither body nor
    // colliders, PhysicsWorld::Get is not called here.
    if (body_ || !colliders_.empty()) detail::PhysicsWorld::Get().RemoveBody(this);
}

void Rigidbody2D::ApplySettings() {
    if (!body_) return;
    // A type change makes Box2D drop the body's contacts and reset its mass, so it is made only
    // when the type really differs.
    if (body_->GetType() != ToBox2D(type_)) body_->SetType(ToBox2D(type_));
    body_->SetGravityScale(gravityScale_);
    body_->SetLinearDamping(drag_);
    body_->SetAngularDamping(angularDrag_);
    body_->SetFixedRotation(freezeRotation_);
    // Has to follow SetType and SetFixedRotation: when either changes something, Box2D recomputes
    // the mass from the fixtures and would overwrite a mass set earlier.
    detail::PhysicsWorld::Get().RecomputeMassOf(this);
    // Box2D does not step a sleeping body, so a new gravity scale would show no effect until
    // something else woke it.
    body_->SetAwake(true);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    type_ = type;
    ApplySettings();
}
void Rigidbody2D::SetMass(float mass) {
    // Zero and negative arguments are stored as 0.0001, so the mass set here stays positive.
    mass_ = std::max(mass, 1e-4f);
    ApplySettings();
}
void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    ApplySettings();
}
void Rigidbody2D::SetDrag(float drag) {
    drag_ = std::max(0.0f, drag);
    ApplySettings();
}
void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    ApplySettings();
}
void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    ApplySettings();
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated_ == simulated) return;
    simulated_ = simulated;
    detail::PhysicsWorld& w = detail::PhysicsWorld::Get();
    // On an inactive object, turning simulation on only stores the flag; OnEnable reads it and
    // adds the body later.
    if (!simulated)
        w.RemoveBody(this);
    else if (gameObject() && gameObject()->activeInHierarchy())
        w.AddBody(this);
}

Vector2 Rigidbody2D::velocity() const {
    if (!body_) return pendingVelocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return Vector2(v.x, v.y);
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    // Stored in both cases, so velocity() has a value to return while there is no body; with a
    // body, the getter reads Box2D instead.
    pendingVelocity_ = v;
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
    if (!body_) return pendingAngularVelocity_;
    // Box2D works in radians, this class in degrees: pi radians per second reads as 180.
    return body_->GetAngularVelocity() * math::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    pendingAngularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * math::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
    if (!body_) return Vector2(transform()->position());
    const b2Vec2 p = body_->GetPosition();
    return Vector2(p.x, p.y);
}

float Rigidbody2D::rotation() const {
    if (!body_) return transform()->eulerAngles().z;
    return body_->GetAngle() * math::Rad2Deg;
}

// A force acts over the next step, an impulse changes the velocity at once: an impulse of 2 on a
// dynamic body of mass 4 adds 0.5 to its speed. The last argument wakes a sleeping body.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Force)
        body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    else
        body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Force)
        body_->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(worldPoint.x, worldPoint.y), true);
    else
        body_->ApplyLinearImpulse(b2Vec2(force.x, force.y), b2Vec2(worldPoint.x, worldPoint.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Force)
        body_->ApplyTorque(torque, true);
    else
        body_->ApplyAngularImpulse(torque, true);
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}

void Rigidbody2D::OnEnable() {
    if (simulated_) detail::PhysicsWorld::Get().AddBody(this);
}

void Rigidbody2D::OnDisable() { detail::PhysicsWorld::Get().RemoveBody(this); }
void Rigidbody2D::OnDestroy() { detail::PhysicsWorld::Get().RemoveBody(this); }
// Reparenting can change which body a collider belongs to, so the world is told that its grouping
// is out of date.
void Rigidbody2D::OnTransformParentChanged() { detail::PhysicsWorld::Get().MarkTopologyDirty(); }

void Rigidbody2D::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("bodyType", type_);
    v.Field("mass", mass_);
    v.Field("gravityScale", gravityScale_);
    v.Field("drag", drag_);
    v.Field("angularDrag", angularDrag_);
    v.Field("freezeRotation", freezeRotation_);
    v.Field("simulated", simulated_);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Rigidbody2D);
