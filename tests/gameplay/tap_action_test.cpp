// The gesture core and the tap action: pointer state, the armed list (weak,
// re-armed during a press, expired with its scene), the filters and the tap.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Object.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/TapAction.h"
#include "tests/gameplay/GestureFixture.h"

using namespace AInput;
using namespace gesture_test;

namespace {

// Records which callback ran and for which object. The callbacks it hands out point back at this
// log, so it must live as long as the action can fire.
struct TapLog {
    std::vector<std::string> lines;
    TapAction::ColliderCallback Wrong() {
        return [this](engine::Collider2D* c) { lines.push_back("wrong " + c->gameObject()->name()); };
    }
    TapAction::ColliderCallback Correct() {
        return [this](engine::Collider2D* c) { lines.push_back("correct " + c->gameObject()->name()); };
    }
};

// The filter checks all objects under the point for a correct one before it considers wrong ones.
// Plate lies in front of Cup_Big, yet with the cup correct and the plate wrong only "correct
// Cup_Big" is logged. At most one callback runs for a tap.
TEST(TapAction, FiltersAsATable) {
    // Objects under the point (0, 0) in query order: "Plate" (z -1) before "Cup_Big" (z 0),
    // then "Spoon" (z 1). "Bowl" lies elsewhere.
    struct Case {
        const char* what;
        // A function and not a finished filter, because the colliders it refers to are made anew
        // in the world of each case.
        std::function<std::shared_ptr<BaseInfo>(engine::Collider2D* plate, engine::Collider2D* cup,
                                                engine::Collider2D* spoon, engine::Collider2D* bowl)>
            info;
        // When false, the tap gets an empty correct callback, which silences the wrong callback as
        // well.
        bool withCorrect;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"correct behind a wrong one wins",
         [](auto* plate, auto* cup, auto*, auto*) { return std::make_shared<CollidersInfo>(cup, plate); }, true,
         {"correct Cup_Big"}},
        {"only a wrong one under the point",
         [](auto* plate, auto*, auto*, auto* bowl) { return std::make_shared<CollidersInfo>(bowl, plate); }, true,
         {"wrong Plate"}},
        {"no correct callback: nothing, not even the wrong tap",
         [](auto* plate, auto* cup, auto*, auto*) { return std::make_shared<CollidersInfo>(cup, plate); }, false,
         {}},
        {"missing correct collider: only wrong taps",
         [](auto*, auto*, auto* spoon, auto*) { return std::make_shared<CollidersInfo>(nullptr, spoon); }, true,
         {"wrong Spoon"}},
        {"collider lists",
         [](auto*, auto* cup, auto* spoon, auto* bowl) {
             // Bowl is listed as correct but is not under the point. Spoon is, and it wins over
             // the wrong Cup_Big although the cup comes earlier in the query.
             return std::make_shared<CollidersInfo>(std::vector<engine::Collider2D*>{bowl, spoon},
                                                    std::vector<engine::Collider2D*>{cup});
         },
         true, {"correct Spoon"}},
        {"full names are exact",
         [](auto*, auto*, auto*, auto*) {
             // "Cup" is only part of "Cup_Big" and "spoon" differs from "Spoon" in case, so
             // neither correct name matches and the wrong Plate is reported.
             return std::make_shared<FullNamesInfo>(std::vector<std::string>{"Cup", "spoon"},
                                                    std::vector<std::string>{"Plate"});
         },
         true, {"wrong Plate"}},
        {"name part, same case, anywhere in the name",
         [](auto*, auto*, auto*, auto*) { return std::make_shared<NamePartInfo>("_Bi", "plate"); }, true,
         {"correct Cup_Big"}},
        {"name part of another case matches nothing",
         [](auto*, auto*, auto*, auto*) { return std::make_shared<NamePartInfo>("cup", "SPOON"); }, true, {}},
        {"empty name parts match nothing",
         [](auto*, auto*, auto*, auto*) { return std::make_shared<NamePartInfo>("", ""); }, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::TestWorld world(Options());
        MakeCamera();
        // The z values set the query order and the x offsets still leave the first three boxes
        // over (0, 0). Bowl at x 6 is out of reach of the tap.
        auto* plate = MakeBox("Plate", {0, 0, -1});
        auto* cup = MakeBox("Cup_Big", {0.5f, 0, 0});
        auto* spoon = MakeBox("Spoon", {-0.5f, 0, 1});
        auto* bowl = MakeBox("Bowl", {6, 0, 0});
        TapLog log;
        auto tap = std::make_shared<TapAction>(c.info(plate, cup, spoon, bowl), log.Wrong(),
                                               c.withCorrect ? log.Correct() : TapAction::ColliderCallback{});
        AInputMain::SetAction(tap);
        world.Step();
        world.TapScreen(Screen({0, 0}));
        // The extra frames would show a second line if the same tap were reported again.
        world.Step(3);
        EXPECT_EQ(log.lines, c.expected);
    }
}

// The press has to be handled even though the release arrives with it. After the release the core
// holds no pointer position, and the drag length is back to 0.
TEST(TapAction, PressAndReleaseInOneFrameStillTapsAndLeavesNoPosition) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* cup = MakeBox("Cup", {1, 1, 0});
    TapLog log;
    auto tap = std::make_shared<TapAction>(std::make_shared<CollidersInfo>(cup, nullptr), log.Wrong(), log.Correct());
    AInputMain::SetAction(tap);
    world.Step();
    world.TapScreen(Screen({1, 1}));  // down and up in the same frame
    world.Step();
    EXPECT_EQ(log.lines, std::vector<std::string>{"correct Cup"});
    auto* core = AInputMain::Controller();
    EXPECT_FALSE(core->currMouseWorldPos().has_value());
    EXPECT_FALSE(core->prevMouseScreenPos().has_value());
    EXPECT_EQ(core->dragDeltaLengthWorld(), 0.0f);
}

