/*
 * Creates, finds and composes game objects. Ownership has two levels: a scene owns the object, and
 * the object owns its components through components_, where slot 0 holds the Transform that
 * transform_ points at. Create hands a new object, which already has its Transform, to a scene and
 * only then propagates its active state; components added later are synced one at a time. A
 * Transform asked for by type name replaces the existing one.
 */
#include "engine/object/GameObject.h"

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/World.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

using OA = ObjectAccess;
using CA = ComponentAccess;

GameObject::GameObject() {
    SetName("New Game Object");
    auto* t = new Transform();
    AddComponentInternal(t, nullptr);
}

GameObject::~GameObject() {
    // Last added first, the Transform last, so a component's destructor still finds its transform.
    while (!components_.empty()) components_.pop_back();
    transform_ = nullptr;
}

static GameObject* CreateIn(std::string name, detail::SceneData* scene) {
    std::unique_ptr<GameObject> owned(OA::NewGameObject());
    GameObject* go = owned.get();
    go->SetName(std::move(name));
    detail::AdoptObject(scene, std::move(owned), true);
    detail::PropagateActive(go);
    return go;
}

GameObject* GameObject::Create(std::string name) {
    return CreateIn(std::move(name), detail::ActiveSceneOrCreate());
}

GameObject* GameObject::Create(std::string name, const Scene& scene) {
    detail::SceneData* s = scene.data();
    // An empty or unloaded scene is no error: the object lands in the active scene instead.
    if (!s || !s->isLoaded) s = detail::ActiveSceneOrCreate();
    return CreateIn(std::move(name), s);
}

GameObject* GameObject::Find(std::string_view name) {
    if (name.find('/') != std::string_view::npos) {
        std::string_view path = name;
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        // For "/A/B/C", first is "A", matched against root objects only, and rest is "B/C", looked
        // up from that root. "A/" leaves rest empty and yields the root itself. When one root
        // named A lacks the path, the loop goes on to the next root of that name.
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (GameObject* go : AllGameObjects(false)) {
            if (go->transform()->parent() || go->name() != first) continue;
            if (rest.empty()) return go;
            Transform* t = go->transform()->Find(rest);
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    for (GameObject* go : AllGameObjects(false))
        if (go->name() == name) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* go : AllGameObjects(false))
        if (go->tag_ == tag) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : AllGameObjects(false))
        if (go->tag_ == tag) out.push_back(go);
    return out;
}

void GameObject::SetName(std::string name) { Object::SetName(std::move(name)); }

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A template or an object being destroyed keeps the new flag but propagates nothing.
    if (isTemplate_ || beingDestroyed_) return;
    detail::PropagateActive(this);
}

void GameObject::SetTag(std::string tag) { tag_ = std::move(tag); }

Scene GameObject::scene() const { return scene_ ? Scene(scene_->handle) : Scene(); }

// Takes ownership of component, which must come from new and belong to no other object. A null
// factory leaves the component's recorded one alone.
void GameObject::AddComponentInternal(Component* component, Component* (*factory)()) {
    CA::gameObject(component) = this;
    if (factory) CA::factory(component) = factory;
    if (dynamic_cast<Transform*>(component)) {
        CA::isTransform(component) = true;
        transform_ = static_cast<Transform*>(component);
        // The destructor counts on the Transform being in front to free it last. It also returns
        // here without SyncComponent, so the constructor can add it before the object has a scene.
        components_.insert(components_.begin(), std::unique_ptr<Component>(component));
        return;
    }
    components_.emplace_back(component);
    if (!isTemplate_ && !beingDestroyed_) detail::SyncComponent(component);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentRegistry::Entry* e = ComponentRegistry::Find(typeName);
    if (!e) {
        Log::Error("AddComponent: unknown component type \"" + std::string(typeName) + "\"");
        return nullptr;
    }
    // Adding a second Transform would break the slot 0 rule, so this kind is swapped in. The
    // static_cast relies on isTransform being set only for factories that make a Transform.
    if (e->isTransform) {
        Component* c = e->factory();
        return ReplaceTransformInternal(static_cast<Transform*>(c), e->factory);
    }
    Component* c = e->factory();
    AddComponentInternal(c, e->factory);
    return c;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const ComponentRegistry::Entry* e = ComponentRegistry::Find(typeName);
    if (typeName == "Transform") return transform_;
    for (auto& c : components_) {
        if (e && std::type_index(typeid(*c)) == e->type) return c.get();
    }
    if (e) {
        // A subclass of the named type.
        for (auto& c : components_) {
            const ComponentRegistry::Entry* ce = ComponentRegistry::Find(std::type_index(typeid(*c)));
            if (ce && ce->name == typeName) return c.get();
        }
    }
    return nullptr;
}

Transform* GameObject::ReplaceTransformInternal(Transform* replacement, Component* (*factory)()) {
    Transform* old = transform_;
    CA::gameObject(replacement) = this;
    CA::factory(replacement) = factory;
    CA::isTransform(replacement) = true;
    replacement->TakeOverFrom(*old);
    // Refs to the old transform now lead to the new one.
    auto& oldHandle = OA::handle(old);
    // Refs share the handle, so changing its object redirects them all at once. The old Transform
    // then drops it, so the two do not share one.
    if (oldHandle) {
        OA::handle(replacement) = oldHandle;
        oldHandle->object = replacement;
        oldHandle.reset();
    }
    // Swap into slot 0; the old one is freed at the end of the frame.
    for (auto& c : components_) {
        if (c.get() == old) {
            // Moving the old Transform out first stops reset from deleting it on the spot; c then
            // owns the replacement.
            std::unique_ptr<Component> keep = std::move(c);
            c.reset(replacement);
            CA::MarkDestroyed(keep.get());
            detail::W().graveComponents.push_back(std::move(keep));
            break;
        }
    }
    transform_ = replacement;
    // Comes after transform_ is set, so code reached from here that asks for the object's
    // transform gets the new one.
    replacement->OnParentChanged(nullptr, false);
    return replacement;
}

int GameObject::childObjectCount() const { return transform_->childCount(); }
// The result of GetChild is dereferenced unchecked, so index has to be from 0 to
// childObjectCount() - 1.
GameObject* GameObject::childObject(int index) const { return transform_->GetChild(index)->gameObject(); }
GameObject* GameObject::parentObject() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

}  // namespace engine
