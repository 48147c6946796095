#pragma once
// Automatic layout: layout groups place their active children (horizontal,
// vertical, grid) from the children's minimum / preferred / flexible sizes;
// LayoutElement overrides those sizes; ContentSizeFitter sizes its own
// rectangle to its content. Each frame, for every root canvas, the rebuilder
// computes the horizontal inputs bottom-up, sets the horizontal layout
// top-down, then does the same vertically (heights may depend on widths).

#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class RectTransform;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    void VisitFields(FieldVisitor& v);
};

class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }
    int layoutPriority() const override { return 0; }
    void AppendLayoutState(FrameState& s) const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

  protected:
    // Active children that take part in the layout.
    // Refilled on each call into a buffer of the group (no allocation per frame).
    const std::vector<RectTransform*>& rectChildren() const;
    RectTransform* rectTransform() const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);

    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};

  private:
    mutable std::vector<RectTransform*> rectChildren_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    void VisitFields(FieldVisitor& v) override;
    void AppendLayoutState(FrameState& s) const override;

  protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, false); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, true); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner : int { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis : int { Horizontal = 0, Vertical = 1 };
    enum class Constraint : int { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }
    void VisitFields(FieldVisitor& v) override;
    void AppendLayoutState(FrameState& s) const override;

  private:
    void SetCellsAlongAxis(int axis);
};

// Overrides the layout sizes of its object (values below 0 are unset).
class LayoutElement : public Behaviour, public ILayoutElement {
  public:
    bool ignoreLayout = false;
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;
    int priority = 1;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
    void AppendLayoutState(FrameState& s) const override;
    void VisitFields(FieldVisitor& v) override;
};

// Sizes its own rectangle to the minimum or preferred size of its content.
class ContentSizeFitter : public Behaviour, public ILayoutController {
  public:
    enum class FitMode : int { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void AppendLayoutState(FrameState& s) const override;
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    void Fit(int axis, FitMode mode);
};

namespace LayoutUtility {
float GetMinSize(RectTransform* rect, int axis);
float GetPreferredSize(RectTransform* rect, int axis);
float GetFlexibleSize(RectTransform* rect, int axis);
// The three at once (one walk over the components), as the three calls answer them.
void GetSizes(RectTransform* rect, int axis, float& min, float& preferred, float& flexible);
}  // namespace LayoutUtility

// Counts enabled layout controllers, so canvases without any skip the layout walk.
void LayoutControllerEnabled(bool enabled);

class LayoutRebuilder {
  public:
    // Lays out the subtree under root (a no-op when it has no layout components).
    static void Run(RectTransform* root);
    // False when no layout controller is enabled anywhere (every Run is a no-op).
    static bool anyControllers();
    // Appends every input of the layout of the subtree under root: each active
    // object's rectangle values and child count, and each layout component's
    // enabled flag and AppendLayoutState. Answers whether the subtree holds an
    // enabled layout controller.
    static bool AppendInputs(Transform* root, FrameState& s);
};

}  // namespace engine
