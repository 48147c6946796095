/*
 * Holds the parent and child links of the object tree and computes world poses from local
 * position, rotation and scale. World values are not stored: each query walks the parent_ chain.
 * Every link exists on two sides, parent_ in the child and either the parent's children_ or the
 * scene's roots, and both must be updated together. Setters raise hasChanged and changeCount_ on
 * this node only, so a cached world pose depends on the counters of its ancestors too.
 */
#include "engine/object/Transform.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/World.h"

namespace engine {

using OA = ObjectAccess;

Transform::Transform() = default;
Transform::~Transform() = default;

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform.GetChild: index " + std::to_string(index) + " out of range on \"" + name() +
                   "\"");
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

// Descends one path segment per level and takes the first child with that name, without
// backtracking. If two children are called "A" and only the second has a child "B", "A/B" gives
// null.
Transform* Transform::Find(std::string_view name) const {
    std::string_view rest = name;
    const Transform* cur = this;
    while (!rest.empty()) {
        auto slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        // A trailing slash leaves nothing to search, so "A/" finds "A"; a leading slash yields an
        // empty segment, which matches only a child with an empty name.
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->gameObject()->name() == seg) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    // An empty path never leaves the start node and gives null rather than this transform.
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, which is how SetParent also rejects making an object
// its own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& v = parent_->children_;
        return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    if (auto* s = OA::scene(gameObject())) {
        auto& r = s->roots;
        auto it = std::find(r.begin(), r.end(), gameObject());
        return it == r.end() ? 0 : static_cast<int>(it - r.begin());
    }
    return 0;
}

template <class V, class T>
static void MoveInVector(V& v, T item, int index) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it == v.end()) return;
    v.erase(it);
    // The index refers to the list after removal. In [A, B, C], moving A to 1 gives [B, A, C]; a
    // huge index such as SetAsLastSibling's clamps to 2 and puts A at the end.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, item);
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        MoveInVector(parent_->children_, this, index);
        for (std::size_t i = 0; i < parent_->gameObject()->componentCount(); ++i)
            parent_->gameObject()->GetComponentAt(i)->OnTransformChildrenChanged();
    } else if (auto* s = OA::scene(gameObject())) {
        MoveInVector(s->roots, gameObject(), index);
    }
    hasChanged = true;
    ++changeCount_;
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
    // Iterates over a copy because SetParent erases each child from children_ during the loop.
    auto kids = children_;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    GameObject* go = gameObject();
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Transform.SetParent: \"" + go->name() +
                   "\" cannot become a child of its own descendant \"" + parent->gameObject()->name() + "\"");
        return;
    }
    if (OA::beingDestroyed(go) || (parent && OA::beingDestroyed(parent->gameObject()))) return;
    // With a null parent this compares go with itself, so detaching is allowed for templates and
    // scene objects alike.
    if (go->isTemplate() != (parent ? parent->gameObject()->isTemplate() : go->isTemplate())) {
        Log::Error("Transform.SetParent: an object template and a scene object cannot be mixed");
        return;
    }
    // World values must be read before parent_ changes, because afterwards the same calls would go
    // through the new parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    Transform* old = parent_;
    detail::SceneData* scene = OA::scene(go);
    if (old) {
        auto& v = old->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    } else if (scene) {
        detail::RemoveRoot(scene, go);
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        detail::SceneData* ps = OA::scene(parent->gameObject());
        if (ps != scene && ps) detail::MoveToScene(go, ps);
    } else if (scene) {
        scene->roots.push_back(go);
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        // Per axis, world scale 6 under a parent scale of 2 becomes local 3. A zero parent axis
        // cannot be divided out, so the world value is kept as the local one.
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    hasChanged = true;
    ++changeCount_;
    OnParentChanged(old, worldPositionStays);
    if (!go->isTemplate()) {
        auto notify = [](Transform* t) {
            if (!t) return;
            GameObject* g = t->gameObject();
            // The count is read again on each pass, so a hook that adds or removes components does
            // not push the index past the end.
            for (std::size_t i = 0; i < g->componentCount(); ++i) {
                Component* c = g->GetComponentAt(i);
                // The transform itself is told even before its Awake; other components only after
                // theirs.
                if (c->awakeCalled() || c == t) c->OnTransformChildrenChanged();
            }
        };
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (c->awakeCalled()) c->OnTransformParentChanged();
        }
        notify(old);
        notify(parent);
        // Comes after relinking because the new parent can change whether go is active in the
        // hierarchy.
        detail::PropagateActive(go);
    }
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    hasChanged = true;
    ++changeCount_;
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    hasChanged = true;
    ++changeCount_;
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    hasChanged = true;
    ++changeCount_;
}

// Applies scale, then rotation, then translation at each level, from this node outwards. With
// scale 2, position (5,0,0) and no rotation, (1,0,0) becomes (7,0,0).
Vector3 Transform::TransformPoint(Vector3 p) const {
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

// Undoes TransformPoint in reverse, outermost ancestor first: (7,0,0) minus 5, divided by 2, is
// (1,0,0) again. An axis with zero scale has lost its coordinate and yields 0.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    if (parent_) p = parent_->InverseTransformPoint(p);
    p = localRotation_.inverse() * (p - localPosition_);
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

// Like TransformPoint but without translation, so it suits offsets rather than places.
Vector3 Transform::TransformVector(Vector3 v) const {
    for (const Transform* t = this; t; t = t->parent_)
        v = t->localRotation_ * Vector3::Scale(t->localScale_, v);
    return v;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    if (parent_) v = parent_->InverseTransformVector(v);
    v = localRotation_.inverse() * v;
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

// localPosition_ is expressed in the parent's space, so the walk starts at the parent and this
// node's own rotation and scale play no part.
Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    hasChanged = true;
    ++changeCount_;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse goes on the left. A parent
    // turned 30 degrees and a target of 90 about the same axis leave 60 locally.
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
    hasChanged = true;
    ++changeCount_;
}

// Multiplies scales per axis and ignores rotation, so it is only approximate beneath a rotated
// child of a non-uniformly scaled parent.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Translate(Vector3 offset, bool relativeToSelf) {
    SetPosition(position() + (relativeToSelf ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vector3 euler, bool relativeToSelf) {
    Quaternion r = Quaternion::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world
    // axes.
    if (relativeToSelf)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::VisitFields(FieldVisitor& v) {
    ++changeCount_;  // a visitor may write the values: caches of world poses must look again
    v.Field("position", localPosition_);
    v.Field("rotation", localRotation_);
    v.Field("scale", localScale_);
}

void Transform::TakeOverFrom(Transform& old) {
    localPosition_ = old.localPosition_;
    localRotation_ = old.localRotation_;
    localScale_ = old.localScale_;
    parent_ = old.parent_;
    children_ = old.children_;
    hasChanged = true;
    ++changeCount_;
    // Replacing in place keeps the sibling index. A root needs no such step, since the scene's
    // roots list holds GameObjects, not transforms.
    if (parent_) std::replace(parent_->children_.begin(), parent_->children_.end(), &old, this);
    for (Transform* c : children_) c->parent_ = this;
    // Leaves old without links, so it no longer refers to a tree it has left.
    old.parent_ = nullptr;
    old.children_.clear();
}

ENGINE_REGISTER_COMPONENT(Transform);

}  // namespace engine
