/*
 * Asks the physics world which colliders lie under a point and compares the answer by object name.
 * Objects are placed through their transforms and queried mostly without a step in between, so a
 * query has to bring collider positions up to date itself. The tests cover the geometry of each
 * shape, moves within one frame, filtering by enabled state, layer and trigger, and the order of
 * several hits. OverlapPoint gives one collider or null, OverlapPointAll the whole ordered list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

// Keeps the order of the query result, so a comparison checks both which objects were hit and how
// they were sorted. No hit gives an empty list.
std::vector<std::string> NamesAt(Vector2 p) {
    std::vector<std::string> names;
    for (Collider2D* c : Physics2D::OverlapPointAll(p)) names.push_back(c->gameObject()->name());
    return names;
}

TEST(PointQuery, ShapesWithOffsetRotationAndScale) {
    TestWorld world;
    // A 2x1 box offset by (1, 0), turned 90 degrees: it covers x in [-0.5, 0.5], y in [0, 2].
    GameObject* box = GameObject::Create("box");
    auto* bc = box->AddComponent<BoxCollider2D>();
    bc->SetSize({2, 1});
    bc->SetOffset({1, 0});
    // Before the turn the box spans x 0 to 2 and y -0.5 to 0.5. Turning by 90 degrees sends (x, y)
    // to (-y, x), and the offset turns along with the size.
    box->transform()->SetEulerAngles({0, 0, 90});
    // A circle of radius 0.5 scaled by 2 around (10, 0).
    GameObject* circle = GameObject::Create("circle");
    circle->AddComponent<CircleCollider2D>();
    circle->transform()->SetPosition({10, 0, 0});
    // The world radius becomes 1, so x = 10.9 is inside and 11.1 outside. Without the scale the
    // circle would already end at 10.5.
    circle->transform()->SetLocalScale({2, 1, 1});
    // A concave L-shaped polygon at (20, 0).
    GameObject* poly = GameObject::Create("poly");
    // The notch is the upper right quarter. Local (1.5, 1.5) lies in the bounding box but not in
    // the shape, while (0.5, 1.5) and (1.5, 0.5) are in its two arms.
    poly->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    poly->transform()->SetPosition({20, 0, 0});
    // A thick edge under a parent that moves it to (30, 0).
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({30, 0, 0});
    GameObject* edge = GameObject::Create("edge");
    // With false the child keeps its local position of zero and so lands on the parent at (30, 0).
    // Keeping the world position would leave it at the origin.
    edge->transform()->SetParent(parent->transform(), false);
    auto* ec = edge->AddComponent<EdgeCollider2D>();
    ec->SetPoints({{-1, 0}, {1, 0}});
    // The line itself has no area; the radius gives it a band of 0.1 to each side, so y = 0.05
    // hits and y = 0.2 misses.
    ec->SetEdgeRadius(0.1f);

    struct Case {
        Vector2 p;
        const char* expected;  // "" for nothing
    };
    // The misses are picked to catch a skipped transform: (1.5, 0) would be inside the box if it
    // were not turned.
    const std::vector<Case> cases = {
        {{0, 1.9f}, "box"},      {{0.4f, 0.1f}, "box"},    {{1.5f, 0.0f}, ""},      {{0, -0.2f}, ""},
        {{10.9f, 0}, "circle"},  {{11.1f, 0}, ""},         {{20.5f, 1.5f}, "poly"}, {{21.5f, 1.5f}, ""},
        {{21.5f, 0.5f}, "poly"}, {{30.5f, 0.05f}, "edge"}, {{30.5f, 0.2f}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        Collider2D* hit = Physics2D::OverlapPoint(c.p);
        // A null hit becomes an empty string, so hits and misses share one comparison and null is
        // not dereferenced.
        EXPECT_EQ(hit ? hit->gameObject()->name() : std::string(), c.expected);
    }
    parent->transform()->SetPosition({40, 0, 0});
    // Only the parent was moved, so the sync has to carry the change down to the collider of the
    // child.
    Physics2D::SyncTransforms();
    EXPECT_EQ(Physics2D::OverlapPoint({30.5f, 0.05f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({40.5f, 0.05f}), ec);
}

// Objects dragged in Update and queried again in the same frame: every query sees
// the transforms as they are, also when only a parent moved.
TEST(PointQuery, SeesMovesMadeSinceTheLastQueryOfTheFrame) {
    TestWorld world;
    GameObject* holder = GameObject::Create("holder");
    GameObject* item = GameObject::Create("item");
    item->transform()->SetParent(holder->transform(), false);
    item->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    GameObject* lone = GameObject::Create("lone");
    lone->AddComponent<BoxCollider2D>();
    lone->transform()->SetPosition({-5, 0, 0});
    // After this one frame no further step runs, so the moves below can reach the colliders only
    // through the queries.
    world.Step();

    // One move with a point that must be hit after it and a point that must have become empty.
    struct Move {
        const char* what;
        GameObject* moved;
        Vector3 to;
        Vector2 nowHit;
        Vector2 nowEmpty;
        const char* expected;
    };
    // The rows build on each other: the second expects (3, 0) to be empty because the first put
    // the item there. Changing their order breaks the expectations.
    const std::vector<Move> moves = {
        {"parent moves its child", holder, {3, 0, 0}, {3, 0}, {0, 0}, "item"},
        {"again, same frame", holder, {6, 1, 0}, {6, 1}, {3, 0}, "item"},
        {"a root object", lone, {0, -4, 0}, {0, -4}, {-5, 0}, "lone"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.moved->transform()->SetPosition(m.to);
        Collider2D* hit = Physics2D::OverlapPoint(m.nowHit);
        EXPECT_EQ(hit ? hit->gameObject()->name() : std::string(), m.expected);
        // Finding the object at its new place is not enough; a stale entry at the old place would
        // show up here.
        EXPECT_EQ(Physics2D::OverlapPoint(m.nowEmpty), nullptr);
    }
}

TEST(PointQuery, SkipsDisabledCollidersAndInactiveObjects) {
    TestWorld world;
    GameObject* a = GameObject::Create("a");
    auto* ca = a->AddComponent<BoxCollider2D>();
    GameObject* b = GameObject::Create("b");
    b->AddComponent<BoxCollider2D>();
    EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"a", "b"}));
    // Switching off the component and, below, the whole object must both take effect at once, with
    // no step before the query.
    ca->SetEnabled(false);
    EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"b"}));
    b->SetActive(false);
    EXPECT_TRUE(NamesAt({0, 0}).empty());
    ca->SetEnabled(true);
    b->SetActive(true);
    EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"a", "b"}));
    Destroy(a);
    // The step lets the destruction finish before the list is read again.
    world.Step();
    EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"b"}));
}

TEST(PointQuery, OrderIsByDepthThenCreation) {
    TestWorld world;
    // Made in an order that differs from the expected one: creation alone would put "far" in
    // front, and depth alone leaves "first" and "second" tied at 0.
    const std::vector<std::pair<const char*, float>> made = {
        {"far", 5}, {"first", 0}, {"near", -1}, {"second", 0}};
    for (const auto& [name, z] : made) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<CircleCollider2D>();
        go->transform()->SetPosition({0, 0, z});
    }
    // Smaller z comes first, and equal z falls back to the order of creation.
    EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"near", "first", "second", "far"}));
    // The single query must agree with the head of the full list.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->gameObject()->name(), "near");
}

TEST(PointQuery, TriggersAndLayers) {
    TestWorld world;
    GameObject* trig = GameObject::Create("trigger");
    trig->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    trig->SetLayer(5);
    EXPECT_NE(Physics2D::OverlapPoint({0, 0}), nullptr);
    // The mask has one bit per layer: 1 << 4 selects layer 4 and misses the object, 1 << 5 selects
    // its layer 5.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1 << 4), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({0, 0}, 1 << 5), nullptr);
    Physics2D::SetQueriesHitTriggers(false);
    // Asked without a mask, as in the first query that did hit, so only the trigger switch can
    // explain the miss.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

}  // namespace
}  // namespace engine
