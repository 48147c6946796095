/*
 * Keeps two structures in step with the transforms: a Box2D world that moves bodies, and a tree of
 * collider bounds that serves point queries. Changed colliders wait in a dirty list; Sync first
 * settles which body owns which collider, then, when full, compares poses with those last
 * recorded, and finally rebuilds what is dirty. Step syncs, lets Box2D advance, and writes awake
 * bodies back to their transforms. Query syncs if needed, takes candidates from the tree and tests
 * their exact shapes. Colliders and bodies are held by raw pointer, so they must be removed before
 * they are destroyed.
 */
#include "engine/physics2d/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Geometry2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/time/Time.h"

namespace engine::detail {
namespace {

bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Smallest feature the dynamics accept; below it a piece is left out of the
// simulation (the point queries still see it).
constexpr float kMinFeature = 2.0f * b2_linearSlop;

// Keeps degenerate pieces away from b2PolygonShape::Set, which asserts on them. With Box2D's
// default slop of 0.005, kMinFeature is 0.01: the triangle (0,0), (1,0), (0.5,0.0001) passes the
// spacing test, but its doubled area of 0.0001 is under the limit of 0.0002, so it is rejected.
bool UsablePolygon(const std::vector<b2Vec2>& pts) {
    if (pts.size() < 3 || pts.size() > b2_maxPolygonVertices) return false;
    for (size_t i = 0; i < pts.size(); ++i)
        for (size_t j = i + 1; j < pts.size(); ++j)
            if (b2DistanceSquared(pts[i], pts[j]) < kMinFeature * kMinFeature) return false;
    float area2 = 0.0f;
    for (size_t i = 0; i < pts.size(); ++i) {
        const b2Vec2& p = pts[i];
        const b2Vec2& q = pts[(i + 1) % pts.size()];
        area2 += p.x * q.y - q.x * p.y;
    }
    return std::fabs(area2) > 2.0f * kMinFeature * kMinFeature;
}

// Checks that the corners turn the same way; near-straight corners have no say. A fully straight
// outline therefore passes here and is dropped later by the area test in UsablePolygon.
bool Convex(const std::vector<Vector2>& pts) {
    if (pts.size() < 3) return false;
    int sign = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) {
        const Vector2 a = pts[i], b = pts[(i + 1) % n], c = pts[(i + 2) % n];
        const float cr = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::fabs(cr) < 1e-9f) continue;
        const int s = cr > 0.0f ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

Rigidbody2D* FindBody(Collider2D* c) {
    GameObject* go = c->gameObject();
    return go ? go->GetComponentInParent<Rigidbody2D>() : nullptr;
}

// Collects the colliders whose tree boxes overlap the query; returning true tells the tree to go
// on. These are candidates, since the tree pads its boxes.
struct PointQuery {
    const b2DynamicTree* tree;
    Vector2 p;
    std::vector<Collider2D*>* out;
    bool QueryCallback(int32 id) {
        out->push_back(static_cast<Collider2D*>(tree->GetUserData(id)));
        return true;
    }
};

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld w;
    return w;
}

void PhysicsWorld::ResetAll() {
    PhysicsWorld& w = Get();
    // Whatever is still registered forgets its Box2D objects before the world goes.
    for (Collider2D* c : w.colliders_) {
        c->fixtures_.clear();
        c->staticBody_ = nullptr;
        c->proxy_ = -1;
        c->inWorld_ = false;
        c->dirty_ = false;
        c->body_ = nullptr;
    }
    for (Rigidbody2D* rb : w.bodies_) {
        rb->body_ = nullptr;
        rb->colliders_.clear();
    }
    w.colliders_.clear();
    w.bodies_.clear();
    w.dirty_.clear();
    w.world_.reset();
    w.tree_ = std::make_unique<b2DynamicTree>();  // not assignable: it owns raw memory
    w.topologyDirty_ = false;
    // -1 and all bits set stand for no sync yet, so the next query does a full one.
    w.syncedFrame_ = -1;
    w.syncedChanges_ = ~0ull;
    w.gravity = Vector2(0.0f, -9.81f);
    w.queriesHitTriggers = true;
    w.autoSimulation = true;
    w.velocityIterations = 8;
    w.positionIterations = 3;
}

b2World& PhysicsWorld::world() {
    if (!world_) world_ = std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y));
    return *world_;
}

