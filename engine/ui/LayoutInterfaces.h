#pragma once
// What the layout system asks of a layout element (Text, Image, LayoutGroup,
// LayoutElement): minimum, preferred and flexible sizes per axis. Negative
// values mean "not set"; the element of the highest priority with a value wins.

#include "engine/render/FrameState.h"

namespace engine {

class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    virtual int layoutPriority() const = 0;
    // Appends what a layout reads of it (a canvas lays out again only when these
    // words change): the sizes and priority; elements with more inputs add them.
    virtual void AppendLayoutState(FrameState& s) const {
        s.Add(minWidth()), s.Add(preferredWidth()), s.Add(flexibleWidth());
        s.Add(minHeight()), s.Add(preferredHeight()), s.Add(flexibleHeight());
        s.Add(layoutPriority());
    }
};

// Components that set the rectangles of themselves or their children.
class ILayoutController {
  public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Appends every setting its layout reads, as ILayoutElement's does.
    virtual void AppendLayoutState(FrameState& s) const = 0;
};

}  // namespace engine
