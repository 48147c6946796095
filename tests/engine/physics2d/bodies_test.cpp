/*
 * Drops small circle bodies into simulated worlds and checks where they are after a number of
 * frames or seconds. The helpers build a box of edges and balls with a collider and a body, and
 * each scene lives in a TestWorld that has to exist before the first object is made. A test then
 * sets velocity, force, gravity scale or body type, steps the world, and reads the result from the
 * transform, which the simulation writes back to. Tolerances are used where contacts or time steps
 * blur a value, exact comparison where nothing may have moved it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// An open box: floor from (-2, 0) to (2, 0), walls up to y = 4.
void MakeBox() {
    GameObject* box = GameObject::Create("box");
    box->AddComponent<EdgeCollider2D>()->SetPoints({{-2, 4}, {-2, 0}, {2, 0}, {2, 4}});
}

// The collider is added before the body, so the body finds a shape already on its object. The
// position is set first, so both components start at the right place.
Rigidbody2D* MakeBall(Vector3 pos, float radius = 0.2f) {
    GameObject* go = GameObject::Create("ball");
    go->transform()->SetPosition(pos);
    go->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return go->AddComponent<Rigidbody2D>();
}

// Builds its own world on every call and returns positions by value, so the results outlive the
// world and two calls share no objects.
std::vector<Vector3> DropAndSettle(int count, int frames) {
    TestWorld world;
    MakeBox();
    std::vector<Rigidbody2D*> balls;
    // Ten balls to a row: i = 13 gives x = -1.5 + 0.31 * 3 = -0.57 and y = 1.0 + 0.5 = 1.5. The
    // spacing of 0.31 is less than the diameter of 0.4, so neighbours start overlapped and the
    // solver has to push them apart.
    for (int i = 0; i < count; ++i)
        balls.push_back(MakeBall(
            {-1.5f + 0.31f * static_cast<float>(i % 10), 1.0f + 0.5f * static_cast<float>(i / 10), 0}));
    world.Step(frames);
    std::vector<Vector3> out;
    for (Rigidbody2D* b : balls) out.push_back(b->transform()->position());
    return out;
}

TEST(Bodies, DroppedIntoABoxTheyComeToRestInside) {
    TestWorld world;
    MakeBox();
    std::vector<Rigidbody2D*> balls;
    for (int i = 0; i < 30; ++i)
        balls.push_back(MakeBall(
            {-1.5f + 0.31f * static_cast<float>(i % 10), 1.0f + 0.5f * static_cast<float>(i / 10), 0}));
    // 10 s of frames at most.
    bool allAsleep = false;
    // Ends at the first frame in which no ball is awake; one awake ball clears the flag for that
    // frame.
    for (int f = 0; f < 600 && !allAsleep; ++f) {
        world.Step();
        allAsleep = true;
        for (Rigidbody2D* b : balls) allAsleep = allAsleep && !b->IsAwake();
    }
    EXPECT_TRUE(allAsleep);
    for (Rigidbody2D* b : balls) {
        const Vector3 p = b->transform()->position();
        // A ball of radius 0.2 resting on the floor has its centre at y = 0.2, so 0.15 allows it
        // to sink in by 0.05.
        EXPECT_GT(p.y, 0.15f);
        EXPECT_LT(p.y, 4.0f);
        EXPECT_GT(p.x, -2.0f);
        EXPECT_LT(p.x, 2.0f);
        EXPECT_LT(b->velocity().magnitude(), 0.05f);
    }
}

TEST(Bodies, GravityScaleZeroHoldsABodyStill) {
    TestWorld world;
    Rigidbody2D* held = MakeBall({0, 5, 0});
    Rigidbody2D* falling = MakeBall({3, 5, 0});
    held->SetGravityScale(0.0f);
    world.StepSeconds(1.0);
    // Compared exactly: without gravity the body must not drift even by a rounding error, while
    // the other one falls more than 4 units in the same second.
    EXPECT_EQ(held->transform()->position(), Vector3(0, 5, 0));
    EXPECT_LT(falling->transform()->position().y, 1.0f);
    held->SetGravityScale(1.0f);
    world.StepSeconds(0.5);
    EXPECT_LT(held->transform()->position().y, 4.0f);
}

TEST(Bodies, ForceAndFrozenTime) {
    TestWorld world;
    Rigidbody2D* b = MakeBall({0, 0, 0});
    b->SetGravityScale(0.0f);
    b->AddForce({-100, 0});  // one fixed step of 0.02 s on mass 1: 2 units/s
    world.Step(3);
    // Still -2 after three frames, so the force was used up by one fixed step; applied a second
    // time it would give -4.
    EXPECT_NEAR(b->velocity().x, -2.0f, 1e-3f);
    Time::SetTimeScale(0.0f);
    // The body keeps its speed of 2 units/s, so half a second of running time would carry it one
    // unit. Equal positions show that no simulated time passed.
    const Vector3 p = b->transform()->position();
    world.StepSeconds(0.5);
    EXPECT_EQ(b->transform()->position(), p);
}

TEST(Bodies, MovingTheTransformTeleportsTheBody) {
    TestWorld world;
    Rigidbody2D* b = MakeBall({0, 0, 0});
    b->SetGravityScale(0.0f);
    world.Step(2);
    b->transform()->SetPosition({5, 5, 1});
    world.Step(2);
    // The z of 1 must survive too, although the simulation works in x and y only.
    EXPECT_EQ(b->transform()->position(), Vector3(5, 5, 1));
    EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), b->GetComponent<Collider2D>());
}

// Destroys a body from inside the fixed step, before the simulation.
class BodyKiller : public Behaviour {
  public:
    Rigidbody2D* victim = nullptr;
    void FixedUpdate() override {
        // The body is still used on the next line, which relies on Destroy freeing it later in the
        // step and not at once.
        if (victim) Destroy(victim);
        if (victim) victim->SetSimulated(false);
        // Cleared so that later fixed steps don't touch a body that is gone by then.
        victim = nullptr;
    }
};

TEST(Bodies, RemovingABodyDuringAStepIsSafe) {
    TestWorld world;
    MakeBox();
    Rigidbody2D* a = MakeBall({0, 1, 0});
    Rigidbody2D* b = MakeBall({0.1f, 1.5f, 0});
    world.Step(5);
    GameObject* killer = GameObject::Create("killer");
    killer->AddComponent<BodyKiller>()->victim = a;
    // Fetched before the step, because the pointer to the body can't be used to reach its object
    // or collider afterwards.
    Collider2D* collider = a->GetComponent<Collider2D>();
    GameObject* aObject = a->gameObject();  // the body itself is freed by the step
    world.Step(30);
    EXPECT_EQ(aObject->GetComponent<Rigidbody2D>(), nullptr);
    // The collider stays behind as a static one; the other body lands on it or beside it.
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(collider->transform()->position())), collider);
    EXPECT_GT(b->transform()->position().y, 0.15f);
    // A new body on the same object takes the collider back.
    Rigidbody2D* again = collider->gameObject()->AddComponent<Rigidbody2D>();
    world.Step(2);
    EXPECT_EQ(collider->attachedRigidbody(), again);
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(Bodies, TwoRunsGiveTheSamePositions) {
    const std::vector<Vector3> first = DropAndSettle(20, 120);
    const std::vector<Vector3> second = DropAndSettle(20, 120);
    // The loop indexes both vectors by the size of the first, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Plain equality on floats is meant: a difference in the last bit already shows that the
        // order of the calculations changed.
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
    }
}

TEST(Bodies, KinematicBodyMovesByItsVelocityOnly) {
    TestWorld world;
    Rigidbody2D* k = MakeBall({0, 0, 0});
    // Gravity scale is left alone here, so the unchanged y shows that the body type itself keeps
    // gravity off.
    k->SetBodyType(RigidbodyType2D::Kinematic);
    k->SetVelocity({1, 0});
    world.StepSeconds(1.0);
    // At 1 unit/s the tolerance of 0.05 is worth two and a half fixed steps of 0.02 s.
    EXPECT_NEAR(k->transform()->position().x, 1.0f, 0.05f);
    EXPECT_NEAR(k->transform()->position().y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
