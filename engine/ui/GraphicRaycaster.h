#pragma once
// GraphicRaycaster: pointer hits on the graphics of its canvas. A graphic is
// hit when it is a raycast target, every canvas group above it blocks
// raycasts, the point lies in its rectangle and inside every mask above it.

#include "engine/ui/EventSystem.h"

namespace engine {

class Canvas;

class GraphicRaycaster : public BaseRaycaster {
  public:
    bool ignoreReversedGraphics = true;
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) override;
    int sortOrderPriority() const override;
    Canvas* canvas() const;
    void VisitFields(FieldVisitor& v) override;
};

// Physics2DRaycaster: pointer hits on 2D colliders, through the camera on the
// same object (the main camera when there is none). Results come after every
// canvas hit.
class Physics2DRaycaster : public BaseRaycaster {
  public:
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) override;
    int sortOrderPriority() const override { return -1000000; }
    bool isCanvasRaycaster() const override { return false; }
};

}  // namespace engine
