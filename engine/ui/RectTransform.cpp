/*
 * Places a rectangle against its parent's by storing the local position and caching, in
 * anchorRef_, the point it is measured from; the anchored position is the difference of the two.
 * Anchor, pivot and size setters take the anchored position, change their fields, then let
 * ApplyKeepingAnchoredPosition refresh the cache, move the object and pass the change down to its
 * children. Copies and re-parented objects go through the same step, unless their world position
 * was kept: then just the cache is refreshed and the children follow.
 */
#include "engine/ui/RectTransform.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

RectTransform::RectTransform() = default;

Rect RectTransform::parentRect() const {
    if (auto* p = AsRectTransform(parent())) return p->rect();
    return Rect{};
}

// With a parent rectangle from x -200 to 200, anchors 0 to 1 and pivot 0.25, the reference is -200
// + 400 * 0.25 = -100. When both anchors are equal the pivot drops out.
Vector2 RectTransform::ComputeAnchorRef() const {
    Rect pr = parentRect();
    Vector2 ref = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.position() + pr.size() * ref;
}

Vector2 RectTransform::anchoredPosition() const {
    Vector3 lp = localPosition();
    return Vector2(lp.x, lp.y) - anchorRef_;
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Vector3 lp = localPosition();
    Vector2 p = anchorRef_ + v;
    if (lp.x != p.x || lp.y != p.y) SetLocalPosition({p.x, p.y, lp.z});
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    Vector2 p = anchorRef_ + Vector2(v.x, v.y);
    SetLocalPosition({p.x, p.y, v.z});
}

// The new reference must be in place first, because SetAnchoredPosition adds to it. The children
// are synced even if this object did not move, since its size may have changed.
void RectTransform::ApplyKeepingAnchoredPosition(Vector2 anchored) {
    anchorRef_ = ComputeAnchorRef();
    SetAnchoredPosition(anchored);
    SyncChildren();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == anchorMin_) return;
    Vector2 a = anchoredPosition();
    anchorMin_ = v;
    ApplyKeepingAnchoredPosition(a);
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == anchorMax_) return;
    Vector2 a = anchoredPosition();
    anchorMax_ = v;
    ApplyKeepingAnchoredPosition(a);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min.x == anchorMin_.x && min.y == anchorMin_.y && max.x == anchorMax_.x && max.y == anchorMax_.y)
        return;
    Vector2 a = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    ApplyKeepingAnchoredPosition(a);
}

void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot_) return;
    Vector2 a = anchoredPosition();
    pivot_ = v;
    ApplyKeepingAnchoredPosition(a);
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (v.x == sizeDelta_.x && v.y == sizeDelta_.y) return;
    Vector2 a = anchoredPosition();
    sizeDelta_ = v;
    ApplyKeepingAnchoredPosition(a);
}