// The press needs a camera to get a world position. Without one the core drops it whole: neither
// the pressed state nor the screen position, which needs no camera, is kept.
TEST(TapAction, WithoutAMainCameraAPressIsIgnoredEntirely) {
    engine::TestWorld world(Options());
    auto* cup = MakeBox("Cup", {0, 0, 0});
    TapLog log;
    auto tap = std::make_shared<TapAction>(std::make_shared<CollidersInfo>(cup, nullptr), log.Wrong(), log.Correct());
    AInputMain::SetAction(tap);
    world.Step();
    world.PointerDown(Screen({0, 0}));
    world.Step();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(AInputMain::Controller()->mouseDown());
    EXPECT_FALSE(AInputMain::Controller()->currMouseScreenPos().has_value());
}

TEST(TapAction, AHandlerThatReArmsDuringThePressFiresOnceAndTheNextActionWaitsForTheNextPress) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* cup = MakeBox("Cup", {0, 0, 0});
    TapLog log;
    // `second` is made before `first`, whose handler captures it by reference. Both locals keep
    // their actions alive, since the armed list holds only weak references; that is also why
    // clearing the list inside a handler doesn't destroy the action that is running.
    auto second = std::make_shared<TapAction>(std::make_shared<CollidersInfo>(cup, nullptr), nullptr,
                                              [&](engine::Collider2D*) { log.lines.push_back("second"); });
    auto first = std::make_shared<TapAction>(std::make_shared<CollidersInfo>(cup, nullptr), nullptr,
                                             [&](engine::Collider2D*) {
                                                 log.lines.push_back("first");
                                                 AInputMain::ClearActions();
                                                 AInputMain::SetAction(second);
                                             });
    AInputMain::SetAction(first);
    world.Step();
    world.PointerDown(Screen({0, 0}));
    // If the press were seen again in the two later frames, the newly armed `second` would fire
    // here without a new press.
    world.Step(3);  // held: mouseDown only in the first of these frames
    EXPECT_EQ(log.lines, std::vector<std::string>{"first"});
    world.PointerUp(Screen({0, 0}));
    world.Step();
    world.TapScreen(Screen({0, 0}));
    world.Step();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"first", "second"}));
}

// `second` stays alive through its local pointer, so it is skipped because the list was emptied
// during the pass and not because it expired. The pass must cope with its list changing under it.
TEST(TapAction, AnActionThatClearsTheListStopsThePass) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* cup = MakeBox("Cup", {0, 0, 0});
    int secondRuns = 0;
    auto clearer = std::make_shared<TapAction>(std::make_shared<CollidersInfo>(cup, nullptr), nullptr,
                                               [](engine::Collider2D*) { AInputMain::ClearActions(); });
    auto second = std::make_shared<TapAction>(std::make_shared<CollidersInfo>(cup, nullptr), nullptr,
                                              [&](engine::Collider2D*) { ++secondRuns; });
    AInputMain::SetAction(clearer);
    AInputMain::AddAction(second);
    world.Step();
    world.TapScreen(Screen({0, 0}));
    world.Step(2);
    EXPECT_EQ(secondRuns, 0);
    EXPECT_TRUE(AInputMain::Controller()->currentActions().empty());
    EXPECT_EQ(world.errorCount(), 0u);
}

// A scene's controller that owns its armed action, as the scenes do.
class OwningController : public engine::Behaviour {
  public:
    // The only strong reference to the action. When the controller is destroyed with its scene,
    // the weak entry in the armed list expires.
    std::shared_ptr<TapAction> tap;
    // Static, so the count can still be read after the controller is gone.
    static inline int taps = 0;
    void Awake() override {
        tap = std::make_shared<TapAction>(std::make_shared<NamePartInfo>("Cup", ""), nullptr,
                                          [](engine::Collider2D*) { ++taps; });
        AInputMain::SetAction(tap);
    }
};

