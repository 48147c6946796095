#pragma once
// Transform: position, rotation and scale of a GameObject relative to its
// parent, and the ordered list of children. World values are composed through
// the parent chain on demand (no caching, so they are always current).
//
// Re-parenting (SetParent) may move the subtree into the parent's scene and
// may change activeInHierarchy; the matching enable/disable (and first awake)
// hooks run inside the call. A subclass (RectTransform) can replace an
// object's Transform: GameObject::ReplaceTransform<T>().

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Math.h"

namespace engine {

class Transform : public Component {
  public:
    Transform();
    ~Transform() override;

    // --- Hierarchy
    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and (approximately)
    // scale; otherwise the local values are kept. Refuses (error line) to make an
    // object its own ancestor.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // null (and an error line) when out of range
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by exact name, or a path of names ("Panel/Button"). Inactive children count.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // --- Local values
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    // --- World values
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    // The product of the scales up the chain (exact without rotation).
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    // Local point -> world point (scale, rotation, translation up the chain).
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    // Direction: rotation only. Vector: rotation and scale.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    // Moves by a world offset (relativeToSelf: along the local axes).
    void Translate(Vector3 offset, bool relativeToSelf = false);
    // Rotates by Euler degrees (relativeToSelf: about the local axes).
    void Rotate(Vector3 euler, bool relativeToSelf = true);

    // Set on every change of this transform's local values or parent; cleared by users.
    bool hasChanged = true;
    // Counts the changes of every transform together: a cache of world poses compares it
    // with what it saw last to know, at no cost, whether anything moved since.
    static std::uint64_t changeCount() { return changeCount_; }

    // Transforms declare "position", "rotation" (Euler degrees) and "scale" (all local).
    void VisitFields(FieldVisitor& v) override;

  protected:
    // For subclasses: called after the parent changed (SetParent / replacement).
    virtual void OnParentChanged(Transform* /*oldParent*/, bool /*worldPositionStays*/) {}
    // Copies the base transform state (used by ReplaceTransform).
    void TakeOverFrom(Transform& old);

  private:
    friend class GameObject;
    friend class ObjectAccess;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    static inline std::uint64_t changeCount_ = 0;
};

}  // namespace engine