// Moves the lower-left corner and leaves the upper-right one. With pivot 0.5, size 100 and
// anchored position 0, going from -50 to -70 gives offset -20, size 120 and anchored position -10,
// so the other edge stays at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    Vector2 a = anchoredPosition();
    sizeDelta_ -= offset;
    ApplyKeepingAnchoredPosition(a + offset * (Vector2::one() - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    Vector2 a = anchoredPosition();
    sizeDelta_ += offset;
    ApplyKeepingAnchoredPosition(a + offset * pivot_);
}

// Local space has its origin at the pivot: anchors 0 to 1 in a 400 wide parent with sizeDelta -20
// and pivot 0.5 give width 380 and x -190.
Rect RectTransform::rect() const {
    Rect pr = parentRect();
    Vector2 size = pr.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 sd = sizeDelta_;
    // Solves the size formula of rect() for sizeDelta: 250 wanted in a 400 wide parent with
    // anchors 0 to 0.5 gives 250 - 200 = 50.
    sd[i] = size - parentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

// Both anchors collapse onto the edge, so sizeDelta becomes the size itself. Inset 10, size 100
// and pivot 0.5 put the pivot at 60 from the left edge, or at -60 from the right one. The other
// axis keeps its values.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchorValue = end ? 1.f : 0.f;
    Vector2 a = anchoredPosition();
    anchorMin_[axis] = anchorValue;
    anchorMax_[axis] = anchorValue;
    sizeDelta_[axis] = size;
    a[axis] = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
    ApplyKeepingAnchoredPosition(a);
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
    Rect r = rect();
    c[0] = {r.x, r.y, 0};
    c[1] = {r.x, r.y + r.height, 0};
    c[2] = {r.x + r.width, r.y + r.height, 0};
    c[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
    GetLocalCorners(c);
    for (int i = 0; i < 4; ++i) c[i] = TransformPoint(c[i]);
}

void RectTransform::SyncWithParent() {
    Vector2 ref = ComputeAnchorRef();
    if (ref.x != anchorRef_.x || ref.y != anchorRef_.y) {
        // Must be read before anchorRef_ changes, or the old offset from the parent's anchor point
        // is lost.
        Vector2 a = anchoredPosition();
        anchorRef_ = ref;
        SetAnchoredPosition(a);
    }
}

// The walk stops at a plain Transform: rectangles below it see an empty parent rectangle, so a
// change up here does not reach them.
void RectTransform::SyncChildren() {
    for (Transform* c : children()) {
        if (auto* rt = dynamic_cast<RectTransform*>(c)) {
            rt->SyncWithParent();
            rt->SyncChildren();
        }
    }
}

void RectTransform::OnTransformChildrenChanged() {
    for (Transform* c : children())
        if (auto* rt = dynamic_cast<RectTransform*>(c); rt && rt->placementPending_) rt->FinishPlacement();
}

void RectTransform::FinishPlacement() {
    placementPending_ = false;
    if (parent() == placementParent_) return;
    // An unchanged local position means the new parent was set without compensating for its
    // placement.
    Vector3 lp = localPosition();
    if (lp == copiedLocal_) {
        // Placed with its local values: the anchored position holds under the new parent.
        ApplyKeepingAnchoredPosition(Vector2(lp.x, lp.y) - anchorRef_);
    } else {
        // Moved to keep its world position: the local position is right already.
        anchorRef_ = ComputeAnchorRef();
        SyncChildren();
    }
}

void RectTransform::OnParentChanged(Transform* /*oldParent*/, bool worldPositionStays) {
    // The notice has arrived, so OnTransformChildrenChanged must not place this object a second
    // time.
    placementPending_ = false;
    if (worldPositionStays) {
        // The base kept the world position; the anchored position follows from it.
        anchorRef_ = ComputeAnchorRef();
    } else {
        // anchorRef_ still belongs to the old parent here, so this reads the anchored position
        // held there.
        ApplyKeepingAnchoredPosition(anchoredPosition());
        return;
    }
    SyncChildren();
}

void RectTransform::VisitFields(FieldVisitor& v) {
    Transform::VisitFields(v);
    Vector2 oldMin = anchorMin_, oldMax = anchorMax_, oldPivot = pivot_, oldSize = sizeDelta_;
    Vector2 before = anchoredPosition();
    visitedAnchored_ = before;
    v.Field("anchorMin", anchorMin_);
    v.Field("anchorMax", anchorMax_);
    v.Field("pivot", pivot_);
    v.Field("sizeDelta", sizeDelta_);
    v.Field("anchoredPosition", visitedAnchored_);
    // A visitor that just reads leaves everything equal, and the placement is not touched.
    bool rectChanged =
        oldMin != anchorMin_ || oldMax != anchorMax_ || oldPivot != pivot_ || oldSize != sizeDelta_;
    if (rectChanged || visitedAnchored_ != before) ApplyKeepingAnchoredPosition(visitedAnchored_);
}

void RectTransform::CopyFrom(const Component& src, CloneContext& ctx) {
    Transform::CopyFrom(src, ctx);
    if (auto* s = dynamic_cast<const RectTransform*>(&src)) {
        anchorMin_ = s->anchorMin_;
        anchorMax_ = s->anchorMax_;
        pivot_ = s->pivot_;
        sizeDelta_ = s->sizeDelta_;
        ApplyKeepingAnchoredPosition(s->anchoredPosition());
        // Recorded after placing, so FinishPlacement can tell whether the parent or the local
        // position has changed since.
        placementPending_ = true;
        placementParent_ = parent();
        copiedLocal_ = localPosition();
    }
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 screenPoint,
                                                       Vector2& local) {
    if (!rt) return false;
    Affine2D m = WorldMatrixOf(rt);
    Affine2D inv;
    // A matrix without an inverse has no answer; local is then left unwritten.
    if (!m.Invert(inv)) return false;
    local = inv.Apply(screenPoint);
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform* rt, Vector2 screenPoint) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rt, screenPoint, local)) return false;
    Rect r = rt->rect();
    // All four edges count as inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

RectTransform* EnsureRectTransform(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = AsRectTransform(go->transform())) return rt;
    return go->ReplaceTransform<RectTransform>();
}

ENGINE_REGISTER_COMPONENT(RectTransform);

}  // namespace engine
