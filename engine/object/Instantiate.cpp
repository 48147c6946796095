/*
 * Deep-copies a tree of game objects and puts the copy into a live scene. CloneObject first builds
 * the bare objects and components and records original-to-copy pairs in a CloneContext; CloneTree
 * then runs CopyFrom over those pairs, when the whole map is known. InstantiateImpl wraps this
 * with the steps that need a scene: name, placement, pose, parent notification and, last,
 * activation. The Instantiate overloads just choose its arguments, and InstantiateComponent also
 * reads the context to find the copy of one component.
 */
#include <typeindex>

#include "engine/log/Log.h"
#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Object.h"
#include "engine/object/World.h"
#include "engine/scene/Prefab.h"

namespace engine {

using OA = ObjectAccess;
using CA = ComponentAccess;

namespace detail {

namespace {

// Work queued for the second pass: dst already exists in the new tree, but CopyFrom has not yet
// run on it.
struct ClonePair {
    Component* dst;
    const Component* src;
};

// Prefers the factory stored on the component and falls back to a registry lookup by its dynamic
// type. Null means the component cannot be re-created, and callers must handle that.
Component::Factory FactoryOf(const Component* c) {
    Component::Factory f = CA::factory(const_cast<Component*>(c));
    if (f) return f;
    if (const auto* e = ComponentRegistry::Find(std::type_index(typeid(*c)))) return e->factory;
    return nullptr;
}

// Builds the subtree parent first, then children depth first. The new objects are raw pointers
// collected in all; nothing owns them until PlaceTree hands them to a scene.
GameObject* CloneObject(const GameObject* src, CloneContext& ctx, std::vector<ClonePair>& pairs,
                        std::vector<GameObject*>& all, bool asTemplate) {
    GameObject* dst = OA::NewGameObject();
    all.push_back(dst);
    dst->SetName(src->name());
    dst->SetTag(src->tag());
    dst->SetLayer(src->layer());
    OA::activeSelf(dst) = src->activeSelf();
    OA::isTemplate(dst) = asTemplate;

    Transform* st = src->transform();
    // Compares exact types, so a subclass of Transform takes this branch while a plain one keeps
    // the transform that the new object came with.
    if (typeid(*st) != typeid(Transform)) {
        Component::Factory f = FactoryOf(st);
        Component* nt = f ? f() : nullptr;
        // The cast fails both for a null result and for a factory that made something else; the
        // plain transform then stays in place and the clone goes on.
        if (auto* ntt = dynamic_cast<Transform*>(nt)) {
            // A fresh object: its plain transform has no refs yet, so swap it directly.
            auto& comps = OA::components(dst);
            CA::gameObject(ntt) = dst;
            CA::factory(ntt) = f;
            CA::isTransform(ntt) = true;
            // Slot 0 holds the transform. The reset destroys the plain one, so the object's raw
            // transform pointer must be redirected straight after.
            comps[0].reset(ntt);
            OA::transform(dst) = ntt;
        } else {
            delete nt;
            Log::Error("Instantiate: the transform type of \"" + src->name() +
                       "\" cannot be created; using Transform");
        }
    }
    // Registered after the swap above, otherwise the map would hold a pointer to the destroyed
    // plain transform.
    ctx.Add(src, dst);
    ctx.Add(st, dst->transform());
    pairs.push_back({dst->transform(), st});

    for (std::size_t i = 0; i < src->componentCount(); ++i) {
        const Component* sc = src->GetComponentAt(i);
        if (sc == st) continue;
        Component::Factory f = FactoryOf(sc);
        if (!f) {
            Log::Error("Instantiate: component " + sc->typeName() + " on \"" + src->name() +
                       "\" cannot be copied (not registered, not added with AddComponent)");
            // Leaves out this one component; the object, its other components and its children are
            // still copied.
            continue;
        }
        Component* nc = f();
        if (auto* sb = dynamic_cast<const Behaviour*>(sc))
            static_cast<Behaviour*>(nc)->SetEnabled(sb->enabled());
        CA::gameObject(nc) = dst;
        CA::factory(nc) = f;
        OA::components(dst).emplace_back(nc);
        ctx.Add(sc, nc);
        pairs.push_back({nc, sc});
    }
    // Links both directions directly and appends in source order, so siblings keep their order.
    // The root's own parent is left for PlaceTree.
    for (Transform* child : st->children()) {
        GameObject* cc = CloneObject(child->gameObject(), ctx, pairs, all, asTemplate);
        OA::parent(cc->transform()) = dst->transform();
        OA::children(dst->transform()).push_back(cc->transform());
    }
    return dst;
}

}  // namespace

// The copy pass waits until the whole tree is in ctx, so a component can refer to an object that
// was created after it. If one CopyFrom throws, the error is logged, that component stays in the
// tree and the remaining pairs are still copied.
CloneResult CloneTree(const GameObject* original, CloneContext& ctx, bool asTemplate) {
    CloneResult r;
    std::vector<ClonePair> pairs;
    r.root = CloneObject(original, ctx, pairs, r.objects, asTemplate);
    for (auto& p : pairs) {
        try {
            p.dst->CopyFrom(*p.src, ctx);
        } catch (...) {
            Log::CurrentException("Instantiate: copying " + p.src->typeName() + " of \"" + p.src->name() +
                                  "\"");
        }
    }
    return r;
}

// Transfers ownership of the objects to the scene, so it must run once per tree. The root is then
// listed either among the parent's children or among the scene's roots, not both.
void PlaceTree(const CloneResult& tree, SceneData* scene, Transform* parent) {
    for (GameObject* g : tree.objects) AdoptObject(scene, std::unique_ptr<GameObject>(g), false);
    if (parent) {
        OA::parent(tree.root->transform()) = parent;
        OA::children(parent).push_back(tree.root->transform());
    } else {
        scene->roots.push_back(tree.root);
    }
}

}  // namespace detail

static GameObject* InstantiateImpl(const GameObject* original, Transform* parent, bool worldPositionStays,
                                   const Vector3* position, const Quaternion* rotation,
                                   CloneContext* outCtx) {
    if (!original || !detail::HandleOf(original)->object) {
        Log::Error("Instantiate: the object to copy is null or destroyed");
        return nullptr;
    }
    // An unusable parent does not fail the call: the copy is made anyway and becomes a root of the
    // active scene.
    if (parent && (!detail::HandleOf(parent)->object || parent->gameObject()->isTemplate())) {
        Log::Error("Instantiate: the parent is destroyed or part of an object template");
        parent = nullptr;
    }
    CloneContext local;
    CloneContext& ctx = outCtx ? *outCtx : local;
    detail::CloneResult tree = detail::CloneTree(original, ctx, false);
    tree.root->SetName(original->name() + "(Clone)");
    detail::SceneData* scene =
        parent ? ObjectAccess::scene(parent->gameObject()) : detail::ActiveSceneOrCreate();
    // Covers a parent whose object belongs to no scene.
    if (!scene) scene = detail::ActiveSceneOrCreate();
    detail::PlaceTree(tree, scene, parent);
    Transform* t = tree.root->transform();
    // Runs once the parent link exists. An explicit position or rotation wins over
    // worldPositionStays; with neither, the transform stays as CloneTree left it.
    if (position || rotation) {
        if (position) t->SetPosition(*position);
        if (rotation) t->SetRotation(*rotation);
    } else if (parent && worldPositionStays) {
        Transform* ot = original->transform();
        t->SetPosition(ot->position());
        t->SetRotation(ot->rotation());
    }
    if (parent) {
        // Attached like SetParent would: a given position or the kept world pose count as world-kept.
        ObjectAccess::NotifyParentChanged(t, nullptr, position || rotation || worldPositionStays);
        // Indexes and re-reads the count on each step because the hook may change the parent's
        // component list. The parent transform itself is told even if its awake has not run.
        for (std::size_t i = 0; i < parent->gameObject()->componentCount(); ++i) {
            Component* c = parent->gameObject()->GetComponentAt(i);
            if (c->awakeCalled() || c == parent) c->OnTransformChildrenChanged();
        }
    }
    // Comes last so that name, scene, parent and pose are settled before activation spreads
    // through the copy.
    detail::PropagateActive(tree.root);
    return tree.root;
}

GameObject* Instantiate(const GameObject* original) {
    return InstantiateImpl(original, nullptr, false, nullptr, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return InstantiateImpl(original, parent, worldPositionStays, nullptr, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return InstantiateImpl(original, parent, false, &position, &rotation, nullptr);
}

// Logs and returns null for a missing prefab or one without a root; the prefab overloads pass that
// null on to their caller.
static const GameObject* TemplateRoot(const Prefab* prefab) {
    if (!prefab || !prefab->root()) {
        Log::Error("Instantiate: the object template is null");
        return nullptr;
    }
    return prefab->root();
}

GameObject* Instantiate(const Prefab* prefab) {
    const GameObject* r = TemplateRoot(prefab);
    return r ? InstantiateImpl(r, nullptr, false, nullptr, nullptr, nullptr) : nullptr;
}
GameObject* Instantiate(const Prefab* prefab, Transform* parent, bool worldPositionStays) {
    const GameObject* r = TemplateRoot(prefab);
    return r ? InstantiateImpl(r, parent, worldPositionStays, nullptr, nullptr, nullptr) : nullptr;
}
GameObject* Instantiate(const Prefab* prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    const GameObject* r = TemplateRoot(prefab);
    return r ? InstantiateImpl(r, parent, false, &position, &rotation, nullptr) : nullptr;
}

// Copies the component's whole object with its children, then uses the filled context to translate
// the original component into its counterpart.
Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays) {
    if (!original || !detail::HandleOf(original)->object || !original->gameObject()) {
        Log::Error("Instantiate: the component to copy is null or destroyed");
        return nullptr;
    }
    CloneContext ctx;
    GameObject* copy =
        InstantiateImpl(original->gameObject(), parent, worldPositionStays, nullptr, nullptr, &ctx);
    if (!copy) return nullptr;
    return static_cast<Component*>(ctx.Remap(const_cast<Component*>(original)));
}

}  // namespace engine
