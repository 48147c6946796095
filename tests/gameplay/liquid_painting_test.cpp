// Liquid drops (spacing, the finish rule, trails, DestroyAll) and alpha
// painting (discs, outlines, strokes, the finish and the degenerate cases).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/visual/LiquidNew.h"
#include "gameplay/visual/PaintingAlpha.h"
#include "tests/gameplay/GestureFixture.h"

using namespace gesture_test;
using KIV::LiquidNew;
using KIV::PaintingAlpha;

namespace {

// Pours drops through a LiquidNew and rubs pictures clear through a PaintingAlpha, checking both
// by direct calls and by simulated pointer input. Pour and Canvas are the fixtures; both need a
// live TestWorld, so each test declares the world first. In Pour a drop flows from a tap or a
// direct call into liquid.instances and, through OnDrop, into drops, while done counts the finish
// callbacks that a test passes to Init. Canvas owns no logic beyond building a painting and
// printing its revealed pixels as text.
struct Pour {
    LiquidNew liquid;
    int done = 0;
    std::vector<engine::Vector2> drops;
    engine::Collider2D* plate;

    Pour() {
        MakeCamera();
        plate = MakeBox("Plate", {0, 0, 0}, {4, 4});
        liquid.dropPrefab = engine::Resources::Load<engine::Prefab>("Game/Prefabs/LiquidDrop");
        liquid.touchCollider = plate;
        // The handler keeps a pointer to this Pour, so the fixture must stay where it was built
        // and not be copied or moved.
        liquid.OnDrop.Subscribe([this](engine::Vector2 p) { drops.push_back(p); });
    }
};

// The two taps land in different places, so it is time and not distance that suppresses the second
// drop. The cases bracket the spacing: 0.1 s is too soon, 0.25 s is enough.
TEST(LiquidNew, TapsCloserThanTheSpacingMakeOneDrop) {
    struct Case {
        int framesApart;
        std::size_t drops;
    };
    for (const Case& c : std::vector<Case>{{6, 1}, {15, 2}}) {  // 0.1 s and 0.25 s
        SCOPED_TRACE(c.framesApart);
        engine::TestWorld world(Options());
        Pour pour;
        pour.liquid.InitUnsafe();
        pour.liquid.SetColor({1, 0, 0, 1}, 12);
        pour.liquid.StartTouch();
        world.Step(2);
        world.TapScreen(Screen({0.5f, 1}));
        world.Step(c.framesApart);
        world.TapScreen(Screen({-1, 0}));
        world.Step();
        ASSERT_EQ(pour.liquid.instances.size(), c.drops);
        engine::GameObject* first = pour.liquid.instances[0].get();
        EXPECT_NEAR(first->transform()->position().x, 0.5f, 1e-3f);
        EXPECT_NEAR(first->transform()->position().y, 1.0f, 1e-3f);
        // The sprite to colour and sort sits on the drop's first child, not on its root.
        auto* r = first->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>();
        EXPECT_EQ(r->color(), (engine::Color{1, 0, 0, 1}));
        EXPECT_EQ(r->sortingOrder(), 12);
    }
}

TEST(LiquidNew, TheFourthDropFinishesAndEveryLaterOneAgain) {
    engine::TestWorld world(Options());
    Pour pour;
    pour.liquid.Init([&] { ++pour.done; });
    pour.liquid.StartTouch();
    world.Step(2);
    for (int i = 0; i < 3; ++i) {
        world.TapScreen(Screen({0, 0}));
        // Fifteen frames are 0.25 s, longer than the spacing, so no tap is swallowed and the count
        // really reaches four.
        world.Step(15);
    }
    EXPECT_EQ(pour.done, 0);
    world.TapScreen(Screen({0, 0}));
    world.Step();
    EXPECT_EQ(pour.done, 1);
    EXPECT_TRUE(AInput::AInputMain::Controller()->currentActions().empty());  // the tap was disarmed
    world.Step(15);
    // Dropping by call still works after the tap has been disarmed, and this fifth drop runs the
    // callback a second time. It must land within 0.15 by 0.1 of the plate's centre at the origin.
    pour.liquid.DropRandom();
    EXPECT_EQ(pour.done, 2);
    engine::Vector2 last = pour.drops.back();
    EXPECT_LE(std::abs(last.x), 0.15f);
    EXPECT_LE(std::abs(last.y), 0.1f);
    EXPECT_EQ(pour.liquid.instances.size(), 5u);
}

// The spacing is measured in scaled time. With the time scale at 0 that clock stands still, so a
// second of stepping does not make room for another drop.
TEST(LiquidNew, WhilePausedOnlyTheFirstSpacedDropHappens) {
    engine::TestWorld world(Options());
    Pour pour;
    pour.liquid.InitUnsafe();
    world.Step(2);
    engine::Time::SetTimeScale(0);
    pour.liquid.DropWithDelay({0, 0});
    world.StepSeconds(1.0);
    pour.liquid.DropWithDelay({0, 0});
    EXPECT_EQ(pour.liquid.instances.size(), 1u);
}

TEST(LiquidNew, DrawAllLaysATrailHalfASecondApartThenFinishes) {
    engine::TestWorld world(Options());
    Pour pour;
    pour.liquid.Init([&] { ++pour.done; });
    pour.liquid.StartTouch();
    engine::GameObject* host = engine::GameObject::Create("Host");
    auto* hostBehaviour = host->AddComponent<PaintingAlpha>();  // any behaviour hosts the task
    // A disabled behaviour can still host a routine, and disabling it keeps the painting code
    // itself out of the test.
    hostBehaviour->SetEnabled(false);
    // The routine runs up to its first wait inside StartRoutine, so one drop exists before any
    // frame. The others follow near 0.5 s and 1.0 s, and the finish comes a further half second
    // after the last, near 1.5 s. Three drops are too few for the fourth-drop rule, so this finish
    // belongs to the trail.
    hostBehaviour->StartRoutine(pour.liquid.DrawAll({{0, 0, 5}, {1, 0, 5}, {2, 0, 5}}));
    EXPECT_EQ(pour.liquid.instances.size(), 1u);
    world.StepSeconds(0.52);
    EXPECT_EQ(pour.liquid.instances.size(), 2u);
    world.StepSeconds(0.5);
    EXPECT_EQ(pour.liquid.instances.size(), 3u);
    EXPECT_EQ(pour.done, 0);
    world.StepSeconds(0.5);
    EXPECT_EQ(pour.done, 1);
    EXPECT_EQ(AInput::AInputMain::Controller()->currentActions().size(), 1u);  // nothing disarmed
    // The points were given with z = 5; drops are laid at z = 0 regardless.
    EXPECT_EQ(pour.liquid.instances[2]->transform()->position().z, 0.0f);
}

TEST(LiquidNew, DestroyAllForgetsTheDestroyedDrops) {
    engine::TestWorld world(Options());
    Pour pour;
    pour.liquid.Init([&] { ++pour.done; });
    world.Step(2);
    // These calls come back to back in one frame, bringing the count to three. If DestroyAll kept
    // that count, the drop after it would be the fourth and would call the finish.
    for (int i = 0; i < 3; ++i) {
        pour.liquid.UnsafeDrawAction({0, 0});
    }
    pour.liquid.DestroyAll();
    EXPECT_TRUE(pour.liquid.instances.empty());
    world.Step(15);
    pour.liquid.TryDrop({0, 0});  // the first drop of a new count: no finish
    EXPECT_EQ(pour.done, 0);
    // Finding the new drop by name also shows that the three old ones have left the scene.
    EXPECT_EQ(engine::GameObject::Find("LiquidDrop(Clone)"), pour.liquid.instances[0].get());
}

// A painting of w x h texture pixels at 100 pixels a unit, centred at the origin.
struct Canvas {
    engine::GameObject* go;
    PaintingAlpha* paint;
    // The collider gets the sprite's size in units, w / 100 by h / 100, so pointer hits and
    // texture pixels cover the same area. The radius is set before the first Step, and the uneven
    // fill colour lets a test recognise the copied picture by its red of 200.
    Canvas(int w, int h, int radius = 30, engine::Vector3 scale = {1, 1, 1}) {
        auto tex = std::make_shared<engine::Texture2D>(w, h);
        tex->Fill({200, 100, 50, 255});
        go = engine::GameObject::Create("Painting");
        go->transform()->SetLocalScale(scale);
        go->AddComponent<engine::SpriteRenderer>()->SetSprite(
            engine::Sprite::Create(tex, engine::Rect{0, 0, float(w), float(h)}));
        go->AddComponent<engine::BoxCollider2D>()->SetSize({w / 100.0f, h / 100.0f});
        paint = go->AddComponent<PaintingAlpha>();
        paint->paintingRadius(radius);
    }
    // Rows top first, '#' revealed.
    std::vector<std::string> Rows(int x0, int y0, int x1, int y1) const {
        std::vector<std::string> out;
        for (int y = y1; y >= y0; --y) {
            std::string row;
            // Texture rows count upwards, hence the loop from y1 down. Only an alpha of exactly
            // 255 prints as '#'; a partly faded pixel would show as '.'.
            for (int x = x0; x <= x1; ++x) row += paint->texture()->GetPixel32(x, y).a == 255 ? '#' : '.';
            out.push_back(row);
        }
        return out;
    }
};

// The count is width times height, 20 * 10 = 200. Alpha drops to 0 while the colour stays, and the
// renderer must show the new texture, or painting would change nothing on screen.
TEST(PaintingAlpha, StartsFadedWithAFreshTextureOfTheSameColours) {
    engine::TestWorld world(Options());
    Canvas c(20, 10);
    world.Step();
    ASSERT_NE(c.paint->texture(), nullptr);
    EXPECT_EQ(c.paint->countPixels(), 200);
    EXPECT_EQ(c.paint->texture()->GetPixel32(3, 3).a, 0);
    EXPECT_EQ(c.paint->texture()->GetPixel32(3, 3).r, 200);
    EXPECT_EQ(c.go->GetComponent<engine::SpriteRenderer>()->sprite()->texture(), c.paint->texture());
}

TEST(PaintingAlpha, DiscsOutlinesAndStrokesAsGoldenTables) {
    struct Case {
        const char* what;
        int radius;
        std::function<void(PaintingAlpha&)> paint;
        std::vector<std::string> rows;  // x 0..15, y 9 down to 0
    };
    // The disc covers offsets from -radius to radius - 1, so at (4, 4) with radius 2 it has x = 2
    // and y = 2 but not x = 6 or y = 6. The outline is symmetric but wider than high: x 1 to 7, y
    // 2 to 6. A forward stroke includes both ends, filling x 9 to 14; a backward one leaves out
    // its last point, 10, so it starts at x 10.
    const std::vector<Case> cases = {
        {"disc of radius 2 at (4, 4)", 2, [](PaintingAlpha& p) { p.DrawPoint({4, 4}, 2); },
         {"................", "................", "................", "................", "...###..........",
          "..####..........", "...###..........", "....#...........", "................", "................"}},
        {"outline of radius 2 at (4, 4)", 2, [](PaintingAlpha& p) { p.DrawPointOutline({4, 4}, 2); },
         {"................", "................", "................", "...###..........", "..#...#.........",
          ".#.....#........", "..#...#.........", "...###..........", "................", "................"}},
        {"a disc at the corner keeps the quarter inside", 3, [](PaintingAlpha& p) { p.DrawPoint({0, 0}, 3); },
         {"................", "................", "................", "................", "................",
          "................", "................", "###.............", "###.............", "###............."}},
        {"stroke from (10, 5) to (13, 5): outlines at 10, 11, 12, 13", 1,
         [](PaintingAlpha& p) { p.FillCompoundPoints({10, 5}, {13, 5}); },
         {"................", "................", "................", ".........######.", ".........######.",
          ".........######.", "................", "................", "................", "................"}},
        {"stroke back from (13, 5) to (10, 5): outlines at 13, 12, 11", 1,
         [](PaintingAlpha& p) { p.FillCompoundPoints({13, 5}, {10, 5}); },
         {"................", "................", "................", "..........#####.", "..........#####.",
          "..........#####.", "................", "................", "................", "................"}},
        {"a stroke from the no-point sentinel paints nothing", 1,
         [](PaintingAlpha& p) { p.FillCompoundPoints({0, 0}, {5, 5}); },
         {"................", "................", "................", "................", "................",
          "................", "................", "................", "................", "................"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new world for each case keeps one case's pixels and objects out of the next.
        engine::TestWorld world(Options());
        Canvas c(16, 10, k.radius);
        world.Step();
        k.paint(*c.paint);
        EXPECT_EQ(c.Rows(0, 0, 15, 9), k.rows);
    }
}

TEST(PaintingAlpha, ATapNeverFinishesTheFirstOutlineStepPastTheThresholdDoes) {
    engine::TestWorld world(Options());
    Canvas c(100, 100);
    world.Step();
    int finished = 0;
    c.paint->OnPaintingFinishedEvent.Subscribe([&] { ++finished; });
    // The disc of radius 30 holds about 3.14 * 900 = 2830 pixels, past the 2000 asked for, yet a
    // tap does not test for the finish. Raising the limit to 0.4 * 10000 = 4000 then leaves the
    // drag something to reach.
    c.paint->alphaPercentForFinish(0.2f);  // 2000 pixels: less than the tap's disc
    c.paint->OnMouseDownHandler({0, 0});
    EXPECT_GT(c.paint->currentCountPixels(), 2000);
    EXPECT_EQ(finished, 0);
    c.paint->alphaPercentForFinish(0.4f);
    c.paint->OnMouseDragHandler({0, 0}, {0.45f, 0});
    EXPECT_EQ(finished, 1);
    EXPECT_GT(c.paint->currentCountPixels(), 4000);
    EXPECT_LT(c.paint->currentCountPixels(), 4000 + 130);  // stopped at the first step past it
    // Finishing switches the collider off, so the painting takes no more pointer input.
    EXPECT_FALSE(c.go->GetComponent<engine::BoxCollider2D>()->enabled());
}

TEST(PaintingAlpha, ThePointerPaintsWhereItRubs) {
    engine::TestWorld world(Options());
    MakeCamera();
    Canvas c(200, 200, 10);  // 2 x 2 world units around the origin
    world.Step();
    world.DragScreen(Screen({-0.5f, 0}), Screen({0.5f, 0}), 4);
    world.Step();
    // Brush x = round((wx + 1) * 100) - 1: from 49 to 149 along y 99.
    EXPECT_EQ(c.paint->texture()->GetPixel32(49, 99).a, 255);
    EXPECT_EQ(c.paint->texture()->GetPixel32(100, 99).a, 255);
    EXPECT_EQ(c.paint->texture()->GetPixel32(149, 99).a, 255);
    // Both misses lie beyond the brush radius of 10: y 130 is 31 above the stroke, and x 170 is 21
    // past its end at 149.
    EXPECT_EQ(c.paint->texture()->GetPixel32(100, 130).a, 0);
    EXPECT_EQ(c.paint->texture()->GetPixel32(170, 99).a, 0);
}

// A zero x scale flattens the painting to no width, so a world position has no texture column to
// map to. The handlers must then do nothing and log nothing.
TEST(PaintingAlpha, AtScaleZeroNothingIsPainted) {
    engine::TestWorld world(Options());
    Canvas c(50, 50, 10, {0, 1, 1});
    world.Step();
    c.paint->OnMouseDownHandler({0, 0});
    c.paint->OnMouseDragHandler({0, 0}, {0.1f, 0.1f});
    EXPECT_EQ(c.paint->currentCountPixels(), 0);
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(PaintingAlpha, FillAllRevealsWithoutCounting) {
    engine::TestWorld world(Options());
    Canvas c(8, 8, 2);
    world.Step();
    c.paint->FillAllTexture();
    // Equal y bounds make Rows return a single line, here the bottom row. The painted count stays
    // 0, so a full reveal does not count as progress by rubbing.
    EXPECT_EQ(c.Rows(0, 0, 7, 0), std::vector<std::string>{"########"});
    EXPECT_EQ(c.paint->currentCountPixels(), 0);
}

}  // namespace
