// The drag-and-drop action: movement in both modes, the take and drop tables,
// the safe-drop blocks, the own collider, and a held object destroyed mid-drag.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/DragAndDropAction.h"
#include "tests/gameplay/GestureFixture.h"

using namespace AInput;
using namespace gesture_test;

namespace {

// The callbacks write into one list, so a comparison checks their order as well as which of them
// ran.
struct Events {
    std::vector<std::string> lines;
    // The callback keeps a pointer to this Events, which must therefore outlive the action. A null
    // collider is written as "none", for instance "dropped none" for a drop over nothing.
    DragAndDropAction::ColliderCallback Note(const std::string& what) {
        return [this, what](engine::Collider2D* c) {
            lines.push_back(what + " " + (c ? c->gameObject()->name() : std::string("none")));
        };
    }
};

// The callbacks are positional, so each name has to stay in its slot. The two null ones are left
// out and never add a line. An empty droppable means that the action has no drop targets.
std::shared_ptr<DragAndDropAction> MakeDrag(Events& e, std::shared_ptr<BaseInfo> takable,
                                            std::shared_ptr<BaseInfo> droppable = {}) {
    auto d = std::make_shared<DragAndDropAction>(std::move(takable), nullptr, std::move(droppable), e.Note("taken"),
                                                 e.Note("takeFailed"), nullptr, e.Note("collided"),
                                                 e.Note("collideFailed"), e.Note("dropped"), e.Note("dropFailed"));
    return d;
}

engine::Vector3 Pos(engine::Collider2D* c) { return c->transform()->position(); }

void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(DragAndDrop, MoveWithKeepsTheOffsetAndTheDepth) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* spoon = MakeBox("Spoon", {0, 0, 0.5f});
    Events e;
    auto drag = MakeDrag(e, std::make_shared<CollidersInfo>(spoon, nullptr));
    AInputMain::SetAction(drag);
    world.Step();
    // The press is (0.5, 0.5) from the centre and that offset is kept: with the pointer at (2.5,
    // -0.5) the spoon goes to (2, -1), and its depth stays 0.5.
    world.PointerDown(Screen({0.5f, 0.5f}));  // off the centre
    world.Step();
    EXPECT_EQ(drag->draggableObject(), spoon->gameObject());
    EXPECT_EQ(drag->takenObjectCollider(), spoon);
    ExpectNear(Pos(spoon), {0, 0, 0.5f});  // no move in the frame of the take
    world.PointerMove(Screen({2.5f, -0.5f}));
    world.Step();
    ExpectNear(Pos(spoon), {2, -1, 0.5f});
    world.PointerMove(Screen({3.5f, 0.5f}));
    world.Step();
    ExpectNear(Pos(spoon), {3, 0, 0.5f});
    // The start position is the place of the take and does not follow the object. It is where a
    // failed drop returns to.
    ExpectNear(drag->startPosition(), {0, 0, 0.5f});
}

TEST(DragAndDrop, FollowClosesAFractionOfTheWayEachFrameAndDrawsTheDepthToZero) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* spoon = MakeBox("Spoon", {0, 0, 1});
    Events e;
    auto drag = MakeDrag(e, std::make_shared<CollidersInfo>(spoon, nullptr));
    drag->dragType = DragType::Follow;
    AInputMain::SetAction(drag);
    world.Step();
    world.PointerDown(Screen({0, 0}));
    world.Step();
    // The fraction is 0.5 times the frame time. Unlike the other mode, Follow already acts in the
    // frame of the take, so the depth goes from 1 to 1 - k at once.
    const float k = 0.5f / 60.0f;  // about 0.8 % a frame at 60 frames a second
    ExpectNear(Pos(spoon), {0, 0, 1 - k}, 1e-4f);
    world.PointerMove(Screen({4, 0}));
    world.Step();
    engine::Vector3 p = Pos(spoon);
    // One frame after the pointer jumps to x 4 the spoon has covered only 4k, about 0.033. The
    // depth has shrunk twice by then, to (1 - k)^2, about 0.983.
    EXPECT_NEAR(p.x, 4 * k, 1e-4f);
    EXPECT_NEAR(p.z, (1 - k) * (1 - k), 1e-4f);
}

