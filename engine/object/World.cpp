/*
 * Keeps the engine's objects in scene-owned stores and drives their lifecycle. Activation changes
 * go through PropagateActive, which settles the active flags of a subtree and then hands each
 * changed object's components to SyncComponent for Awake, OnEnable or OnDisable. Awakened
 * components wait in pendingStart for RunStartPass and sit in updateList, which the per-frame
 * calls walk. Destruction runs the hooks and unlinks at once but parks the memory in graveyard
 * lists, which ProcessDestroyQueue empties at its end. The raw pointers in the lists stay valid
 * only because CompactLists drops destroyed components before that memory is freed.
 */
#include "engine/object/World.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/object/Transform.h"
#include "engine/tasks/Routine.h"
#include "engine/time/Time.h"

namespace engine::detail {

using OA = ObjectAccess;
using CA = ComponentAccess;

World& W() {
    static World world;
    return world;
}

// Handle 0 means no scene, as numbering starts at 1. The persistent scene is kept outside the
// scenes list, so it needs its own check.
SceneData* FindScene(int handle) {
    World& w = W();
    if (handle == 0) return nullptr;
    for (auto& s : w.scenes)
        if (s->handle == handle) return s.get();
    if (w.persistent && w.persistent->handle == handle) return w.persistent.get();
    return nullptr;
}

SceneData* PersistentScene() {
    World& w = W();
    if (!w.persistent) {
        w.persistent = std::make_unique<SceneData>();
        w.persistent->handle = w.nextSceneHandle++;
        w.persistent->name = "DontDestroyOnLoad";
        w.persistent->isLoaded = true;
        w.persistent->isPersistent = true;
    }
    return w.persistent.get();
}

// A scene that is being awakened takes precedence over the active one, unless it is not loaded or
// is already unloading. With neither available, an empty "Untitled" scene is created and made
// active.
SceneData* ActiveSceneOrCreate() {
    World& w = W();
    if (w.awakening && w.awakening->isLoaded && !w.awakening->unloading) return w.awakening;
    if (!w.active) {
        auto s = std::make_unique<SceneData>();
        s->handle = w.nextSceneHandle++;
        s->name = "Untitled";
        s->isLoaded = true;
        w.active = s.get();
        w.scenes.push_back(std::move(s));
    }
    return w.active;
}

// Records the object's index in the store as its slot, which lets ReleaseFromStore find it without
// a search. The slot has to be read before the push, while size() is still the new index.
void AdoptObject(SceneData* scene, std::unique_ptr<GameObject> go, bool asRoot) {
    GameObject* raw = go.get();
    OA::scene(raw) = scene;
    OA::sceneSlot(raw) = scene->store.size();
    scene->store.push_back(std::move(go));
    if (asRoot) scene->roots.push_back(raw);
}

static std::unique_ptr<GameObject> ReleaseFromStore(GameObject* go) {
    SceneData* s = OA::scene(go);
    std::size_t slot = OA::sceneSlot(go);
    std::unique_ptr<GameObject> owned = std::move(s->store[slot]);
    // The last entry fills the gap, so removal takes constant time but store order is not kept.
    // Releasing slot 1 of 5 moves entry 4 into slot 1, and its recorded slot must change to 1 with
    // it.
    if (slot + 1 != s->store.size()) {
        s->store[slot] = std::move(s->store.back());
        OA::sceneSlot(s->store[slot].get()) = slot;
    }
    s->store.pop_back();
    return owned;
}

void RemoveRoot(SceneData* scene, GameObject* go) {
    auto& r = scene->roots;
    auto it = std::find(r.begin(), r.end(), go);
    if (it != r.end()) r.erase(it);
}

// Parent links are untouched; only the owning store changes, object by object down the tree.
static void MoveStoreRecursive(GameObject* go, SceneData* to) {
    std::unique_ptr<GameObject> owned = ReleaseFromStore(go);
    AdoptObject(to, std::move(owned), false);
    for (Transform* c : go->transform()->children()) MoveStoreRecursive(c->gameObject(), to);
}

void MoveToScene(GameObject* go, SceneData* scene) {
    SceneData* from = OA::scene(go);
    if (from == scene || !from || !scene) return;
    // Only a parentless object is listed in roots. It goes to the end of the new scene's list; a
    // child moves stores without touching either list.
    bool wasRoot = go->transform()->parent() == nullptr;
    if (wasRoot) RemoveRoot(from, go);
    MoveStoreRecursive(go, scene);
    if (wasRoot) scene->roots.push_back(go);
}

// --- Activation -----------------------------------------------------------

void LogHookException(Component* c, const char* hook) {
    std::string where = std::string(hook) + " of " + c->typeName() + " on \"" +
                        (c->gameObject() ? c->gameObject()->name() : std::string("?")) + "\"";
    Log::CurrentException(where);
}

// Sets the flags and gathers the changed objects, parents before children, without running a hook.
// A template, an object being destroyed or one in a scene that is not loaded counts as inactive
// whatever its own flag says.
static void CollectChanged(GameObject* go, bool parentActive, std::vector<GameObject*>& changed) {
    SceneData* s = OA::scene(go);
    bool now = parentActive && go->activeSelf() && !OA::isTemplate(go) && !OA::beingDestroyed(go) && s &&
               s->isLoaded;
    // Children depend on this object only through its active state, so when that is unchanged the
    // walk can stop here.
    if (now == go->activeInHierarchy()) return;
    OA::activeInHierarchy(go) = now;
    GameObject::NoteActivityChange();
    changed.push_back(go);
    for (Transform* c : go->transform()->children()) CollectChanged(c->gameObject(), now, changed);
}

void PropagateActive(GameObject* go) {
    Transform* p = go->transform()->parent();
    bool parentActive = p ? p->gameObject()->activeInHierarchy() : true;
    std::vector<GameObject*> changed;
    CollectChanged(go, parentActive, changed);
    // Hooks start only once the whole subtree has its new flags, so none of them sees a
    // half-updated tree. The inner loop goes by index and rereads size() because a hook may add
    // components to the list.
    for (GameObject* g : changed) {
        auto& comps = OA::components(g);
        for (std::size_t i = 0; i < comps.size(); ++i) SyncComponent(comps[i].get());
    }
}

// Can be called repeatedly: the awoken and enabledNotified flags record which hooks have run, so
// only a difference from the wanted state causes a call.
void SyncComponent(Component* c) {
    if (CA::destroyed(c) || CA::isTransform(c)) return;
    GameObject* go = c->gameObject();
    if (!go) return;
    World& w = W();
    // Awake depends on the object being active, not on the component being enabled. The flag is
    // set before the hook so that a nested sync from inside Awake cannot run it twice.
    if (go->activeInHierarchy() && !CA::awoken(c) && !CA::dying(c)) {
        CA::awoken(c) = true;
        CA::awakeFrame(c) = Time::frameCount();
        if (!CA::inUpdateList(c)) {
            CA::inUpdateList(c) = true;
            w.updateList.push_back(c);
        }
        w.pendingStart.push_back(c);
        SafeCall(c, "Awake", [c] { c->Awake(); });
        if (CA::destroyed(c)) return;
    }
    // Worked out after Awake, since that hook may have disabled the component or deactivated its
    // object.
    bool want = go->activeInHierarchy() && c->enabledSelf() && CA::awoken(c) && !CA::dying(c);
    if (want && !CA::enabledNotified(c)) {
        CA::enabledNotified(c) = true;
        SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
    } else if (!want && CA::enabledNotified(c)) {
        CA::enabledNotified(c) = false;
        // Routines stop only when the object is inactive; disabling just the component leaves them
        // running.
        if (!go->activeInHierarchy() && CA::routineCount(c) > 0) Tasks::StopAll(c);
        SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
    }
    // Catches routines started during OnDisable, and those of a component that was not enabled in
    // the first place.
    if (!go->activeInHierarchy() && CA::routineCount(c) > 0) Tasks::StopAll(c);
}

// --- Destruction ----------------------------------------------------------

static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectSubtree(c->gameObject(), out);
}

