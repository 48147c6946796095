/*
 * Draws recoloured copies of a graphic: DrawEffect chooses the offsets, and DrawCopy works out the
 * colour and calls the graphic's DrawContent.
 */
#include "engine/ui/Shadow.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Shadow::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("effectColor", effectColor);
    v.Field("effectDistance", effectDistance);
    v.Field("useGraphicAlpha", useGraphicAlpha);
}

void Shadow::DrawCopy(Graphic& g, RenderContext& ctx, const CanvasItem& item, Vector2 offset) {
    // The effect colour replaces the graphic's; with useGraphicAlpha the graphic's alpha fades it too.
    Color col = effectColor;
    if (useGraphicAlpha) col.a *= g.color().a * g.currentTint().a;
    // Multiplied in here because the effect pass of Text uses the colour as passed. Effect alpha
    // 0.5, graphic 0.8, tint 1 and item 0.5 give 0.2.
    col.a *= item.alpha;
    g.DrawContent(ctx, item, offset, col, true);
}

void Shadow::DrawEffect(Graphic& g, RenderContext& ctx, const CanvasItem& item) {
    DrawCopy(g, ctx, item, effectDistance);
}

void Outline::DrawEffect(Graphic& g, RenderContext& ctx, const CanvasItem& item) {
    // The default distance (1, -1) yields the corners (1, -1), (1, 1), (-1, -1) and (-1, 1).
    Vector2 d = effectDistance;
    DrawCopy(g, ctx, item, {d.x, d.y});
    DrawCopy(g, ctx, item, {d.x, -d.y});
    DrawCopy(g, ctx, item, {-d.x, d.y});
    DrawCopy(g, ctx, item, {-d.x, -d.y});
}

ENGINE_REGISTER_COMPONENT(Shadow);
ENGINE_REGISTER_COMPONENT(Outline);

}  // namespace engine