TEST(DragAndDrop, TakeTable) {
    struct Case {
        const char* what;
        // The camera looks along positive z from -10, so a plate at -1 is hit before the spoon at
        // 0, and a plate at 1 after it.
        float plateZ;  // the wrong "Plate" lies over the correct "Spoon" when nearer (smaller z)
        std::vector<std::string> expected;
        bool held;
    };
    const std::vector<Case> cases = {
        {"a wrong collider first refuses the take", -1, {"takeFailed Plate"}, false},
        {"a correct collider first is taken", 1, {"taken Spoon"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a fresh world, so no collider or running action carries over to the next.
        engine::TestWorld world(Options());
        MakeCamera();
        auto* spoon = MakeBox("Spoon", {0, 0, 0});
        auto* plate = MakeBox("Plate", {0, 0, c.plateZ});
        // The table is the nearest collider and covers everything, yet it must neither block the
        // take nor report a failure, because neither list of the filter contains it.
        MakeBox("Table", {0, 0, -2}, {10, 10});  // named by no filter: passed over
        Events e;
        auto drag = MakeDrag(e, std::make_shared<CollidersInfo>(spoon, plate));
        AInputMain::SetAction(drag);
        world.Step();
        world.PointerDown(Screen({0, 0}));
        world.Step();
        EXPECT_EQ(e.lines, c.expected);
        EXPECT_EQ(drag->draggableObject() != nullptr, c.held);
    }
}

TEST(DragAndDrop, DropTable) {
    // The spoon starts at (-3, 0) and is let go at (3, 0), over the "Target" (3, 0, 0),
    // the "Bin" (3, 0, 0) or nothing.
    struct Case {
        const char* what;
        std::string under;  // "Target", "Bin" or ""
        bool withDroppable;
        bool moving;
        std::vector<std::string> expected;
        engine::Vector3 endsAt;
    };
    // The target's centre lies half a unit below the release position, so the rows can tell an
    // object that moved onto the target from one that stayed where it was let go.
    const engine::Vector3 start{-3, 0, 0}, released{3, 0, 0}, target{3, -0.5f, 0};
    // A wrong target gives two lines, first dropFailed and then dropped with the same collider.
    // Only the correct target keeps the object away from its start.
    const std::vector<Case> cases = {
        {"on the correct target, moving onto it", "Target", true, true, {"dropped Target"}, target},
        {"on the correct target, staying where let go", "Target", true, false, {"dropped Target"}, released},
        {"on a wrong target: back to the start", "Bin", true, true, {"dropFailed Bin", "dropped Bin"}, start},
        {"over nothing: back to the start", "", true, true, {"dropped none"}, start},
        {"without drop targets: back to the start", "Target", false, true, {"dropped none"}, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::TestWorld world(Options());
        MakeCamera();
        auto* spoon = MakeBox("Spoon", start, {1, 1});
        engine::Collider2D* under = c.under.empty() ? nullptr : MakeBox(c.under, target);
        Events e;
        std::shared_ptr<BaseInfo> droppable;
        // Without drop targets the collider under the pointer is not considered, so even "Target"
        // gives "dropped none".
        if (c.withDroppable)
            droppable = std::make_shared<FullNamesInfo>(std::vector<std::string>{"Target"},
                                                        std::vector<std::string>{"Bin"});
        auto drag = MakeDrag(e, std::make_shared<CollidersInfo>(spoon, nullptr), droppable);
        drag->isMovingAfterDrop = c.moving;
        AInputMain::SetAction(drag);
        world.Step();
        // The pointer runs at y 0.25, inside both boxes: the spoon spans y -0.5 to 0.5 and the
        // target -1.5 to 0.5. It travels 6 units in x, which takes the spoon from (-3, 0) to (3,
        // 0).
        world.DragScreen(Screen({-3, 0.25f}), Screen({3, 0.25f}), 6);
        world.Step();  // the release
        (void)under;
        // An assertion and not an expectation, because front and erase on an empty list would be
        // undefined.
        ASSERT_FALSE(e.lines.empty());
        EXPECT_EQ(e.lines.front(), "taken Spoon");
        e.lines.erase(e.lines.begin());
        EXPECT_EQ(e.lines, c.expected);
        EXPECT_EQ(drag->draggableObject(), nullptr);
        // Once the drop has begun the start position is back at zero and no longer holds the (-3,
        // 0) of the take. Code that needs it has to read it before the drop.
        ExpectNear(drag->startPosition(), {0, 0, 0});
        // The return or the move onto the target takes 0.5 s, so the final place is checked after
        // 0.6 s.
        world.StepSeconds(0.6);
        ExpectNear(Pos(spoon), c.endsAt);
    }
}

TEST(DragAndDrop, UnableToTakeAnyBlocksEveryTakeForTheDropDuration) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* spoon = MakeBox("Spoon", {0, 0, 0});
    auto* cup = MakeBox("Cup", {4, 0, 0});
    Events e;
    auto drag = MakeDrag(e, std::make_shared<CollidersInfo>(std::vector<engine::Collider2D*>{spoon, cup},
                                                            std::vector<engine::Collider2D*>{}));
    AInputMain::SetAction(drag);
    world.Step();
    world.TapScreen(Screen({0, 0}));  // take and let go: the drop starts
    world.Step();
    // The block is already on in the frame of the release, while the spoon is still on its way.
    EXPECT_FALSE(drag->canTake());
    world.StepSeconds(0.3);
    // This tap falls inside the 0.5 s block. It is ignored in silence, with neither a taken nor a
    // takeFailed line, although the cup itself is free.
    world.TapScreen(Screen({4, 0}));
    world.Step();
    EXPECT_EQ(e.lines, (std::vector<std::string>{"taken Spoon", "dropped none"}));
    // Together with the earlier 0.3 s this passes the drop duration, so the cup can be taken now.
    world.StepSeconds(0.3);
    EXPECT_TRUE(drag->canTake());
    world.PointerDown(Screen({4, 0}));
    world.Step();
    EXPECT_EQ(drag->draggableObject(), cup->gameObject());
}

TEST(DragAndDrop, AZeroDropDurationUnblocksAfterTheZeroDelay) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* spoon = MakeBox("Spoon", {0, 0, 0});
    Events e;
    auto drag = MakeDrag(e, std::make_shared<CollidersInfo>(spoon, nullptr));
    drag->dropDuration = 0;
    AInputMain::SetAction(drag);
    world.Step();
    world.TapScreen(Screen({0, 0}));
    // One step handles the tap and the second leaves room for the zero-length delay, which may not
    // run within the release itself.
    world.Step(2);
    EXPECT_TRUE(drag->canTake());
}

TEST(DragAndDrop, DraggedOffColliderBlocksOnlyTheDroppedObject) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* spoon = MakeBox("Spoon", {0, 0, 0});
    auto* cup = MakeBox("Cup", {4, 0, 0});
    Events e;
    auto drag = MakeDrag(e, std::make_shared<CollidersInfo>(std::vector<engine::Collider2D*>{spoon, cup},
                                                            std::vector<engine::Collider2D*>{}));
    // In this mode the dropped object's collider is switched off during the flight and the action
    // stays open for other objects.
    drag->safeDropType = SafeDropType::DraggedOffCollider;
    AInputMain::SetAction(drag);
    world.Step();
    world.DragScreen(Screen({0, 0}), Screen({2, 0}), 2);
    world.Step();  // the release: it flies back over 0.5 s
    EXPECT_FALSE(spoon->enabled());
    EXPECT_TRUE(drag->canTake());
    // Aims at the place the spoon has reached in flight. With its collider off nothing is hit, so
    // no second "taken Spoon" appears in the list.
    world.TapScreen(Screen({Pos(spoon).x, 0}));
    world.Step();
    // The cup can be taken and dropped while the spoon is still flying.
    world.TapScreen(Screen({4, 0}));
    world.Step();
    EXPECT_EQ(e.lines, (std::vector<std::string>{"taken Spoon", "dropped none", "taken Cup", "dropped none"}));
    // The collider has to come back on after the flight, or the spoon could never be taken again.
    world.StepSeconds(0.6);
    EXPECT_TRUE(spoon->enabled());
}