// References share the handle, so clearing its pointer makes them all read null while the object's
// memory still exists.
static void ClearHandle(Object* o) {
    auto& h = OA::handle(o);
    if (h) h->object = nullptr;
    OA::destroyPending(o) = true;
}

static void DestroyGameObjectNow(GameObject* go) {
    // A hook below may ask to destroy the same object again; the flag ends that nested call.
    if (OA::beingDestroyed(go)) return;
    World& w = W();
    std::vector<GameObject*> tree;
    CollectSubtree(go, tree);
    // Marking the tree first is what makes PropagateActive compute every object in it as inactive.
    for (GameObject* g : tree) {
        OA::beingDestroyed(g) = true;
        OA::destroyPending(g) = true;
    }
    // OnDisable (and routines stopped) through the normal deactivation path.
    PropagateActive(go);
    // OnDestroy of everything that was awakened, depth first.
    for (GameObject* g : tree) {
        auto& comps = OA::components(g);
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (CA::destroyed(c) || CA::isTransform(c)) continue;
            CA::dying(c) = true;
            if (CA::awoken(c)) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    // Hooks may have added children; take the tree again.
    tree.clear();
    CollectSubtree(go, tree);
    // Read once so the per-component routine checks can be skipped when nothing is running.
    bool anyTasks = Tasks::runningCount() > 0;
    for (GameObject* g : tree) {
        OA::beingDestroyed(g) = true;
        for (auto& c : OA::components(g)) {
            if (anyTasks && CA::routineCount(c.get()) > 0) Tasks::StopAll(c.get());
            CA::MarkDestroyed(c.get());
            CA::dying(c.get()) = true;
            ClearHandle(c.get());
            ++w.destroyedSinceCompact;
        }
        if (anyTasks) Tasks::StopAll(g);
        ClearHandle(g);
    }
    // Unlink from the hierarchy.
    Transform* t = go->transform();
    Transform* parent = t->parent();
    SceneData* scene = OA::scene(go);
    if (parent) {
        auto& siblings = OA::children(parent);
        siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
        OA::parent(t) = nullptr;
        // A parent that is itself being destroyed gets no notice about its children.
        if (!OA::beingDestroyed(parent->gameObject())) {
            auto& pc = OA::components(parent->gameObject());
            for (std::size_t i = 0; i < pc.size(); ++i) {
                Component* c = pc[i].get();
                if (CA::awoken(c) || CA::isTransform(c))
                    SafeCall(c, "OnTransformChildrenChanged", [c] { c->OnTransformChildrenChanged(); });
            }
        }
    } else if (scene) {
        RemoveRoot(scene, go);
    }
    // Ownership passes to the graveyard rather than ending here, because a hook of one of these
    // objects may be what called for the destruction.
    for (GameObject* g : tree) {
        if (OA::scene(g)) {
            w.graveObjects.push_back(ReleaseFromStore(g));
            OA::scene(g) = nullptr;
        }
    }
}

static void DestroyComponentNow(Component* c) {
    if (CA::destroyed(c) || CA::dying(c) || CA::isTransform(c)) return;
    World& w = W();
    GameObject* go = c->gameObject();
    // Set before any hook, so a nested destroy returns at the guard above and SyncComponent cannot
    // enable the component again.
    CA::dying(c) = true;
    if (CA::enabledNotified(c)) {
        CA::enabledNotified(c) = false;
        SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (CA::routineCount(c) > 0) Tasks::StopAll(c);
    if (CA::awoken(c)) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    // OnDestroy may have started new routines, so they are stopped a second time.
    if (CA::routineCount(c) > 0) Tasks::StopAll(c);
    CA::MarkDestroyed(c);
    ClearHandle(c);
    ++w.destroyedSinceCompact;
    // While the whole object is being destroyed the component stays in its list, which
    // DestroyGameObjectNow is walking; it is then freed along with the object.
    if (go && !OA::beingDestroyed(go)) {
        auto& comps = OA::components(go);
        for (auto it = comps.begin(); it != comps.end(); ++it) {
            if (it->get() == c) {
                w.graveComponents.push_back(std::move(*it));
                comps.erase(it);
                break;
            }
        }
    }
}

void DestroyNow(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(c);
    }
}

void DestroySceneObjects(SceneData* scene) {
    // Works on a copy, since each destruction removes its root from the scene's list. The scene
    // check skips roots that an earlier hook destroyed or moved elsewhere.
    std::vector<GameObject*> roots = scene->roots;
    for (GameObject* r : roots) {
        if (OA::scene(r) == scene) DestroyGameObjectNow(r);
    }
}

void CompactLists() {
    World& w = W();
    if (w.destroyedSinceCompact == 0) return;
    std::erase_if(w.updateList, [](Component* c) { return CA::destroyed(c); });
    std::erase_if(w.pendingStart, [](Component* c) { return CA::destroyed(c); });
    w.destroyedSinceCompact = 0;
}

void FreeGraveyard() {
    World& w = W();
    // Must come before the freeing, or the lists would hold pointers to freed components.
    CompactLists();
    // Freeing may run destructors that destroy more (rare); loop until empty.
    for (int round = 0; round < 8; ++round) {
        if (w.graveObjects.empty() && w.graveComponents.empty() && w.graveScenes.empty()) break;
        // The lists are emptied into locals first, so destructors that bury more objects append to
        // the members and not to a vector being cleared. Those wait for the next round.
        auto objs = std::move(w.graveObjects);
        auto comps = std::move(w.graveComponents);
        auto scenes = std::move(w.graveScenes);
        w.graveObjects.clear();
        w.graveComponents.clear();
        w.graveScenes.clear();
        comps.clear();
        objs.clear();
        scenes.clear();
        CompactLists();
    }
}

void ProcessDestroyQueue() {
    World& w = W();
    // Hooks can queue further destroys; those already due are handled in another round of the same
    // call, up to 100 rounds. With the time at 1.5, an entry due at 2.0 goes back in the queue.
    for (int round = 0; round < 100 && !w.destroyQueue.empty(); ++round) {
        double now = Time::timeAsDouble();
        std::vector<World::PendingDestroy> due;
        std::vector<World::PendingDestroy> later;
        for (auto& d : w.destroyQueue) {
            if (!d.handle->object) continue;
            (d.due <= now ? due : later).push_back(std::move(d));
        }
        w.destroyQueue = std::move(later);
        if (due.empty()) break;
        // The handle is checked again because an earlier destruction in this batch may have taken
        // this object with it.
        for (auto& d : due)
            if (d.handle->object) DestroyNow(d.handle->object);
    }
    FreeGraveyard();
}

// --- Per-frame calls ------------------------------------------------------

void RunStartPass() {
    World& w = W();
    if (w.pendingStart.empty()) return;
    int frame = Time::frameCount();
    std::vector<Component*> list;
    // Swapping leaves pendingStart empty, so components awakened by a Start hook collect there for
    // a later pass.
    list.swap(w.pendingStart);
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (CA::destroyed(c) || CA::started(c)) continue;
        // Start waits for a later frame than Awake and for the component to be enabled: one
        // awakened in frame 10 starts in frame 11 at the earliest. Until then it is put back.
        if (CA::awakeFrame(c) >= frame || !CA::enabledNotified(c)) {
            w.pendingStart.push_back(c);
            continue;
        }
        CA::started(c) = true;
        SafeCall(c, "Start", [c] { c->Start(); });
    }
}

