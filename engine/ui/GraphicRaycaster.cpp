/*
 * Turns a screen point into hits, either on the items of a canvas or on 2D colliders in the world.
 * The canvas side reads the matrices, bounds and clips stored in the item list and puts cheap
 * rejections ahead of the matrix inversion. Both raycasters append to the caller's list and leave
 * what is already there.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/object/ComponentRegistry.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    return c ? c->sortingOrder() : 0;
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    // Items hold plain Graphic pointers, so a stale list could lead to a destroyed graphic.
    if (c->itemsStale()) c->RebuildItems();
    const auto& items = c->items();
    // Backwards through the items, so those drawn last, on top, are reported first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const CanvasItem& item = *it;
        Graphic* g = item.graphic;
        if (!g->raycastTarget || !item.blocksRaycasts || g->destroyPending()) continue;
        const Rect& b = item.bounds;
        const Vector2 p = data.position;
        if (p.x < b.x || p.y < b.y || p.x > b.x + b.width || p.y > b.y + b.height) continue;
        if (item.clipped && !item.clip.Contains(data.position)) continue;
        Affine2D inv;
        // A matrix flattened by a zero scale has no inverse, so the point can't be brought into
        // the item's space.
        if (!item.matrix.Invert(inv)) continue;
        // A negative determinant means the item is mirrored: a scale of -1 by 1 gives -1 and is
        // skipped, while -1 by -1 gives 1 and still takes hits.
        if (ignoreReversedGraphics && item.matrix.a * item.matrix.d - item.matrix.b * item.matrix.c < 0)
            continue;
        Vector2 local = inv.Apply(data.position);
        const Rect& r = item.rect;
        if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) continue;
        if (!g->IsRaycastLocationValid(local)) continue;
        RaycastResult res;
        res.gameObject = g->gameObject();
        res.module = this;
        res.sortingOrder = c->sortingOrder();
        res.depth = item.depth;
        res.screenPosition = data.position;
        res.worldPosition = {data.position.x, data.position.y, 0};
        out.push_back(res);
    }
}

void GraphicRaycaster::VisitFields(FieldVisitor& v) {
    BaseRaycaster::VisitFields(v);
    v.Field("ignoreReversedGraphics", ignoreReversedGraphics);
}

void Physics2DRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) {
    Camera* cam = GetComponent<Camera>();
    if (!cam) cam = Camera::main();
    if (!cam) return;
    Vector3 w = cam->ScreenToWorldPoint({data.position.x, data.position.y, 0});
    for (Collider2D* col : Physics2D::OverlapPointAll({w.x, w.y})) {
        if (!col) continue;
        RaycastResult res;
        res.gameObject = col->gameObject();
        res.module = this;
        res.screenPosition = data.position;
        res.worldPosition = {w.x, w.y, col->transform()->position().z};
        // Depth along world z, not the straight-line distance: a collider at z 0 seen from a
        // camera at z -10 gives 10.
        res.distance = res.worldPosition.z - cam->transform()->position().z;
        out.push_back(res);
    }
}

ENGINE_REGISTER_COMPONENT(GraphicRaycaster);
ENGINE_REGISTER_COMPONENT(Physics2DRaycaster);

}  // namespace engine