TEST(TapAction, AnActionOfAnUnloadedSceneIsSkipped) {
    engine::TestWorld world(Options());
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    engine::Camera* cam = MakeCamera();
    // Camera and cup are carried over to the next scene. A tap there would still hit the cup, so
    // an unchanged count can only mean that the action no longer runs.
    engine::DontDestroyOnLoad(cam->gameObject());
    engine::BoxCollider2D* cup = MakeBox("Cup", {0, 0, 0});
    engine::DontDestroyOnLoad(cup->gameObject());
    engine::GameObject::Create("Controller")->AddComponent<OwningController>();
    world.Step();
    world.TapScreen(Screen({0, 0}));
    world.Step();
    ASSERT_EQ(OwningController::taps, 1);

    ASSERT_TRUE(world.LoadScene("RecipeSelection"));  // the controller goes with its scene
    world.Step();
    ASSERT_EQ(AInputMain::Controller()->currentActions().size(), 0u);  // the expired entry is dropped
    world.TapScreen(Screen({0, 0}));
    world.Step(2);
    EXPECT_EQ(OwningController::taps, 1);
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(InputCore, ListOperationsAndTheSharedObject) {
    engine::TestWorld world(Options());
    auto a = std::make_shared<TapAction>(std::make_shared<NamePartInfo>("A", ""));
    auto b = std::make_shared<TapAction>(std::make_shared<NamePartInfo>("B", ""));
    // Removing an action that isn't armed answers false.
    EXPECT_FALSE(AInputMain::RemoveAction(a));  // makes the core on first use
    ASSERT_NE(engine::GameObject::Find("AInputCore"), nullptr);
    AInputMain::AddAction(a);
    AInputMain::AddAction(b);
    // The list accepts the same action twice, giving a, b, a.
    AInputMain::AddAction(a);
    EXPECT_EQ(AInputMain::Controller()->currentActions().size(), 3u);
    // Arming an action also gives it its link to the core.
    EXPECT_EQ(a->inputController.get(), AInputMain::Controller());
    // Only the first match is removed: a, b, a becomes b, a.
    EXPECT_TRUE(AInputMain::RemoveAction(a));
    ASSERT_EQ(AInputMain::Controller()->currentActions().size(), 2u);
    EXPECT_EQ(AInputMain::Controller()->currentActions()[0].lock(), b);
    // Unlike AddAction, this replaces the whole list, leaving b alone.
    AInputMain::SetAction(b);
    EXPECT_EQ(AInputMain::Controller()->currentActions().size(), 1u);

    // A second core placed in a scene removes its own object.
    engine::GameObject* extra = engine::GameObject::Create("Extra");
    extra->AddComponent<AInputMain>();
    // The removal has taken effect after this frame, and the first core is still there.
    world.Step();
    EXPECT_EQ(engine::GameObject::Find("Extra"), nullptr);
    EXPECT_NE(engine::GameObject::Find("AInputCore"), nullptr);
}

// Follows one press along (0, 0), (1, 0), (1, 2). The core keeps the vector from the start of the
// press, the path length summed frame by frame, and the movement of the latest frame.
TEST(InputCore, PointerStateOverAPress) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto* core = AInputMain::Controller();
    world.Step();
    world.PointerDown(Screen({0, 0}));
    world.Step();
    EXPECT_TRUE(core->mouseDown() && core->mouseDrag());
    // In the frame of the press there is no earlier position to measure from, so the movement is
    // zero.
    EXPECT_EQ(core->currentDragDeltaVectorWorld(), (engine::Vector2{0, 0}));
    world.PointerMove(Screen({1, 0}));
    world.Step();
    world.PointerMove(Screen({1, 2}));
    world.Step();
    EXPECT_NEAR(core->currMouseWorldPos()->x, 1.0f, 1e-4f);
    EXPECT_NEAR(core->dragDeltaVectorWorld().y, 2.0f, 1e-4f);
    // The path is 1 + 2 = 3, while the straight line from start to end would be about 2.24.
    EXPECT_NEAR(core->dragDeltaLengthWorld(), 3.0f, 1e-4f);  // path length, not the straight line
    // The fixture's screen has 72 pixels to a world unit, so 3 units are 216 pixels.
    EXPECT_NEAR(core->dragDeltaLengthScreen(), 3.0f * 72, 1e-2f);
    EXPECT_NEAR(core->currentDragDeltaVectorWorld().y, 2.0f, 1e-4f);
    // Released where the pointer already was. This frame has no movement of its own, so the 2.0
    // checked below is left from the frame before.
    world.PointerUp(Screen({1, 2}));
    world.Step();
    EXPECT_TRUE(core->mouseUp());
    EXPECT_FALSE(core->currMouseWorldPos().has_value());
    EXPECT_EQ(core->dragDeltaLengthWorld(), 0.0f);
    EXPECT_NEAR(core->currentDragDeltaVectorWorld().y, 2.0f, 1e-4f);  // keeps its last value
}

}  // namespace