template <class F>
static void ForRunnable(const char* hook, F&& call) {
    auto& list = W().updateList;
    // The count is fixed up front, so components awakened during the pass are not visited in it.
    // Indexing survives the reallocation that such an append can cause.
    std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (CA::started(c) && CA::enabledNotified(c) && !CA::destroyed(c)) {
            try {
                call(c);
            } catch (...) {
                LogHookException(c, hook);
            }
        }
    }
}

void RunFixedUpdate() {
    ForRunnable("FixedUpdate", [](Component* c) { c->FixedUpdate(); });
}
void RunUpdate() {
    ForRunnable("Update", [](Component* c) { c->Update(); });
}
void RunLateUpdate() {
    ForRunnable("LateUpdate", [](Component* c) { c->LateUpdate(); });
}

// --- World lifetime -------------------------------------------------------

void ClearWorld() {
    World& w = W();
    w.updateList.clear();
    w.pendingStart.clear();
    w.destroyQueue.clear();
    w.active = nullptr;
    w.awakening = nullptr;
    // Free without hooks: objects first, then scenes.
    for (auto& s : w.scenes) {
        s->roots.clear();
        s->store.clear();
    }
    if (w.persistent) {
        w.persistent->roots.clear();
        w.persistent->store.clear();
    }
    w.graveObjects.clear();
    w.graveComponents.clear();
    w.graveScenes.clear();
    w.scenes.clear();
    w.persistent.reset();
    w.destroyedSinceCompact = 0;
}

void InitWorld() {
    ClearWorld();
    World& w = W();
    w.initialized = true;
    // With active and awakening both cleared, this creates a fresh "Untitled" scene.
    ActiveSceneOrCreate();
}

}  // namespace engine::detail
