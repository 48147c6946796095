#pragma once
// Mask: clips the drawing and the pointer hits of its children to its
// rectangle (the screen-axis bounds of it when rotated). showMaskGraphic draws
// the object's own graphic too. RectMask2D is the same clip without a graphic.

#include "engine/object/Behaviour.h"

namespace engine {

class Mask : public Behaviour {
  public:
    bool showMaskGraphic = true;
    void VisitFields(FieldVisitor& v) override;
};

class RectMask2D : public Behaviour {};

}  // namespace engine
