#pragma once

#include <vector>

#include "engine/object/Math.h"

namespace engine {

class Collider2D;

enum class ForceMode2D {
    Force,    // applied over the next fixed step (mass-dependent)
    Impulse,  // an instant change of momentum
};

// The 2D physics world: gravity, the fixed-step simulation and the point
// queries.
//
// The simulation runs once per fixed step (FixedStep phase, after the
// components' FixedUpdate), so nothing moves while the time scale is 0.
//
// Point queries see every enabled collider on an object active in hierarchy
// (triggers too unless queriesHitTriggers is off). They always see the
// transforms as they are now: a query after any transform changed (anywhere)
// first brings the moved colliders up to date; when nothing moved it costs
// nothing extra. SyncTransforms does the same on demand.
//
// Order of OverlapPointAll (OverlapPoint answers the first): by the world z of
// the collider's transform, nearest the camera (smallest z) first; ties by
// the order the colliders were created, oldest first.
class Physics2D {
  public:
    static constexpr int kAllLayers = -1;

    static Vector2 gravity();
    static void SetGravity(Vector2 g);  // default (0, -9.81)
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);  // default true
    static int velocityIterations();
    static int positionIterations();
    static void SetIterations(int velocity, int position);  // default 8 and 3

    // The first collider at the point, or null. `layerMask` has bit (1 << layer).
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = kAllLayers);
    // Every collider at the point, in the documented order.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = kAllLayers);
    // The same into `results` (cleared first); answers the count.
    static int OverlapPointNonAlloc(Vector2 point, std::vector<Collider2D*>& results,
                                    int layerMask = kAllLayers);

    // Brings colliders and bodies up to date with their transforms now.
    static void SyncTransforms();
    // One simulation step of `seconds` (the engine calls it every fixed step
    // while autoSimulation is on).
    static void Simulate(float seconds);
    static bool autoSimulation();
    static void SetAutoSimulation(bool on);

    // Clears the world and every setting (test harness reset).
    static void Reset();
};

}  // namespace engine
