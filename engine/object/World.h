#pragma once
// Internal: the world's object bookkeeping shared by the object, scene, time
// and task code. Not for game code.

#include <memory>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// Friend access to the private state of objects and components.
class ObjectAccess {
  public:
    static std::shared_ptr<detail::ObjectHandle>& handle(Object* o) { return o->handle_; }
    static bool& destroyPending(Object* o) { return o->destroyPending_; }
    static std::vector<std::unique_ptr<Component>>& components(GameObject* go) { return go->components_; }
    static detail::SceneData*& scene(GameObject* go) { return go->scene_; }
    static std::size_t& sceneSlot(GameObject* go) { return go->sceneSlot_; }
    static bool& activeSelf(GameObject* go) { return go->activeSelf_; }
    static bool& activeInHierarchy(GameObject* go) { return go->activeInHierarchy_; }
    static bool& isTemplate(GameObject* go) { return go->isTemplate_; }
    static bool& beingDestroyed(GameObject* go) { return go->beingDestroyed_; }
    static Transform*& transform(GameObject* go) { return go->transform_; }
    static GameObject* NewGameObject() { return new GameObject(); }
    static Transform*& parent(Transform* t) { return t->parent_; }
    static std::vector<Transform*>& children(Transform* t) { return t->children_; }
    // The subclass hook SetParent runs, for code that links a tree directly.
    static void NotifyParentChanged(Transform* t, Transform* oldParent, bool worldPositionStays) {
        t->OnParentChanged(oldParent, worldPositionStays);
    }
};

class ComponentAccess {
  public:
    static GameObject*& gameObject(Component* c) { return c->gameObject_; }
    static Component::Factory& factory(Component* c) { return c->factory_; }
    static int& routineCount(Component* c) { return c->routineCount_; }
    static bool destroyed(const Component* c) { return c->destroyed_; }
    static void MarkDestroyed(Component* c) {
        c->destroyed_ = true;
        GameObject::NoteActivityChange();
    }
    static bool& isTransform(Component* c) { return c->isTransform_; }
    static bool& awoken(Component* c) { return c->awoken_; }
    static bool& enabledNotified(Component* c) { return c->enabledNotified_; }
    static bool& started(Component* c) { return c->started_; }
    static int& awakeFrame(Component* c) { return c->awakeFrame_; }
    static bool& inUpdateList(Component* c) { return c->inUpdateList_; }
    static bool& dying(Component* c) { return c->dying_; }
};

namespace detail {

struct World {
    bool initialized = false;
    int nextSceneHandle = 1;
    std::vector<std::unique_ptr<SceneData>> scenes;  // loaded (and loading) scenes in load order
    std::unique_ptr<SceneData> persistent;           // "DontDestroyOnLoad"
    SceneData* active = nullptr;
    // The scene whose objects are being awakened by its activation: objects made meanwhile
    // belong to it (not to the active scene a single load is about to unload).
    SceneData* awakening = nullptr;

    std::vector<Component*> updateList;    // awakened components (not transforms), awake order
    std::vector<Component*> pendingStart;  // awakened, Start not yet run
    std::size_t destroyedSinceCompact = 0;

    struct PendingDestroy {
        std::shared_ptr<ObjectHandle> handle;
        double due;  // scaled time
    };
    std::vector<PendingDestroy> destroyQueue;

    // Carried-out destructions are freed at the end of the Destroy phase, so
    // code still running on a destroyed object's stack stays safe.
    std::vector<std::unique_ptr<GameObject>> graveObjects;
    std::vector<std::unique_ptr<Component>> graveComponents;
    std::vector<std::unique_ptr<SceneData>> graveScenes;
};

World& W();

SceneData* FindScene(int handle);
SceneData* PersistentScene();
SceneData* ActiveSceneOrCreate();

// Adds a root object to a scene's store (taking ownership).
void AdoptObject(SceneData* scene, std::unique_ptr<GameObject> go, bool asRoot);
// Moves an object (and its subtree) into another scene's store.
void MoveToScene(GameObject* go, SceneData* scene);
void RemoveRoot(SceneData* scene, GameObject* go);

// Recomputes activeInHierarchy for go's subtree and runs the hooks that implies.
void PropagateActive(GameObject* go);
// Brings one component's hooks in line with its object's state.
void SyncComponent(Component* c);

// Carries out a destruction now: OnDisable, OnDestroy, routines stopped, refs
// null; memory freed at the end of the frame's Destroy phase.
void DestroyNow(Object* object);
// Destroys every object of a scene now (scene unload): roots in order.
void DestroySceneObjects(SceneData* scene);
// The Destroy phase: due destroys, then compaction and freeing.
void ProcessDestroyQueue();
void FreeGraveyard();
void CompactLists();

// Start pass / update calls.
void RunStartPass();
void RunFixedUpdate();
void RunUpdate();
void RunLateUpdate();

// Calls a hook, logging an escaping exception.
template <class F>
inline void SafeCall(Component* c, const char* hook, F&& f);

void LogHookException(Component* c, const char* hook);

template <class F>
inline void SafeCall(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (...) {
        LogHookException(c, hook);
    }
}

// Copies an object tree without placing it anywhere (nothing awakened; every
// copied object is unowned until adopted). Field values are copied after the
// whole tree exists, so refs inside it are remapped.
struct CloneResult {
    GameObject* root = nullptr;
    std::vector<GameObject*> objects;  // the copied tree, depth first
};
CloneResult CloneTree(const GameObject* original, CloneContext& ctx, bool asTemplate);
// Places a freshly copied tree: under parent, or as a root of scene.
void PlaceTree(const CloneResult& tree, SceneData* scene, Transform* parent);

// The whole world is torn down (Shutdown): everything freed without hooks.
void ClearWorld();
void InitWorld();

}  // namespace detail
}  // namespace engine