void PhysicsWorld::AddCollider(Collider2D* c) {
    if (c->inWorld_) return;
    c->inWorld_ = true;
    colliders_.push_back(c);
    MarkDirty(c);
}

void PhysicsWorld::RemoveCollider(Collider2D* c) {
    if (!c->inWorld_) return;
    // Must come while body_ is still set, as ClearFixtures finds the fixtures' owner through it.
    ClearFixtures(c);
    if (c->proxy_ >= 0) tree_->DestroyProxy(c->proxy_);
    c->proxy_ = -1;
    if (Rigidbody2D* rb = c->body_) {
        std::erase(rb->colliders_, c);
        c->body_ = nullptr;
        RecomputeMass(rb);
    }
    std::erase(colliders_, c);
    std::erase(dirty_, c);
    c->dirty_ = false;
    c->inWorld_ = false;
    c->world_ = WorldShape2D{};
}

void PhysicsWorld::MarkDirty(Collider2D* c) {
    if (!c->inWorld_ || c->dirty_) return;
    c->dirty_ = true;
    dirty_.push_back(c);
}

void PhysicsWorld::AddBody(Rigidbody2D* rb) {
    if (rb->body_) return;
    Transform* t = rb->transform();
    const Vector3 pos = t->position();
    const Quaternion rot = t->rotation();
    b2BodyDef def;
    def.position.Set(pos.x, pos.y);
    def.angle = rot.eulerAngles().z * math::Deg2Rad;
    // Takes up the velocity RemoveBody saved, so a body that leaves the simulation and returns
    // keeps its motion.
    def.linearVelocity.Set(rb->pendingVelocity_.x, rb->pendingVelocity_.y);
    def.angularVelocity = rb->pendingAngularVelocity_ * math::Deg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->body_ = world().CreateBody(&def);
    // Recording the starting pose stops the next SyncBody from taking it for a move and
    // teleporting the body.
    rb->writtenPosition_ = pos;
    rb->writtenRotation_ = rot;
    rb->hasWritten_ = true;
    bodies_.push_back(rb);
    rb->ApplySettings();
    // Colliders that now belong to this body rebuild on it.
    for (Collider2D* c : colliders_)
        if (FindBody(c) == rb) MarkDirty(c);
    topologyDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody2D* rb) {
    // Its colliders rebuild elsewhere, also when the body was never simulated:
    // a collider must not keep pointing at a body that is going away.
    for (Collider2D* c : rb->colliders_) {
        c->fixtures_.clear();  // a simulated body's fixtures go with it
        c->body_ = nullptr;
        MarkDirty(c);
    }
    rb->colliders_.clear();
    if (!rb->body_) return;
    rb->pendingVelocity_ = rb->velocity();
    rb->pendingAngularVelocity_ = rb->angularVelocity();
    world().DestroyBody(rb->body_);
    rb->body_ = nullptr;
    std::erase(bodies_, rb);
    topologyDirty_ = true;
}

// Box2D derives mass from fixture densities; this scales the result to the body's own mass_.
// Resetting first drops an earlier override. Rotational inertia grows in proportion to mass, so
// fixtures weighing 2 with inertia 0.5 and a wanted mass of 6 give a factor of 3 and inertia 1.5.
// It must run again after fixtures change, because Box2D then recomputes the mass from densities.
void PhysicsWorld::RecomputeMass(Rigidbody2D* rb) {
    b2Body* body = rb ? rb->body_ : nullptr;
    if (!body || body->GetType() != b2_dynamicBody) return;
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    const float m = std::max(rb->mass_, 1e-4f);
    if (md.mass > 0.0f) {
        md.I *= m / md.mass;
    } else {
        // Without fixture mass, as with edges alone, there is no distribution to scale: the centre
        // goes to the body's origin, and zero inertia means contacts cannot spin it.
        md.center.SetZero();
        md.I = 0.0f;
    }
    md.mass = m;
    body->SetMassData(&md);
}

