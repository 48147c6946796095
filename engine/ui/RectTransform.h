#pragma once
// RectTransform: a Transform with a rectangle laid out against the parent's
// rectangle. The pivot sits at `anchoredPosition` from the anchor reference
// point (the anchors' box interpolated by the pivot); the size is the anchors'
// box plus `sizeDelta`. The local position stays the truth of where the object
// is, so code that moves transforms directly keeps working; whenever a parent's
// rectangle changes, the children move so that their anchored positions hold.
//
// Setting anchors, pivot or size delta keeps the anchored position (the
// rectangle moves or resizes, as in the classic toolkit). Re-parenting with
// worldPositionStays keeps the world position; without it the anchored position
// is kept under the new parent.

#include <typeinfo>

#include "engine/object/Math.h"
#include "engine/object/Transform.h"

namespace engine {

class RectTransform : public Transform {
  public:
    enum class Axis : int { Horizontal = 0, Vertical = 1 };
    enum class Edge : int { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform();

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;
    Vector3 anchoredPosition3D() const;
    Vector2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
    Vector2 offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2::one() - pivot_); }

    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredPosition3D(Vector3 v);
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Pins the rectangle to one edge of the parent with an inset and a size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // World corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    void GetLocalCorners(Vector3 corners[4]) const;

    // The parent's rectangle (empty when the parent is a plain Transform or absent).
    Rect parentRect() const;

    // Re-derives this rectangle's placement after its parent rectangle changed,
    // and then its children's. Called by the setters; public for the canvas.
    void SyncWithParent();
    void SyncChildren();

    void VisitFields(FieldVisitor& v) override;
    void CopyFrom(const Component& src, CloneContext& ctx) override;

    // Point in a rectangle of a RectTransform for a screen point (overlay canvases:
    // screen pixels are world units).
    static bool RectangleContainsScreenPoint(const RectTransform* rt, Vector2 screenPoint);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 screenPoint,
                                                   Vector2& local);

    // A child that arrived without its own parent-change notice (a copied tree
    // attached by an older path) is placed when the parent reports its changed
    // children; copies that got the notice are placed already.
    void OnTransformChildrenChanged() override;

  protected:
    void OnParentChanged(Transform* oldParent, bool worldPositionStays) override;

  private:
    void FinishPlacement();
    Vector2 ComputeAnchorRef() const;
    void ApplyKeepingAnchoredPosition(Vector2 anchored);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    // The anchor reference point (parent space) the local position was last
    // measured from.
    Vector2 anchorRef_;
    // The anchored position as the field visitors see it. A member, not a local: a visitor that
    // copies fields keeps the address after VisitFields returns.
    Vector2 visitedAnchored_;
    // Set by CopyFrom until the copy is placed under its parent.
    bool placementPending_ = false;
    Transform* placementParent_ = nullptr;
    Vector3 copiedLocal_;
};

// The RectTransform of an object, replacing its plain Transform when needed.
RectTransform* EnsureRectTransform(GameObject* go);

// A transform as a RectTransform, or null. The layout and canvas walks ask this
// for every node every frame: an exact type check first, the cast only for others.
inline RectTransform* AsRectTransform(Transform* t) {
    if (!t) return nullptr;
    const std::type_info& type = typeid(*t);
    if (type == typeid(RectTransform)) return static_cast<RectTransform*>(t);
    if (type == typeid(Transform)) return nullptr;
    return dynamic_cast<RectTransform*>(t);
}
inline const RectTransform* AsRectTransform(const Transform* t) {
    return AsRectTransform(const_cast<Transform*>(t));
}

}  // namespace engine
