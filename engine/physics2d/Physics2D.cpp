/*
 * Forwards the static physics interface to the single PhysicsWorld, which holds the settings, the
 * registered colliders and the simulation. The subsystem registration hooks in a fixed-step
 * handler that advances that world, and supplies Reset to clear it. Setters store a value that
 * later steps or queries read.
 */
#include "engine/physics2d/Physics2D.h"

#include "engine/object/Engine.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsWorld.h"
#include "engine/time/Time.h"

namespace engine {

using detail::PhysicsWorld;

Vector2 Physics2D::gravity() { return PhysicsWorld::Get().gravity; }
void Physics2D::SetGravity(Vector2 g) { PhysicsWorld::Get().gravity = g; }
bool Physics2D::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Get().queriesHitTriggers = hit; }
int Physics2D::velocityIterations() { return PhysicsWorld::Get().velocityIterations; }
int Physics2D::positionIterations() { return PhysicsWorld::Get().positionIterations; }
// Counts below 1 are raised to 1, so SetIterations(0, 3) stores 1 and 3.
void Physics2D::SetIterations(int velocity, int position) {
    PhysicsWorld::Get().velocityIterations = velocity < 1 ? 1 : velocity;
    PhysicsWorld::Get().positionIterations = position < 1 ? 1 : position;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    return PhysicsWorld::Get().QueryFirst(point, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    PhysicsWorld::Get().Query(point, layerMask, out);
    return out;
}

int Physics2D::OverlapPointNonAlloc(Vector2 point, std::vector<Collider2D*>& results, int layerMask) {
    PhysicsWorld::Get().Query(point, layerMask, results);
    return static_cast<int>(results.size());
}

// Passing true compares the poses of registered bodies and colliders too, not just what is already
// marked dirty.
void Physics2D::SyncTransforms() { PhysicsWorld::Get().Sync(true); }
void Physics2D::Simulate(float seconds) { PhysicsWorld::Get().Step(seconds); }
bool Physics2D::autoSimulation() { return PhysicsWorld::Get().autoSimulation; }
void Physics2D::SetAutoSimulation(bool on) { PhysicsWorld::Get().autoSimulation = on; }
void Physics2D::Reset() { PhysicsWorld::ResetAll(); }

namespace {

void InitPhysics() {
    // Before the other fixed-step handlers (routines waiting for the next fixed step).
    Engine::AddPhaseHandler(
        FramePhase::FixedStep,
        [] {
            // The flag is read at the step itself, so a switch takes effect at the next fixed
            // step; Simulate works either way.
            if (PhysicsWorld::Get().autoSimulation) PhysicsWorld::Get().Step(Time::fixedDeltaTime());
        },
        -100, "Physics2D");
}

}  // namespace
}  // namespace engine

ENGINE_SUBSYSTEM(Physics2D, &engine::InitPhysics, &engine::Physics2D::Reset);