TEST(DragAndDrop, TheHeldObjectsOwnColliderIsNeverACollisionAndStaysOn) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* spoon = MakeBox("Spoon", {0, 0, 0});
    // The pot lies behind the spoon at z 1, so the held spoon is the first hit at that point
    // unless the action skips it.
    MakeBox("Pot", {3, 0, 1});
    Events e;
    auto drag = MakeDrag(e, std::make_shared<CollidersInfo>(spoon, nullptr),
                         std::make_shared<NamePartInfo>("Spoon", ""));  // itself as a drop target
    // The spoon's own name is the accepted one here and in the drop targets. Any "collided Spoon"
    // or "dropped Spoon" line would mean that the held object was found under the pointer.
    drag->dragCollidableInfo = std::make_shared<NamePartInfo>("Spoon", "Pot");
    AInputMain::SetAction(drag);
    world.Step();
    world.PointerDown(Screen({0, 0}));
    // Holds still for two frames over the spoon itself, which would report a collision if its own
    // collider counted.
    world.Step(2);
    EXPECT_TRUE(spoon->enabled());
    world.PointerMove(Screen({3, 0}));
    world.Step();
    world.PointerUp(Screen({3, 0}));
    world.Step();
    EXPECT_EQ(e.lines, (std::vector<std::string>{"taken Spoon", "collideFailed Pot", "dropped none"}));
    EXPECT_TRUE(spoon->enabled());
}

