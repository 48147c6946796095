/*
 * Gives objects their ids and weak handles, queues deferred destruction, and lists what the loaded
 * scenes hold. Destroy carries nothing out itself: it marks the object and records a due time in
 * the world's destroyQueue. Entries there hold the object's shared handle, so they stay valid to
 * inspect even after the object is gone. A handle whose object is null means destruction already
 * happened.
 */
#include "engine/object/Object.h"

#include <algorithm>
#include <limits>

#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
int g_nextInstanceId = 1;
}

namespace detail {
std::shared_ptr<ObjectHandle> HandleOf(const Object* object) {
    if (!object) return nullptr;
    // Created on first request and then shared, so clearing this one block makes all Refs to the
    // object read null.
    if (!object->handle_) {
        object->handle_ = std::make_shared<ObjectHandle>();
        object->handle_->object = const_cast<Object*>(object);
    }
    // A destroyed object hands out an already-cleared handle.
    return object->handle_;
}
}  // namespace detail

Object::Object() : instanceId_(g_nextInstanceId++) {}

Object::~Object() {
    // The handle may by now belong to a replacement object, so it is cleared only while it still
    // points here.
    if (handle_ && handle_->object == this) handle_->object = nullptr;
}

void Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    auto handle = detail::HandleOf(object);
    if (!handle->object) return;  // already carried out
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroy: a Transform cannot be destroyed on its own; destroy its GameObject (\"" +
                       c->name() + "\")");
            return;
        }
        if (c->gameObject() && c->gameObject()->isTemplate()) {
            Log::Error("Destroy: \"" + c->name() + "\" belongs to an object template");
            return;
        }
    } else if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->isTemplate()) {
            Log::Error("Destroy: \"" + go->name() + "\" belongs to an object template");
            return;
        }
    }
    auto& w = detail::W();
    // Without a positive delay the due time is minus infinity, which is below any clock value.
    // Destroy(x, 5) at time 10 queues 15, Destroy(x, 2) at time 11 lowers it to 13, and a plain
    // Destroy(x) then beats both.
    double due =
        delaySeconds > 0.0f ? Time::timeAsDouble() + delaySeconds : -std::numeric_limits<double>::infinity();
    ObjectAccess::destroyPending(object) = true;
    for (auto& d : w.destroyQueue) {
        if (d.handle == handle) {
            d.due = std::min(d.due, due);
            return;
        }
    }
    w.destroyQueue.push_back({handle, due});
}

void DontDestroyOnLoad(Object* object) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    }
    if (!go || go->isTemplate() || !detail::HandleOf(go)->object) return;
    Transform* root = go->transform()->root();
    GameObject* rootGo = root->gameObject();
    detail::SceneData* persistent = detail::PersistentScene();
    if (ObjectAccess::scene(rootGo) == persistent) return;
    detail::MoveToScene(rootGo, persistent);
}

static void CollectAll(GameObject* go, bool includeInactive, std::vector<GameObject*>& out) {
    // Returning here skips the whole subtree, not just this object.
    if (!includeInactive && !go->activeInHierarchy()) return;
    if (ObjectAccess::beingDestroyed(go)) return;
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectAll(c->gameObject(), includeInactive, out);
}

std::vector<GameObject*> AllGameObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    auto& w = detail::W();
    for (auto& s : w.scenes) {
        if (!s->isLoaded) continue;
        for (GameObject* r : s->roots) CollectAll(r, includeInactive, out);
    }
    if (w.persistent)
        for (GameObject* r : w.persistent->roots) CollectAll(r, includeInactive, out);
    return out;
}

}  // namespace engine
