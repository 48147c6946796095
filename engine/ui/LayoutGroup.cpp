/*
 * Measures and places UI children in rows, columns and grids, and fits objects to their content.
 * LayoutRebuilder::Run gathers active objects with enabled controllers and handles the horizontal
 * axis completely before the vertical one, so heights may depend on final widths. On each axis,
 * sizes are calculated from the deepest objects upwards and then applied from the root downwards.
 * Groups query their children through LayoutUtility, store totals with SetLayoutInputForAxis, and
 * read those totals back when placing, so calculation must come before placement. AppendInputs
 * walks the same tree to record the state that layout depends on.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RectOffset::VisitFields(FieldVisitor& v) {
    v.Field("left", left);
    v.Field("right", right);
    v.Field("top", top);
    v.Field("bottom", bottom);
}

// --- LayoutUtility

namespace LayoutUtility {
namespace {
// The values double as indexes into the want and best arrays of Select.
enum Kind { kMin = 0, kPreferred = 1, kFlexible = 2 };

// One walk over the object's layout elements; for each asked kind the value of
// the highest priority wins, the largest among equal priorities.
void Select(RectTransform* rect, int axis, bool want[3], float best[3]) {
    if (!rect) return;
    GameObject* go = rect->gameObject();
    int bestPriority[3] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                           std::numeric_limits<int>::min()};
    const Component* tr = go->transform();  // never a layout element: skip its type lookup
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (c == tr) continue;
        std::uint32_t bits = 0;
        ILayoutElement* e = AsLayoutElement(c, &bits);
        if (!e || !c->enabledSelf()) continue;
        // An element marked ignoreLayout gives no sizes of its own, but other elements on the same
        // object are still read.
        if (bits & kKindLayoutElementComponent && static_cast<LayoutElement*>(c)->ignoreLayout) continue;
        int p = e->layoutPriority();
        for (int k = 0; k < 3; ++k) {
            if (!want[k]) continue;
            float v = k == kMin         ? (axis == 0 ? e->minWidth() : e->minHeight())
                      : k == kPreferred ? (axis == 0 ? e->preferredWidth() : e->preferredHeight())
                                        : (axis == 0 ? e->flexibleWidth() : e->flexibleHeight());
            // A negative value means "not set" and leaves the slot to other components, even ones
            // of lower priority. Zero is a real value and can win.
            if (v < 0) continue;
            // With preferred widths of 80 at priority 0 and 50 at priority 1, the result is 50. At
            // equal priorities it is 80. Each kind keeps its own best priority, so minimum and
            // preferred may come from different components.
            if (p > bestPriority[k]) {
                best[k] = v;
                bestPriority[k] = p;
            } else if (p == bestPriority[k] && v > best[k]) {
                best[k] = v;
            }
        }
    }
}

float Get(RectTransform* rect, int axis, Kind kind) {
    bool want[3] = {kind == kMin, kind == kPreferred, kind == kFlexible};
    float best[3] = {0, 0, 0};
    Select(rect, axis, want, best);
    // Stays 0 when no enabled element supplies a value.
    return best[kind];
}
}  // namespace

float GetMinSize(RectTransform* rect, int axis) { return Get(rect, axis, kMin); }
float GetPreferredSize(RectTransform* rect, int axis) {
    bool want[3] = {true, true, false};
    float best[3] = {0, 0, 0};
    Select(rect, axis, want, best);
    // A preferred size below the minimum is raised to it, as in GetSizes, so callers can rely on
    // preferred >= min.
    return std::max(best[kMin], best[kPreferred]);
}
float GetFlexibleSize(RectTransform* rect, int axis) { return Get(rect, axis, kFlexible); }
void GetSizes(RectTransform* rect, int axis, float& min, float& preferred, float& flexible) {
    bool want[3] = {true, true, true};
    float best[3] = {0, 0, 0};
    // One walk over the components serves all three kinds, where separate getters would repeat it.
    Select(rect, axis, want, best);
    min = best[kMin];
    preferred = std::max(best[kMin], best[kPreferred]);
    flexible = best[kFlexible];
}
}  // namespace LayoutUtility

// --- LayoutGroup

void LayoutGroup::Awake() { EnsureRectTransform(gameObject()); }
// Enabling and disabling must stay paired, since these calls keep the count that lets Run return
// early.
void LayoutGroup::OnEnable() { LayoutControllerEnabled(true); }
void LayoutGroup::OnDisable() { LayoutControllerEnabled(false); }
void ContentSizeFitter::OnEnable() { LayoutControllerEnabled(true); }
void ContentSizeFitter::OnDisable() { LayoutControllerEnabled(false); }

RectTransform* LayoutGroup::rectTransform() const { return AsRectTransform(transform()); }

const std::vector<RectTransform*>& LayoutGroup::rectChildren() const {
    // The same buffer is cleared and refilled on each call, so a returned reference shows the
    // latest result. Don't call this again while looping over an earlier result.
    std::vector<RectTransform*>& out = rectChildren_;
    out.clear();
    for (Transform* t : transform()->children()) {
        auto* rt = AsRectTransform(t);
        if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
        bool ignore = false;
        GameObject* go = rt->gameObject();
        for (std::size_t i = 0, n = go->componentCount(); i < n; ++i) {
            Component* c = go->GetComponentAt(i);
            if (c == rt) continue;
            // Only an enabled LayoutElement can take its object out of the group. Disabling the
            // component brings the child back.
            if ((ComponentKind(c) & kKindLayoutElementComponent) && c->enabledSelf() &&
                static_cast<LayoutElement*>(c)->ignoreLayout)
                ignore = true;
        }
        if (!ignore) out.push_back(rt);
    }
    return out;
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // The alignment value counts row by row through a 3 by 3 table: the remainder is the column,
    // the quotient the row. Value 5 gives column 2 and row 1, so 1.0 horizontally and 0.5
    // vertically.
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Returns the distance from the left or top edge to the content. With width 200, padding 10 on
// both sides and content of 100, the surplus is 80, so centring gives 10 + 40 = 50. If the content
// is too large the surplus is negative, and any alignment above 0 moves the start back by that
// share.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = rectTransform()->rect().size()[axis];
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    Vector2 amin = child->anchorMin(), amax = child->anchorMax();
    // Both anchors go to the left edge or the top edge. With the anchors together on this axis,
    // sizeDelta is the size itself, and positions count from that edge.
    amin[axis] = amax[axis] = axis == 0 ? 0.f : 1.f;
    if (amin != child->anchorMin() || amax != child->anchorMax()) child->SetAnchors(amin, amax);
    Vector2 sd = child->sizeDelta();
    sd[axis] = size;
    child->SetSizeDelta(sd);
    Vector2 ap = child->anchoredPosition();
    // The anchored position refers to the pivot, and y grows upwards while pos counts down from
    // the top. For pos 10, size 40 and pivot 0.5 this gives 10 + 20 = 30 horizontally and -10 - 20
    // = -30 vertically.
    ap[axis] = axis == 0 ? pos + size * child->pivot()[axis] : -pos - size * (1 - child->pivot()[axis]);
    child->SetAnchoredPosition(ap);
}

// Moves the child but keeps its own size, for groups that don't control the size on this axis.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    if (!child) return;
    Vector2 amin = child->anchorMin(), amax = child->anchorMax();
    amin[axis] = amax[axis] = axis == 0 ? 0.f : 1.f;
    if (amin != child->anchorMin() || amax != child->anchorMax()) child->SetAnchors(amin, amax);
    float size = child->sizeDelta()[axis];
    Vector2 ap = child->anchoredPosition();
    ap[axis] = axis == 0 ? pos + size * child->pivot()[axis] : -pos - size * (1 - child->pivot()[axis]);
    child->SetAnchoredPosition(ap);
}

void LayoutGroup::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("padding", padding);
    v.Field("childAlignment", childAlignment);
}

// --- Horizontal / vertical

void HorizontalOrVerticalLayoutGroup::VisitFields(FieldVisitor& v) {
    LayoutGroup::VisitFields(v);
    v.Field("spacing", spacing);
    v.Field("childForceExpandWidth", childForceExpandWidth);
    v.Field("childForceExpandHeight", childForceExpandHeight);
    v.Field("childControlWidth", childControlWidth);
    v.Field("childControlHeight", childControlHeight);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    if (!controlSize) {
        // An uncontrolled child counts with its current size as both minimum and preferred, so the
        // group neither shrinks nor stretches its slot unless expansion is forced.
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
    }
    // Forced expansion gives a weight of at least 1. It applies to uncontrolled children too:
    // their slot grows while the child keeps its size.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis crosses the stacking direction: widths in a vertical group, heights in a
    // horizontal one. There the children share the space, so the largest counts. Along the
    // stacking direction their sizes add up.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    for (RectTransform* child : children) {
        float mn, pr, fl;
        GetChildSizes(child, axis, controlSize, forceExpand, mn, pr, fl);
        if (alongOtherAxis) {
            totalMin = std::max(mn + combinedPadding, totalMin);
            totalPreferred = std::max(pr + combinedPadding, totalPreferred);
            totalFlexible = std::max(fl, totalFlexible);
        } else {
            totalMin += mn + spacing;
            totalPreferred += pr + spacing;
            totalFlexible += fl;
        }
    }
    if (!alongOtherAxis && !children.empty()) {
        // The loop added a spacing for each child, but n children have only n - 1 gaps. Three
        // children of 50 with spacing 10 and padding 20 give 20 + 180 - 10 = 190.
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Reads the totals that CalcAlongAxis stored for the same axis, so that must have run first with
// the current children.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = rectTransform()->rect().size()[axis];
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignmentOnAxis = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const auto& children = rectChildren();
    if (alongOtherAxis) {
        float innerSize = size - pad;
        for (RectTransform* child : children) {
            float mn, pr, fl;
            GetChildSizes(child, axis, controlSize, forceExpand, mn, pr, fl);
            // The slot takes the inner size but not less than the minimum, and stops at the
            // preferred size unless the child is flexible. With inner size 180, minimum 30 and
            // preferred 100, a rigid child gets 100 and a flexible one 180.
            float required = math::Clamp(innerSize, mn, fl > 0 ? size : pr);
            float startOffset = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, startOffset, required);
            } else {
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignmentOnAxis;
                SetChildAlongAxis(child, axis, startOffset + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float itemFlexibleMultiplier = 0;
    float surplus = size - totalPreferred_[axis];
    if (surplus > 0) {
        // Without flexible children, the surplus shifts the whole block by the alignment. The
        // padding is subtracted first because GetStartOffset adds it again. Otherwise the surplus
        // is shared by weight: size 300, preferred total 200 and weights 1 and 3 give 25 per unit,
        // so the children grow by 25 and 75.
        if (totalFlexible_[axis] == 0)
            pos = GetStartOffset(axis, totalPreferred_[axis] - pad);
        else if (totalFlexible_[axis] > 0)
            itemFlexibleMultiplier = surplus / totalFlexible_[axis];
    }
    float minMaxLerp = 0;
    // Finds how far the group lies between its minimum and preferred totals: size 150 between 100
    // and 200 gives 0.5, so each child sits halfway between its own two sizes. Equal totals skip
    // the division by zero, and the factor stays 0.
    if (totalMin_[axis] != totalPreferred_[axis])
        minMaxLerp = math::Clamp01((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]));
    for (RectTransform* child : children) {
        float mn, pr, fl;
        GetChildSizes(child, axis, controlSize, forceExpand, mn, pr, fl);
        float childSize = mn + (pr - mn) * minMaxLerp;
        childSize += fl * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            // The child is aligned inside its slot without being resized. The next position still
            // advances by the slot, not by the child's size.
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignmentOnAxis;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + spacing;
    }
}

// --- Grid

void GridLayoutGroup::VisitFields(FieldVisitor& v) {
    LayoutGroup::VisitFields(v);
    v.Field("startCorner", startCorner);
    v.Field("startAxis", startAxis);
    v.Field("cellSize", cellSize);
    v.Field("spacing", spacing);
    v.Field("constraint", constraint);
    v.Field("constraintCount", constraintCount);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    int n = static_cast<int>(rectChildren().size());
    int minColumns = 0, preferredColumns = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount;
    } else if (constraint == Constraint::FixedRowCount) {
        // Seven children in 3 rows need ceil(7 / 3) = 3 columns. The lower bound of 1 keeps a zero
        // count from dividing by zero.
        minColumns = preferredColumns =
            static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount))));
    } else {
        minColumns = 1;
        // With no constraint the grid prefers a roughly square shape: 10 children ask for 4
        // columns. The minimum stays at a single column.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    float pad = static_cast<float>(padding.horizontal());
    // Each column is counted with a spacing, so the one after the last is taken off. The flexible
    // size of -1 means "not set", and Select skips it.
    SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * minColumns - spacing.x,
                          pad + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

namespace {
// Cells of `step` that fit in `length`, from 1 to max(1, limit). A step that is zero,
// negative or not finite, or a quotient beyond int, fits them all.
int CellsThatFit(float length, float step, int limit) {
    limit = std::max(1, limit);
    if (!(step > 0)) return limit;
    // Callers add one spacing to the length, because n cells have n - 1 gaps. Cells of 100 with
    // spacing 10 in a width of 320 give 330 / 110 = 3. The small tolerance keeps an exact fit from
    // losing a cell to rounding.
    double q = std::floor((static_cast<double>(length) + 0.001) / static_cast<double>(step));
    // The limit is checked on the double before the cast, since converting a value outside the
    // range of int is undefined.
    if (!(q < static_cast<double>(limit))) return limit;  // also NaN
    return q < 1 ? 1 : static_cast<int>(q);
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(rectChildren().size());
    int minRows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        // The small subtraction stops a quotient that rounding left just above a whole number from
        // adding a row. Seven children in 3 columns still give ceil(2.332) = 3.
        minRows = static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = constraintCount;
    } else {
        // The row count depends on the width already applied, so the horizontal placement of this
        // group and its parents must be done before this runs.
        float width = rectTransform()->rect().width;
        int cellCountX = CellsThatFit(width - padding.horizontal() + spacing.x, cellSize.x + spacing.x, n);
        minRows = static_cast<int>(std::ceil(n / static_cast<float>(cellCountX)));
    }
    float minSpace = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    int n = static_cast<int>(children.size());
    // The horizontal pass only sets anchors and sizes. A cell's column can depend on the height as
    // well, so both coordinates are set in the vertical pass, when both dimensions are known.
    if (axis == 0) {
        for (RectTransform* c : children) {
            c->SetAnchors({0, 1}, {0, 1});
            c->SetSizeDelta(cellSize);
        }
        return;
    }
    Rect r = rectTransform()->rect();
    float width = r.width, height = r.height;
    int cellCountX = 1, cellCountY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = std::max(1, constraintCount);
        // Integer division rounded up: 7 children in 3 columns give 2 full rows and one more.
        if (n > cellCountX) cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = std::max(1, constraintCount);
        if (n > cellCountY) cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
    } else {
        cellCountX = CellsThatFit(width - padding.horizontal() + spacing.x, cellSize.x + spacing.x, n);
        cellCountY = CellsThatFit(height - padding.vertical() + spacing.y, cellSize.y + spacing.y, n);
    }
    // More cells along an axis than children changes nothing, and keeps the sums below from overflowing.
    cellCountX = std::min(cellCountX, std::max(1, n));
    cellCountY = std::min(cellCountY, std::max(1, n));
    // The remainder selects the right side and the quotient the bottom, so corner value 3 flips
    // both directions.
    int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        actualX = std::clamp(cellCountX, 1, std::max(1, n));
        // Reduces the grid to the cells really used, so that alignment applies to the occupied
        // block. With 5 children, 3 columns and room for 4 rows, only (5 + 2) / 3 = 2 rows count.
        actualY = std::clamp(cellCountY, 1, std::max(1, (n + cellsPerMainAxis - 1) / cellsPerMainAxis));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, std::max(1, n));
        actualX = std::clamp(cellCountX, 1, std::max(1, (n + cellsPerMainAxis - 1) / cellsPerMainAxis));
    }
    // Leaves the padding out, because GetStartOffset adds it.
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                     actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == Axis::Horizontal) {
            // The index runs along the start axis and wraps after cellsPerMainAxis cells. With 3
            // per row, child 4 lands in column 1 of row 1.
            px = i % cellsPerMainAxis, py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis, py = i % cellsPerMainAxis;
        }
        // Mirrors within the used columns, not those that would fit: with 3 used, column 0 becomes
        // 2. An incomplete last row therefore starts at the right edge of the block.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(children[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(children[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// --- LayoutElement, ContentSizeFitter

void LayoutElement::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("ignoreLayout", ignoreLayout);
    v.Field("minWidth", minWidthValue);
    v.Field("minHeight", minHeightValue);
    v.Field("preferredWidth", preferredWidthValue);
    v.Field("preferredHeight", preferredHeightValue);
    v.Field("flexibleWidth", flexibleWidthValue);
    v.Field("flexibleHeight", flexibleHeightValue);
    v.Field("layoutPriority", priority);
}

void ContentSizeFitter::Fit(int axis, FitMode mode) {
    // An unconstrained axis keeps its size, so something else may control it.
    if (mode == FitMode::Unconstrained) return;
    auto* rt = AsRectTransform(transform());
    if (!rt) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                          : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                  size);
}
void ContentSizeFitter::SetLayoutHorizontal() { Fit(0, horizontalFit); }
void ContentSizeFitter::SetLayoutVertical() { Fit(1, verticalFit); }

void ContentSizeFitter::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("horizontalFit", horizontalFit);
    v.Field("verticalFit", verticalFit);
}

// --- Rebuilder

namespace {
// Number of enabled groups and fitters. At zero, Run returns without walking the tree.
int gEnabledControllers = 0;
}  // namespace

void LayoutControllerEnabled(bool enabled) { gEnabledControllers += enabled ? 1 : -1; }

namespace {
// Objects with layout controllers, depth first; their elements and controllers
// sit in shared lists (one allocation per list and pass, not per object).
struct LayoutNodes {
    // Half-open index ranges into the shared lists: element0 up to but not including element1, and
    // likewise for controllers. Indexes stay valid when the vectors reallocate during collection.
    struct Node {
        std::uint32_t element0, element1, controller0, controller1;
    };
    std::vector<Node> nodes;
    std::vector<ILayoutElement*> elements;
    std::vector<ILayoutController*> controllers;
    // Must grow together with controllers, since Run uses one index for both.
    std::vector<char> fitter;  // per controller: a ContentSizeFitter
};

void Collect(Transform* t, LayoutNodes& out) {
    GameObject* go = t->gameObject();
    // Inactive objects end the descent, so nothing below them is laid out.
    if (!go->activeInHierarchy()) return;
    auto e0 = static_cast<std::uint32_t>(out.elements.size());
    auto c0 = static_cast<std::uint32_t>(out.controllers.size());
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (c == t) continue;
        std::uint32_t kind = ComponentKind(c);
        if (!(kind & kKindLayoutController) || !c->enabledSelf()) continue;
        // Only controllers get this far. One that is not also an element adds nothing here, so the
        // element range may be shorter than the controller range, or empty.
        if (kind & kKindLayoutElement) out.elements.push_back(AsLayoutElement(c));
        out.controllers.push_back(AsLayoutController(c));
        out.fitter.push_back((kind & kKindContentSizeFitter) != 0);
    }
    auto c1 = static_cast<std::uint32_t>(out.controllers.size());
    // Added before descending into the children, which puts parents ahead of their descendants.
    // Run depends on that order in both directions.
    if (c1 != c0) out.nodes.push_back({e0, static_cast<std::uint32_t>(out.elements.size()), c0, c1});
    // Elements of plain children matter only through the groups above them.
    for (Transform* c : t->children()) Collect(c, out);
}
}  // namespace

bool LayoutRebuilder::anyControllers() { return gEnabledControllers != 0; }

namespace {
bool AppendInputsOf(Transform* t, FrameState& s) {
    GameObject* go = t->gameObject();
    s.Add(static_cast<const void*>(t));
    if (!go->activeInHierarchy()) {
        // An inactive subtree is recorded by its identity and this flag alone, so changes below it
        // leave the recorded state as it was.
        s.Add(false);
        return false;
    }
    s.Add(true);
    if (auto* rt = AsRectTransform(t)) {
        s.Add(rt->anchorMin()), s.Add(rt->anchorMax()), s.Add(rt->pivot()), s.Add(rt->sizeDelta());
        s.Add(rt->localPosition());
    }
    bool controllers = false;
    for (std::size_t i = 0, n = go->componentCount(); i < n; ++i) {
        Component* c = go->GetComponentAt(i);
        if (c == t) continue;
        std::uint32_t kind = 0;
        ILayoutElement* e = AsLayoutElement(c, &kind);
        if (!(kind & (kKindLayoutElement | kKindLayoutController))) continue;
        bool on = c->enabledSelf();
        // Identity and enabled flag go in even for disabled components, so that toggling or
        // replacing one alters the state.
        s.Add(static_cast<const void*>(c)), s.Add(on);
        if (!on) continue;
        // A component that is both controller and element is recorded once, as a controller.
        if (kind & kKindLayoutController) {
            AsLayoutController(c)->AppendLayoutState(s);
            controllers = true;
        } else {
            e->AppendLayoutState(s);
        }
    }
    s.Add(static_cast<int>(t->children().size()));
    // The recursive call stands left of the ||. The other way round, the first controller found
    // would short-circuit it and leave later siblings out of the state.
    for (Transform* c : t->children()) controllers = AppendInputsOf(c, s) || controllers;
    return controllers;
}
}  // namespace

bool LayoutRebuilder::AppendInputs(Transform* root, FrameState& s) { return root && AppendInputsOf(root, s); }

void LayoutRebuilder::Run(RectTransform* root) {
    if (!root || gEnabledControllers == 0) return;
    LayoutNodes n;
    Collect(root, n);
    if (n.nodes.empty()) return;
    for (int axis = 0; axis < 2; ++axis) {
        // Reverse order reaches children before their parents, so a nested group has its totals
        // ready when the group above asks for them.
        for (auto it = n.nodes.rbegin(); it != n.nodes.rend(); ++it)
            for (std::uint32_t i = it->element0; i < it->element1; ++i) {
                if (axis == 0)
                    n.elements[i]->CalculateLayoutInputHorizontal();
                else
                    n.elements[i]->CalculateLayoutInputVertical();
            }
        // Fitters first on an object, then its group (the group needs the final size).
        for (int fitters = 1; fitters >= 0; --fitters)
            for (const auto& node : n.nodes)
                for (std::uint32_t i = node.controller0; i < node.controller1; ++i) {
                    // The first round runs the fitters of all nodes, the second the remaining
                    // controllers. Within a round parents come first, so an outer group sizes an
                    // inner one before that divides its own space.
                    if ((n.fitter[i] != 0) != (fitters == 1)) continue;
                    ILayoutController* c = n.controllers[i];
                    axis == 0 ? c->SetLayoutHorizontal() : c->SetLayoutVertical();
                }
    }
}

// Each override calls its base first and then adds its own settings. A new field that affects
// placement must be added here too, or changing it won't show in the recorded state.
void LayoutGroup::AppendLayoutState(FrameState& s) const {
    ILayoutElement::AppendLayoutState(s);
    s.Add(padding.left), s.Add(padding.right), s.Add(padding.top), s.Add(padding.bottom);
    s.Add(static_cast<int>(childAlignment));
}

void HorizontalOrVerticalLayoutGroup::AppendLayoutState(FrameState& s) const {
    LayoutGroup::AppendLayoutState(s);
    s.Add(spacing);
    s.Add(childForceExpandWidth), s.Add(childForceExpandHeight), s.Add(childControlWidth), s.Add(childControlHeight);
}

void GridLayoutGroup::AppendLayoutState(FrameState& s) const {
    LayoutGroup::AppendLayoutState(s);
    s.Add(static_cast<int>(startCorner)), s.Add(static_cast<int>(startAxis)), s.Add(cellSize), s.Add(spacing);
    s.Add(static_cast<int>(constraint)), s.Add(constraintCount);
}

void LayoutElement::AppendLayoutState(FrameState& s) const {
    ILayoutElement::AppendLayoutState(s);
    s.Add(ignoreLayout);
}

// Only the modes are recorded. The sizes they select come from layout elements, which
// AppendInputsOf records separately.
void ContentSizeFitter::AppendLayoutState(FrameState& s) const {
    s.Add(static_cast<int>(horizontalFit)), s.Add(static_cast<int>(verticalFit));
}

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup);
ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup);
ENGINE_REGISTER_COMPONENT(GridLayoutGroup);
ENGINE_REGISTER_COMPONENT(LayoutElement);
ENGINE_REGISTER_COMPONENT(ContentSizeFitter);

}  // namespace engine
