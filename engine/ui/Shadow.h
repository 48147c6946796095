#pragma once
// Shadow and Outline: draw their graphic again, offset and in the effect
// colour, beneath it. Outline draws four copies (the four diagonal offsets).

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"
#include "engine/render/RenderContext.h"
#include "engine/ui/Canvas.h"

namespace engine {

class Graphic;

class Shadow : public Behaviour {
  public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;

    virtual void DrawEffect(Graphic& g, RenderContext& ctx, const CanvasItem& item);
    void VisitFields(FieldVisitor& v) override;

  protected:
    void DrawCopy(Graphic& g, RenderContext& ctx, const CanvasItem& item, Vector2 offset);
};

class Outline : public Shadow {
  public:
    void DrawEffect(Graphic& g, RenderContext& ctx, const CanvasItem& item) override;
};

}  // namespace engine