// A static body belongs to one collider and takes its fixtures with it. A rigid body may be shared
// with other colliders, so just this collider's fixtures are destroyed there.
void PhysicsWorld::ClearFixtures(Collider2D* c) {
    if (c->staticBody_) {
        world().DestroyBody(c->staticBody_);
        c->staticBody_ = nullptr;
    } else if (c->body_ && c->body_->body_) {
        for (b2Fixture* f : c->fixtures_) c->body_->body_->DestroyFixture(f);
    }
    c->fixtures_.clear();
}

// Refreshes the world shape, the bounds and the pose that Sync later compares against, so a call
// here also marks the collider as seen at this pose.
void PhysicsWorld::UpdateWorldShape(Collider2D* c) {
    Transform* t = c->transform();
    c->posePosition_ = t->position();
    c->poseRotation_ = t->rotation();
    c->poseScale_ = t->lossyScale();
    c->worldZ_ = c->posePosition_.z;
    c->BuildWorldShape(c->world_);
    const WorldShape2D& s = c->world_;
    float minX = c->posePosition_.x, minY = c->posePosition_.y, maxX = minX, maxY = minY;
    if (s.kind == WorldShape2D::Kind::Circle) {
        minX = s.center.x - s.radius;
        maxX = s.center.x + s.radius;
        minY = s.center.y - s.radius;
        maxY = s.center.y + s.radius;
    } else if (!s.points.empty()) {
        minX = maxX = s.points[0].x;
        minY = maxY = s.points[0].y;
        for (const Vector2& p : s.points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // The line's thickness must be in the bounds or the tree would miss points beside it:
        // (0,0) to (2,1) with radius 0.5 gives (-0.5,-0.5) to (2.5,1.5).
        if (s.kind == WorldShape2D::Kind::Polyline) {
            minX -= s.radius;
            minY -= s.radius;
            maxX += s.radius;
            maxY += s.radius;
        }
    }
    c->minX_ = minX;
    c->minY_ = minY;
    c->maxX_ = maxX;
    c->maxY_ = maxY;
}

void PhysicsWorld::UpdateProxy(Collider2D* c) {
    b2AABB box;
    box.lowerBound.Set(c->minX_, c->minY_);
    box.upperBound.Set(c->maxX_, c->maxY_);
    if (c->proxy_ < 0)
        c->proxy_ = tree_->CreateProxy(box, c);
    else
        tree_->MoveProxy(c->proxy_, box, b2Vec2(0.0f, 0.0f));
}

// Order matters here. The body is synced first because fixtures are stored in its frame; old
// fixtures go before body_ changes, because ClearFixtures finds them through the old owner. A
// collider under a body that is not simulated still gets its shape and proxy, so point queries can
// find it though it has no fixtures.
void PhysicsWorld::Rebuild(Collider2D* c) {
    c->dirty_ = false;
    Rigidbody2D* rb = FindBody(c);
    if (rb) SyncBody(rb);
    UpdateWorldShape(c);
    UpdateProxy(c);
    ClearFixtures(c);
    if (c->body_ != rb) {
        if (c->body_) {
            std::erase(c->body_->colliders_, c);
            RecomputeMass(c->body_);
        }
        c->body_ = rb;
        if (rb) rb->colliders_.push_back(c);
    }
    b2Body* body = nullptr;
    if (rb) {
        body = rb->body_;  // null while the body is not simulated
    } else {
        b2BodyDef def;  // static, at the origin: fixtures are in world coordinates
        c->staticBody_ = world().CreateBody(&def);
        body = c->staticBody_;
    }
    if (body) {
        const b2Transform xf = body->GetTransform();
        // World to body space: with the body at (3,0) and unrotated, world point (4,1) becomes
        // (1,1).
        auto local = [&xf](Vector2 p) { return b2MulT(xf, b2Vec2(p.x, p.y)); };
        b2FixtureDef fd;
        fd.density = c->density_;
        fd.friction = c->friction_;
        fd.restitution = c->bounciness_;
        fd.isSensor = c->isTrigger_;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        const WorldShape2D& s = c->world_;
        auto addPolygon = [&](const std::vector<Vector2>& pts) {
            std::vector<b2Vec2> v;
            v.reserve(pts.size());
            for (const Vector2& p : pts) v.push_back(local(p));
            if (!UsablePolygon(v)) return;
            b2PolygonShape shape;
            shape.Set(v.data(), static_cast<int32>(v.size()));
            fd.shape = &shape;
            c->fixtures_.push_back(body->CreateFixture(&fd));
        };
        if (s.kind == WorldShape2D::Kind::Circle && s.radius > 0.0f) {
            b2CircleShape shape;
            shape.m_p = local(s.center);
            shape.m_radius = s.radius;
            fd.shape = &shape;
            c->fixtures_.push_back(body->CreateFixture(&fd));
        } else if (s.kind == WorldShape2D::Kind::Polygon) {
            // Box2D polygons must be convex and have a limited vertex count; other outlines become
            // triangles, one fixture apiece unless UsablePolygon turns a triangle down.
            if (s.points.size() <= b2_maxPolygonVertices && Convex(s.points)) {
                addPolygon(s.points);
            } else {
                for (const auto& tri : geometry2d::Triangulate(s.points)) addPolygon(tri);
            }
        } else if (s.kind == WorldShape2D::Kind::Polyline) {
            for (size_t i = 0; i + 1 < s.points.size(); ++i) {
                const b2Vec2 a = local(s.points[i]);
                const b2Vec2 b = local(s.points[i + 1]);
                if (b2DistanceSquared(a, b) < kMinFeature * kMinFeature) continue;
                b2EdgeShape shape;
                shape.SetTwoSided(a, b);
                fd.shape = &shape;
                c->fixtures_.push_back(body->CreateFixture(&fd));
            }
        }
    }
    if (rb) RecomputeMass(rb);
}

void PhysicsWorld::ResolveTopology() {
    topologyDirty_ = false;
    for (Collider2D* c : colliders_)
        if (FindBody(c) != c->body_) MarkDirty(c);
}

void PhysicsWorld::SyncBody(Rigidbody2D* rb) {
    if (!rb->body_) return;
    Transform* t = rb->transform();
    const Vector3 pos = t->position();
    const Quaternion rot = t->rotation();
    // WriteBack records what it wrote, so a pose equal to that came from the simulation;
    // teleporting on it would needlessly wake the body.
    if (rb->hasWritten_ && Same(pos, rb->writtenPosition_) && Same(rot, rb->writtenRotation_)) return;
    // Moved by code: teleport the body there.
    rb->body_->SetTransform(b2Vec2(pos.x, pos.y), rot.eulerAngles().z * math::Deg2Rad);
    rb->body_->SetAwake(true);
    rb->writtenPosition_ = pos;
    rb->writtenRotation_ = rot;
    rb->hasWritten_ = true;
}

void PhysicsWorld::WriteBack(Rigidbody2D* rb) {
    b2Body* body = rb->body_;
    if (!body || body->GetType() == b2_staticBody || !body->IsAwake()) return;
    Transform* t = rb->transform();
    const b2Vec2 p = body->GetPosition();
    const Vector3 old = t->position();
    t->SetPosition(Vector3(p.x, p.y, old.z));
    const float deg = body->GetAngle() * math::Rad2Deg;
    Vector3 e = t->eulerAngles();
    if (std::fabs(math::DeltaAngle(e.z, deg)) > 1e-4f) {
        e.z = deg;
        t->SetEulerAngles(e);
    }
    // Read back rather than taken from p and deg: conversion through a parent may round, and
    // SyncBody compares exactly, so the values must be those the transform now reports.
    rb->writtenPosition_ = t->position();
    rb->writtenRotation_ = t->rotation();
    rb->hasWritten_ = true;
    for (Collider2D* c : rb->colliders_) {
        if (c->dirty_) continue;
        UpdateWorldShape(c);
        UpdateProxy(c);
    }
}

void PhysicsWorld::Sync(bool full) {
    if (topologyDirty_) ResolveTopology();
    if (full) {
        // Bodies go before colliders, because the shortcut below relies on the body having been
        // teleported already.
        for (Rigidbody2D* rb : bodies_) SyncBody(rb);
        for (Collider2D* c : colliders_) {
            if (c->dirty_) continue;
            Transform* t = c->transform();
            const Vector3 pos = t->position();
            const Quaternion rot = t->rotation();
            const Vector3 scale = t->lossyScale();
            if (Same(pos, c->posePosition_) && Same(rot, c->poseRotation_) && Same(scale, c->poseScale_))
                continue;
            // Scale must be unchanged, since fixtures have it baked in. A collider on a child
            // object may have moved relative to the body, so it is rebuilt instead.
            if (c->body_ && c->body_->transform() == t && Same(scale, c->poseScale_)) {
                // Rides on its own body, which was teleported: only the world shape moves.
                UpdateWorldShape(c);
                UpdateProxy(c);
            } else {
                MarkDirty(c);
            }
        }
        syncedFrame_ = Time::frameCount();
    }
    // Rebuilding may dirty nothing new, but take a copy in case a body change does.
    while (!dirty_.empty()) {
        std::vector<Collider2D*> batch;
        batch.swap(dirty_);
        for (Collider2D* c : batch)
            if (c->inWorld_ && c->dirty_) Rebuild(c);
    }
    // Nothing above writes a transform, so every pose up to this count is seen now.
    if (full) syncedChanges_ = Transform::changeCount();
}

void PhysicsWorld::SyncForQuery() {
    // A transform moved since the last full sync (or a new frame began): compare every pose again.
    const bool full = syncedFrame_ != Time::frameCount() || syncedChanges_ != Transform::changeCount();
    if (full || topologyDirty_ || !dirty_.empty()) Sync(full);
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0.0f) return;
    Sync(true);
    b2World& w = world();
    // Gravity is a plain field that may change between steps, so it is passed on each time.
    w.SetGravity(b2Vec2(gravity.x, gravity.y));
    w.Step(dt, velocityIterations, positionIterations);
    for (Rigidbody2D* rb : bodies_) WriteBack(rb);
}

