#pragma once

#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_world.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object/Math.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace engine::detail {

// The state behind Physics2D: the Box2D world for the dynamics, our own tree
// of collider bounds for the point queries, and the bookkeeping that keeps
// both in step with the transforms.
class PhysicsWorld {
  public:
    static PhysicsWorld& Get();
    static void ResetAll();

    b2World& world();
    bool locked() const { return world_ && world_->IsLocked(); }

    // Colliders: in the world while enabled and active in hierarchy.
    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    void MarkDirty(Collider2D* c);
    // Rigid bodies: a new or removed body changes which colliders it owns.
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    void MarkTopologyDirty() { topologyDirty_ = true; }

    // Dirty colliders now; all transforms when `full`.
    void Sync(bool full);
    // Before a query: what is dirty, plus a full sync once a frame.
    void SyncForQuery();
    void Step(float dt);
    void RecomputeMassOf(Rigidbody2D* rb) { RecomputeMass(rb); }

    void Query(Vector2 p, int layerMask, std::vector<Collider2D*>& out);
    Collider2D* QueryFirst(Vector2 p, int layerMask);

    Vector2 gravity{0.0f, -9.81f};
    bool queriesHitTriggers = true;
    bool autoSimulation = true;
    int velocityIterations = 8;
    int positionIterations = 3;
    unsigned long long NextSerial() { return ++serial_; }

  private:
    void Rebuild(Collider2D* c);
    void ClearFixtures(Collider2D* c);
    void UpdateWorldShape(Collider2D* c);
    void UpdateProxy(Collider2D* c);
    void ResolveTopology();
    void RecomputeMass(Rigidbody2D* rb);
    void SyncBody(Rigidbody2D* rb);
    void WriteBack(Rigidbody2D* rb);
    bool Accepts(const Collider2D* c, int layerMask) const;

    std::unique_ptr<b2World> world_;
    std::unique_ptr<b2DynamicTree> tree_ = std::make_unique<b2DynamicTree>();
    std::vector<Collider2D*> colliders_;  // in the world, in the order they entered
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> dirty_;
    bool topologyDirty_ = false;
    int syncedFrame_ = -1;
    std::uint64_t syncedChanges_ = ~0ull;  // Transform::changeCount() at the last full sync
    unsigned long long serial_ = 0;
    std::vector<Collider2D*> scratch_;
    std::vector<Collider2D*> scratchHits_;
};

}  // namespace engine::detail
