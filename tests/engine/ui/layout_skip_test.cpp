// A canvas whose layout inputs did not change is not laid out again; every
// kind of change lays it out again, to the rectangles a full layout gives.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UITestUtil.h"
#include "engine/object/Object.h"
#include "engine/platform/Screen.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::MakeRect;

namespace {

// A column of rows (an image, a horizontal group, a label each; one row sized
// by a layout element), a panel fitted to its label, and a grid of cells.
struct Panels {
    // Must stay the first member: the canvas initialiser after it and the constructor body create
    // their objects once the world exists.
    TestWorld world;
    Canvas* canvas = uitest::MakeCanvas("Canvas");
    RectTransform *column = nullptr, *fitted = nullptr, *gridPanel = nullptr;
    VerticalLayoutGroup* vertical = nullptr;
    GridLayoutGroup* grid = nullptr;
    LayoutElement* element = nullptr;
    ContentSizeFitter* fitter = nullptr;
    Text* fittedLabel = nullptr;
    std::vector<RectTransform*> rows;

    // Adds one row at the end of the column. The number only goes into the label text. The size
    // given here is a starting value, since the column's group places the rows.
    RectTransform* Row(int i) {
        auto* row = MakeRect("Row", column, {0, 1}, {0, 1}, {0, 0}, {100, 30});
        row->gameObject()->AddComponent<Image>();
        auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
        h->padding.left = h->padding.right = 4;
        h->childForceExpandHeight = false;  // rows take their label's height: the column has room left
        auto* label = MakeRect("Label", row, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto* t = label->gameObject()->AddComponent<Text>();
        t->SetText("Row " + std::to_string(i));
        t->fontSize = 14;
        return row;
    }
    Panels() {
        column = MakeRect("Column", canvas->transform(), {0, 0}, {0.3f, 1}, {0, 0}, {-10, -10});
        vertical = column->gameObject()->AddComponent<VerticalLayoutGroup>();
        vertical->spacing = 4;
        vertical->childForceExpandHeight = false;
        for (int i = 0; i < 5; ++i) rows.push_back(Row(i));
        // Only the third row has a layout element, asking for a height of 50. The cases that
        // disable, resize or ignore it need it to differ from what its label alone would give.
        element = rows[2]->gameObject()->AddComponent<LayoutElement>();
        element->preferredHeightValue = 50;

        // The 10 by 10 size is a placeholder that the fitter replaces with the label's preferred
        // size. That is how a change of text or font size becomes visible in the rectangles.
        fitted = MakeRect("Fitted", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
        fitter = fitted->gameObject()->AddComponent<ContentSizeFitter>();
        fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
        fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        fittedLabel = fitted->gameObject()->AddComponent<Text>();
        fittedLabel->SetText("Pancakes");
        fittedLabel->fontSize = 20;

        gridPanel = MakeRect("Grid", canvas->transform(), {0.6f, 0}, {1, 0.5f}, {0, 0}, {0, 0});
        grid = gridPanel->gameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {40, 40};
        grid->spacing = {2, 2};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 4;
        // Seven cells in four columns make rows of 4 and 3. With two columns, as one case sets,
        // they make four rows, so the positions must change.
        for (int i = 0; i < 7; ++i) MakeRect("Cell", gridPanel, {0, 1}, {0, 1}, {0, 0}, {10, 10});
    }
    // Every rectangle under the canvas, in hierarchy order.
    std::vector<float> Rects() const {
        std::vector<float> out;
        // A std::function because the lambda calls itself for the children, and it captures itself
        // by reference to do so.
        std::function<void(Transform*)> walk = [&](Transform* t) {
            if (auto* rt = AsRectTransform(t)) {
                Rect r = rt->rect();
                Vector3 p = rt->localPosition();
                // Six numbers for each rectangle: its own rect and its local position. Comparing
                // two results thus catches a move as well as a resize, and a child added or
                // removed changes the length.
                out.insert(out.end(), {r.x, r.y, r.width, r.height, p.x, p.y});
            }
            for (Transform* c : t->children()) walk(c);
        };
        walk(canvas->transform());
        return out;
    }
};

// Runs several passes in a row, because one pass can change sizes that the next has to react to
// before the layout settles.
void Passes(int n) {
    for (int i = 0; i < n; ++i) Canvas::ForceUpdateCanvases();
}

}  // namespace

TEST(LayoutSkip, EveryKindOfChangeLaysOutAgainAsAFullLayoutDoes) {
    struct Case {
        const char* what;
        std::function<void(Panels&)> change;
        bool shows = true;  // false: the layout puts it back
    };
    // Each case runs on Panels of its own, so the changes do not add up and the order of the
    // entries does not matter to the rectangles compared.
    const std::vector<Case> cases = {
        {"a text", [](Panels& s) { s.fittedLabel->SetText("Chocolate pancakes"); }},
        {"a font size", [](Panels& s) { s.fittedLabel->fontSize = 32; }},
        {"a rect's size", [](Panels& s) { s.column->SetSizeDelta({-60, -10}); }},
        {"a rect's anchors", [](Panels& s) { s.column->SetAnchors({0, 0}, {0.5f, 1}); }},
        {"a rect's pivot", [](Panels& s) { s.fitted->SetPivot({0, 0}); }},
        {"a rect moved by hand", [](Panels& s) { s.rows[1]->SetLocalPosition({300, 300, 0}); }, false},
        {"an object inactive", [](Panels& s) { s.rows[0]->gameObject()->SetActive(false); }},
        {"a layout element disabled", [](Panels& s) { s.element->SetEnabled(false); }},
        {"a layout element's size", [](Panels& s) { s.element->preferredHeightValue = 90; }},
        {"a layout element ignored", [](Panels& s) { s.element->ignoreLayout = true; }},
        {"a group's spacing", [](Panels& s) { s.vertical->spacing = 12; }},
        {"a group's padding", [](Panels& s) { s.vertical->padding.top = 20; }},
        {"a group's alignment", [](Panels& s) { s.vertical->childAlignment = TextAnchor::LowerRight; }},
        {"a group's expansion", [](Panels& s) { s.vertical->childForceExpandHeight = true; }},
        {"a grid's cells", [](Panels& s) { s.grid->cellSize = {30, 60}; }},
        {"a grid's columns", [](Panels& s) { s.grid->constraintCount = 2; }},
        {"a fitter's mode", [](Panels& s) { s.fitter->horizontalFit = ContentSizeFitter::FitMode::MinSize; }},
        {"the child order", [](Panels& s) { s.rows[4]->SetSiblingIndex(0); }},
        {"a child added", [](Panels& s) { s.rows.push_back(s.Row(9)); }},
        {"a child destroyed", [](Panels& s) {
             // Destruction takes effect at the end of the frame, so a Step is needed before the
             // passes that are measured. The pointer in rows[0] must not be used after it.
             Destroy(s.rows[0]->gameObject());
             s.world.Step();
         }},
        {"a child moved to another group", [](Panels& s) { s.rows[3]->SetParent(s.gridPanel, false); }},
        {"a component added", [](Panels& s) {
             s.rows[1]->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 70;
         }},
        {"the screen size", [](Panels&) { engine::Screen::SetSize(800, 600); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Panels s;
        // Settles the new panels first, so that the run counter read next no longer moves by
        // itself.
        Passes(3);
        // The baseline for both checks: the counter must stay here while nothing changes and must
        // exceed it after the change.
        int settled = s.canvas->layoutRuns();
        Passes(2);
        EXPECT_EQ(s.canvas->layoutRuns(), settled) << "nothing changed: not laid out again";
        std::vector<float> before = s.Rects();

        k.change(s);
        Passes(2);
        EXPECT_GT(s.canvas->layoutRuns(), settled);
        // Taken with skipping enabled. It is compared below with a layout that was not allowed to
        // skip anything.
        std::vector<float> skipped = s.Rects();
        // The switch is static and so shared by all canvases. It has to be on again before the
        // next case, whose first check expects idle passes not to lay out.
        Canvas::SetLayoutSkipEnabled(false);
        Passes(2);
        Canvas::SetLayoutSkipEnabled(true);
        std::vector<float> full = s.Rects();
        if (k.shows)
            EXPECT_NE(before, full) << "the change shows";
        else
            EXPECT_EQ(before, full) << "put back";
        // Compared exactly, without a tolerance: skipping may save work but must not alter a
        // single coordinate.
        EXPECT_EQ(skipped, full);
        EXPECT_EQ(s.world.errorCount(), 0u);
    }
}

// The reference comes from a pass with skipping off. After that the row is pushed away before each
// pass, and a single pass must bring it back every time.
TEST(LayoutSkip, ARectMovedBeforeEveryPassIsLaidOutEveryPass) {
    Panels s;
    Passes(3);
    Canvas::SetLayoutSkipEnabled(false);
    Passes(1);
    std::vector<float> full = s.Rects();
    Canvas::SetLayoutSkipEnabled(true);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        s.rows[1]->SetLocalPosition({300, 300, 0});  // a script fighting the group
        // One pass per round on purpose. If it were skipped, the row would still be at 300, 300
        // and the comparison would fail.
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(s.Rects(), full);
    }
}