bool PhysicsWorld::Accepts(const Collider2D* c, int layerMask) const {
    if (!queriesHitTriggers && c->isTrigger_) return false;
    if (layerMask != -1) {
        const int layer = c->gameObject()->layer();
        // The range check keeps the shift valid. A mask of 5 (binary 101) accepts layers 0 and 2.
        if (layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) return false;
    }
    return true;
}

void PhysicsWorld::Query(Vector2 p, int layerMask, std::vector<Collider2D*>& out) {
    out.clear();
    SyncForQuery();
    scratch_.clear();
    b2AABB box;
    box.lowerBound.Set(p.x, p.y);
    box.upperBound.Set(p.x, p.y);
    PointQuery q{tree_.get(), p, &scratch_};
    tree_->Query(&q, box);
    for (Collider2D* c : scratch_)
        if (Accepts(c, layerMask) && c->ContainsWorld(p)) out.push_back(c);
    // std::sort is not stable and the tree promises no order, so the serial is what gives
    // colliders of equal depth a repeatable order.
    std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) {
        if (a->worldZ_ != b->worldZ_) return a->worldZ_ < b->worldZ_;
        return a->serial_ < b->serial_;
    });
}

Collider2D* PhysicsWorld::QueryFirst(Vector2 p, int layerMask) {
    // scratchHits_ is separate from scratch_, because Query fills scratch_ with candidates while
    // writing its results to out. Keeping it as a member lets calls reuse its memory.
    Query(p, layerMask, scratchHits_);
    return scratchHits_.empty() ? nullptr : scratchHits_.front();
}

}  // namespace engine::detail
