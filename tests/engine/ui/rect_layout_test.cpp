/*
 * Checks the geometry of the UI: rects placed by anchors and pivots, reparenting, canvas scaling,
 * layout groups and copies made by Instantiate. The tests build small hierarchies under a canvas
 * on a 1280 by 720 screen, update the canvases where a layout pass is needed, and compare the
 * results through ScreenRect with pixel values worked out by hand. The y axis points up, so the
 * top of the screen is 720 and offsets down from a top anchor are negative. The canvas is updated
 * before rects are measured because its root takes its size from the screen.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "UITestUtil.h"
#include "engine/platform/Screen.h"
#include "engine/testing/TestWorld.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/LayoutGroup.h"

using namespace engine;

namespace {

// Compares both axes with a tolerance of a thousandth, enough for float rounding in the anchor
// arithmetic; the label names the failing case.
void ExpectNear(Vector2 a, Vector2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

// Screen rect of a RectTransform under an unscaled 1280x720 canvas.
Rect ScreenRect(RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    // Corner 0 is the bottom left and corner 2 the top right, so these two opposite corners
    // describe the whole rect as long as it is not rotated.
    return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

}  // namespace

TEST(RectTransformLayout, AnchorsAndPivotsPlaceTheRect) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Canvas::ForceUpdateCanvases();
    struct Case {
        const char* name;
        // The size is added to the span between the anchors. With equal anchors it is the size
        // itself; with anchors 0 to 1 it is a margin, so -20 on a 1280 wide canvas gives 1260.
        Vector2 amin, amax, pivot, pos, size;
        Rect expect;  // screen pixels
    };
    // In the top-left case, the top edge is 720 - 20 = 700 and the height 50, so the rect starts
    // at y = 650. In the last case, the anchor is at 0.25 * 1280 = 320 and the offset of 4 puts
    // the left edge at 324.
    const Case cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 650, 100, 50}},
        {"bottom-right, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {30, 40}, {1245, 5, 30, 40}},
        {"stretch all with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1260, 680}},
        {"stretch width at top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 70}, {0, 640, 1280, 70}},
        {"stretch height, offset pivot",
         {0.25f, 0},
         {0.25f, 1},
         {0, 0.5f},
         {4, 0},
         {60, 0},
         {324, 0, 60, 720}},
    };
    for (const Case& c : cases) {
        RectTransform* rt =
            uitest::MakeRect(c.name, canvas->transform(), c.amin, c.amax, c.pos, c.size, c.pivot);
        Rect r = ScreenRect(rt);
        EXPECT_NEAR(r.x, c.expect.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.y, c.expect.y, 1e-3f) << c.name;
        EXPECT_NEAR(r.width, c.expect.width, 1e-3f) << c.name;
        EXPECT_NEAR(r.height, c.expect.height, 1e-3f) << c.name;
        // The position read back must be the one set, whatever the anchors and pivot.
        ExpectNear(rt->anchoredPosition(), c.pos, c.name);
    }
}

TEST(RectTransformLayout, ChildrenKeepAnchoredPositionWhenParentResizes) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Canvas::ForceUpdateCanvases();
    RectTransform* panel =
        uitest::MakeRect("Panel", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    RectTransform* corner = uitest::MakeRect("Corner", panel, {1, 1}, {1, 1}, {-10, -10}, {20, 20});
    // The panel grows about its centre, so its top-right corner goes from 740, 410 to 840, 510.
    // The child is anchored there and must move along without a layout pass.
    panel->SetSizeDelta({400, 300});
    ExpectNear(corner->anchoredPosition(), {-10, -10}, "anchored position kept");
    Rect r = ScreenRect(corner);
    // The panel's right edge is at 640 + 200; the child's centre is 10 inside it, and half its
    // width of 20 brings its edge back out to 840.
    EXPECT_NEAR(r.xMax(), 640 + 200 - 10 + 10, 1e-3f);
    EXPECT_NEAR(r.yMax(), 360 + 150 - 10 + 10, 1e-3f);
}

TEST(RectTransformLayout, ReparentKeepsWorldOrAnchoredPosition) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Canvas::ForceUpdateCanvases();
    RectTransform* a =
        uitest::MakeRect("A", canvas->transform(), {0, 0}, {0, 0}, {100, 100}, {50, 50}, {0, 0});
    RectTransform* b =
        uitest::MakeRect("B", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    RectTransform* item = uitest::MakeRect("Item", a, {0, 0}, {0, 0}, {5, 5}, {10, 10}, {0, 0});
    Rect before = ScreenRect(item);

    // Keeps the item where it is on screen, at 105, 105, so its anchored position has to be
    // recalculated for the new parent.
    item->SetParent(b, true);
    Rect kept = ScreenRect(item);
    EXPECT_NEAR(kept.x, before.x, 1e-3f);
    EXPECT_NEAR(kept.y, before.y, 1e-3f);

    // Without keeping the world position the anchored position holds: (5, 5)
    // from the new parent's bottom-left corner.
    item->SetParent(a, false);
    // The move that kept the world position changed the anchored position, and going back without
    // keeping it does not undo that, so it is set again here.
    item->SetAnchoredPosition({5, 5});
    item->SetParent(b, false);
    ExpectNear(item->anchoredPosition(), {5, 5}, "anchored position kept");
    Rect moved = ScreenRect(item);
    // The new parent is 200 by 200 around 640, 360, which puts its bottom-left corner at 540, 260.
    EXPECT_NEAR(moved.x, 540 + 5, 1e-3f);
    EXPECT_NEAR(moved.y, 260 + 5, 1e-3f);
}

TEST(CanvasScalerTest, ScaleFactors) {
    struct Case {
        const char* name;
        Vector2 screen, reference;
        CanvasScaler::ScreenMatchMode mode;
        float match, expect;
    };
    using M = CanvasScaler::ScreenMatchMode;
    // The two ratios of the first cases are 1280 / 640 = 2 and 720 / 480 = 1.5. A match of 0 takes
    // the first, 1 the second, and 0.5 gives sqrt(2 * 1.5) = sqrt(3). A zero reference must give 1
    // instead of a division by zero.
    const Case cases[] = {
        {"match width", {1280, 720}, {640, 480}, M::MatchWidthOrHeight, 0, 2.0f},
        {"match height", {1280, 720}, {640, 480}, M::MatchWidthOrHeight, 1, 1.5f},
        {"half way is the geometric mean",
         {1280, 720},
         {640, 480},
         M::MatchWidthOrHeight,
         0.5f,
         std::sqrt(3.0f)},
        {"expand takes the smaller ratio", {1280, 720}, {700, 700}, M::Expand, 0, 720.0f / 700},
        {"shrink takes the larger ratio", {1280, 720}, {700, 700}, M::Shrink, 0, 1280.0f / 700},
        {"degenerate reference", {1280, 720}, {0, 0}, M::Expand, 0, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasScaler::ScaleForScreen(c.screen, c.reference, c.mode, c.match), c.expect, 1e-4f)
            << c.name;
}

TEST(CanvasScalerTest, RootRectCoversScreenInCanvasUnits) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Both ratios are 2 for this reference, so the scale is exactly 2 and the root measures 640 by
    // 360 canvas units.
    scaler->referenceResolution = {640, 360};
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    Rect r = canvas->rectTransform()->rect();
    EXPECT_FLOAT_EQ(r.width, 640);
    EXPECT_FLOAT_EQ(r.height, 360);
    // A full-width line at the top spans the whole screen in pixels.
    RectTransform* line =
        uitest::MakeRect("Line", canvas->transform(), {0, 1}, {1, 1}, {0, -10}, {0, 30}, {0.5f, 1});
    // World corners are in pixels on this canvas, so ScreenRect holds here too: the 30 unit height
    // becomes 60 pixels and the 10 unit gap at the top becomes 20.
    Rect s = ScreenRect(line);
    EXPECT_NEAR(s.width, 1280, 1e-3f);
    EXPECT_NEAR(s.yMax(), 720 - 20, 1e-3f);
    EXPECT_NEAR(s.height, 60, 1e-3f);
}

TEST(LayoutGroups, HorizontalGroupSplitsWidthAndAligns) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Canvas::ForceUpdateCanvases();
    // The width is 1280 - 280 = 1000, centred, so the row runs from x = 140 to 1140 and is 70 high
    // at the top of the screen.
    RectTransform* row =
        uitest::MakeRect("Row", canvas->transform(), {0, 1}, {1, 1}, {0, 0}, {-280, 70}, {0.5f, 1});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->padding = {5, 5, 5, 5};
    RectTransform* kids[3];
    for (int i = 0; i < 3; ++i)
        kids[i] = uitest::MakeRect("Kid", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    Canvas::ForceUpdateCanvases();
    // 1000 wide: (1000 - 10 padding - 20 spacing) / 3 each.
    float w = (1000 - 10 - 20) / 3.0f;
    for (int i = 0; i < 3; ++i) {
        Rect r = ScreenRect(kids[i]);
        EXPECT_NEAR(r.width, w, 1e-2f);
        // Each child is 970 / 3, about 323.3 wide, and starts one width plus the spacing of 10
        // after the one before. The height is 70 less 5 of padding on both sides.
        EXPECT_NEAR(r.x, 140 + 5 + i * (w + 10), 1e-2f);
        EXPECT_NEAR(r.height, 60, 1e-2f);
    }
    // Without control or expansion the children keep their size and follow the alignment.
    h->childControlWidth = h->childControlHeight = false;
    // Both switches are needed: control off stops the group from resizing the children, and
    // expansion off stops it from spreading them over the spare width.
    h->childForceExpandWidth = h->childForceExpandHeight = false;
    h->childAlignment = TextAnchor::MiddleRight;
    // The earlier pass stretched the children, so they need a size of their own again before the
    // group leaves it alone.
    for (auto* k : kids) k->SetSizeDelta({100, 20});
    Canvas::ForceUpdateCanvases();
    Rect last = ScreenRect(kids[2]);
    // Aligned to the right, the last child ends at the row's right edge less the padding, 1135.
    // Its centre is half the row's height below the top, 685.
    EXPECT_NEAR(last.xMax(), 1140 - 5, 1e-2f);
    EXPECT_NEAR(last.center().y, 720 - 35, 1e-2f);
}

TEST(LayoutGroups, VerticalAndGrid) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Canvas::ForceUpdateCanvases();
    RectTransform* col =
        uitest::MakeRect("Col", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {200, 400}, {0, 0});
    auto* v = col->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->childForceExpandHeight = false;
    // With height control and expansion off, the children keep their heights of 30 and 40 and
    // stack from the top, 4 apart.
    v->childControlHeight = false;
    v->spacing = 4;
    RectTransform* a = uitest::MakeRect("A", col, {}, {}, {}, {50, 30});
    RectTransform* b = uitest::MakeRect("B", col, {}, {}, {}, {50, 40});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(ScreenRect(a).yMax(), 400, 1e-3f);
    EXPECT_NEAR(ScreenRect(b).yMax(), 400 - 30 - 4, 1e-3f);
    EXPECT_NEAR(ScreenRect(b).width, 200, 1e-3f);  // width controlled and expanded

    RectTransform* grid =
        uitest::MakeRect("Grid", canvas->transform(), {0, 0}, {0, 0}, {300, 0}, {230, 300}, {0, 0});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    // Two cells and a gap take 100 + 10 + 100 = 210 of the 230 wide grid; a third would need 320.
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    RectTransform* cells[5];
    for (auto*& c : cells) c = uitest::MakeRect("Cell", grid, {}, {}, {}, {1, 1});
    Canvas::ForceUpdateCanvases();
    // Two columns fit in 230; the fifth cell starts the third row.
    EXPECT_NEAR(ScreenRect(cells[1]).x, 300 + 110, 1e-3f);
    // Index 4 is in row 4 / 2 = 2, column 0, so it is back at the grid's left edge. Its top is two
    // steps of 50 + 5 below 300, which is 190.
    EXPECT_NEAR(ScreenRect(cells[4]).x, 300, 1e-3f);
    EXPECT_NEAR(ScreenRect(cells[4]).yMax(), 300 - 2 * 55, 1e-3f);
    EXPECT_NEAR(ScreenRect(cells[4]).width, 100, 1e-3f);
}

// No rectangles are asserted. What counts is that the layout gets through each input without an
// overflowing conversion or an endless amount of work, for just five cells.
TEST(LayoutGroups, GridWithHostileCellSizesAndSpacingLaysOutWithoutOverflow) {
    // Cell counts came from converting huge or infinite quotients to int.
    struct Case {
        const char* what;
        Vector2 cell;
        Vector2 spacing;
        GridLayoutGroup::Constraint constraint;
        int count;
    };
    // The inputs cover negative sizes, sizes close to zero, where a quotient becomes enormous,
    // infinite spacing, and counts at the limit of int, where adding even one would overflow.
    const Case cases[] = {
        {"cells of -1e10", {-1e10f, -1e10f}, {0, 0}, GridLayoutGroup::Constraint::Flexible, 0},
        {"cells of 1e-300 (zero as float)", {1e-30f, 1e-30f}, {0, 0}, GridLayoutGroup::Constraint::Flexible, 0},
        {"tiny cells and spacing", {1e-30f, 1e-30f}, {1e-38f, 1e-38f}, GridLayoutGroup::Constraint::Flexible, 0},
        {"huge spacing", {100, 50}, {3e38f, 3e38f}, GridLayoutGroup::Constraint::Flexible, 0},
        {"infinite spacing", {100, 50}, {INFINITY, -INFINITY}, GridLayoutGroup::Constraint::Flexible, 0},
        {"column count of INT_MAX", {100, 50}, {10, 5}, GridLayoutGroup::Constraint::FixedColumnCount, INT_MAX},
        {"row count of INT_MAX", {100, 50}, {10, 5}, GridLayoutGroup::Constraint::FixedRowCount, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        Canvas* canvas = uitest::MakeCanvas("Canvas");
        RectTransform* grid =
            uitest::MakeRect("Grid", canvas->transform(), {0, 0}, {0, 0}, {300, 0}, {230, 300}, {0, 0});
        auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
        g->cellSize = c.cell;
        g->spacing = c.spacing;
        g->constraint = c.constraint;
        g->constraintCount = c.count;
        for (int i = 0; i < 5; ++i) uitest::MakeRect("Cell", grid, {}, {}, {}, {1, 1});
        // The start axis decides whether cells fill rows or columns first, so both are run. The
        // rebuilder is called directly on the grid here, and the Step after the loop takes it
        // through an ordinary frame.
        for (auto axis : {GridLayoutGroup::Axis::Horizontal, GridLayoutGroup::Axis::Vertical}) {
            g->startAxis = axis;
            LayoutRebuilder::Run(grid);
        }
        world.Step();
    }
}

TEST(RectTransformLayout, InstantiateCopiesRectsAndWidgetRefs) {
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Canvas::ForceUpdateCanvases();
    RectTransform* tpl =
        uitest::MakeRect("Tile", canvas->transform(), {0, 1}, {0, 1}, {30, -40}, {120, 80}, {0, 1});
    auto* img = tpl->gameObject()->AddComponent<Image>();
    img->SetColor({0.2f, 0.4f, 0.6f, 1});
    RectTransform* child = uitest::MakeRect("Label", tpl, {0, 0}, {1, 1}, {0, 0}, {-10, -10});
    RectTransform* holder =
        uitest::MakeRect("Holder", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});

    // Passing false keeps the anchored values instead of the place on screen, so the copy is laid
    // out afresh against the holder.
    GameObject* copy = Instantiate(tpl->gameObject(), holder, false);
    auto* rt = dynamic_cast<RectTransform*>(copy->transform());
    ASSERT_NE(rt, nullptr);
    ExpectNear(rt->anchoredPosition(), {30, -40}, "anchored position");
    ExpectNear(rt->sizeDelta(), {120, 80}, "size");
    ExpectNear(rt->anchorMin(), {0, 1}, "anchors");
    Rect r = ScreenRect(rt);
    // The holder is 400 by 400 around the centre, so its top-left corner is 440, 560. The copy's
    // anchor is there, and its offset of 30, -40 applies from that point.
    EXPECT_NEAR(r.x, 440 + 30, 1e-3f);
    EXPECT_NEAR(r.yMax(), 560 - 40, 1e-3f);
    auto* copyChild = dynamic_cast<RectTransform*>(rt->Find("Label"));
    ASSERT_NE(copyChild, nullptr);
    // The copied label must stretch with the copied tile, not the original: 120 wide less the
    // margin of 10 gives 110.
    EXPECT_NEAR(copyChild->rect().width, 110, 1e-3f);
    EXPECT_EQ(copy->GetComponent<Image>()->color(), img->color());

    // Keeping the world position: the copy lies over the original.
    GameObject* over = Instantiate(tpl->gameObject(), holder, true);
    // The holder's corner differs from the canvas corner, so the anchored position has to be
    // recalculated for the copy to land on the original.
    Rect o = ScreenRect(dynamic_cast<RectTransform*>(over->transform()));
    Rect t = ScreenRect(tpl);
    EXPECT_NEAR(o.x, t.x, 1e-3f);
    EXPECT_NEAR(o.y, t.y, 1e-3f);
    (void)child;
}

// Copies go through the field visitors; values a visitor sees through a working copy (the anchored
// position, a sorting layer by name) must come from the original, not from a dead stack slot (the
// sanitizers catch the old fault).
TEST(RectTransformLayout, CopiesKeepTheValuesTheVisitorsSeeThroughWorkingCopies) {
    TestWorld world;
    auto* canvas = uitest::MakeCanvas("Canvas");
    auto* go = GameObject::Create("Card");
    auto* rt = EnsureRectTransform(go);
    // Attached without keeping the world position, before the anchors and offsets are set, so that
    // those values are relative to the canvas.
    rt->SetParent(canvas->transform(), false);
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({0, 1});
    rt->SetSizeDelta({120, 60});
    rt->SetAnchoredPosition({30, -40});
    auto* sprite = GameObject::Create("Badge")->AddComponent<SpriteRenderer>();
    sprite->SetSortingLayerName("UI");
    auto* text = GameObject::Create("Title")->AddComponent<TextMesh>();
    text->SetFont(Font::GetBuiltin());
    world.Step();

    auto* copy = Instantiate(go, canvas->transform());
    auto* copyRt = AsRectTransform(copy->transform());
    ASSERT_TRUE(copyRt);
    world.Step();
    // Exact equality, unlike the tolerance used elsewhere: these values are copied, not worked out
    // again from a changed parent.
    EXPECT_EQ(copyRt->anchoredPosition(), (Vector2{30, -40}));
    EXPECT_EQ(copyRt->sizeDelta(), (Vector2{120, 60}));
    // The copies are made without a parent here, since neither the sprite nor the text depends on
    // a canvas.
    EXPECT_EQ(Instantiate(sprite->gameObject())->GetComponent<SpriteRenderer>()->sortingLayerName(), "UI");
    EXPECT_EQ(Instantiate(text->gameObject())->GetComponent<TextMesh>()->font(), Font::GetBuiltin());
}