TEST(DragAndDrop, DroppingFromOnDraggedLeavesNothingForTheCollisionCheck) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* spoon = MakeBox("Spoon", {0, 0, 0});
    MakeBox("Pot", {0, 0, 1}, {6, 6});
    Events e;
    std::shared_ptr<DragAndDropAction> drag = MakeDrag(e, std::make_shared<CollidersInfo>(spoon, nullptr));
    drag->dragCollidableInfo = std::make_shared<NamePartInfo>("Pot", "");
    // A collision during the drag now leads to a drop as well. The callback below has already let
    // go by then, so this second drop has nothing to work on.
    drag->droppedOnDragCollided = true;
    drag->dropDuration = 0;
    // Drops from inside the drag callback, so the object is gone before the collision check of the
    // same frame. The start position is read here while it still holds the place of the take.
    drag->OnDragged = [&](engine::Collider2D*) { drag->DropDraggableTo(nullptr, drag->startPosition(), 0); };
    AInputMain::SetAction(drag);
    world.Step();
    world.PointerDown(Screen({0, 0}));
    world.Step();
    // The collision is still reported after the drop. The drop it asks for then only logs the
    // error checked below, without a second "dropped" line.
    EXPECT_EQ(e.lines, (std::vector<std::string>{"taken Spoon", "dropped none", "collided Pot"}));
    EXPECT_EQ(world.errors(), std::vector<std::string>{"No draggable object."});
    drag->OnDragged = nullptr;  // the action must not keep itself alive through its callback
}

TEST(DragAndDrop, AHeldObjectDestroyedMidDragEndsTheHoldWithoutTouchingIt) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* spoon = MakeBox("Spoon", {0, 0, 0});
    Events e;
    auto drag = MakeDrag(e, std::make_shared<CollidersInfo>(spoon, nullptr));
    AInputMain::SetAction(drag);
    world.Step();
    world.PointerDown(Screen({0, 0}));
    world.Step();
    ASSERT_NE(drag->draggableObject(), nullptr);
    // The spoon is destroyed while the action still holds it. From here on the test must not use
    // the spoon pointer again.
    engine::Destroy(spoon->gameObject());
    world.PointerMove(Screen({1, 0}));
    world.Step(2);
    EXPECT_EQ(drag->draggableObject(), nullptr);
    // The hold has already ended, so the release adds no "dropped" line. No drop was started
    // either, which is why taking is open again at the end.
    world.PointerUp(Screen({1, 0}));
    world.Step();
    EXPECT_EQ(e.lines, std::vector<std::string>{"taken Spoon"});
    EXPECT_EQ(world.errorCount(), 0u);
    EXPECT_TRUE(drag->canTake());
}

TEST(DragAndDrop, TheDelayedUnblockingOutlivesTheActionsOwner) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* spoon = MakeBox("Spoon", {0, 0, 0});
    Events e;
    auto drag = MakeDrag(e, std::make_shared<CollidersInfo>(spoon, nullptr));
    // A weak pointer watches the action's lifetime without prolonging it.
    std::weak_ptr<DragAndDropAction> watch = drag;
    AInputMain::SetAction(drag);
    world.Step();
    world.TapScreen(Screen({0, 0}));
    world.Step();
    drag.reset();  // the scene let go of it while the drop runs
    // The test's own pointer is gone, but the running drop still needs the action in order to lift
    // its block, so something has to keep it alive.
    EXPECT_FALSE(watch.expired());
    // After the 0.5 s drop the last owner must let go. Any other strong reference kept to the
    // action would make the next check fail.
    world.StepSeconds(0.6);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(DragAndDrop, ADropWithNothingHeldOnlyWritesItsLine) {
    engine::TestWorld world(Options());
    Events e;
    auto drag = MakeDrag(e, std::make_shared<NamePartInfo>("x", ""));
    // With nothing held the call returns false and logs one error. It runs no callback and starts
    // no block, so canTake stays true.
    EXPECT_FALSE(drag->DropDraggableTo(nullptr, {1, 1, 0}, 0.5f));
    EXPECT_TRUE(e.lines.empty());
    EXPECT_TRUE(drag->canTake());
    EXPECT_EQ(world.errors(), std::vector<std::string>{"No draggable object."});
}

}  // namespace
