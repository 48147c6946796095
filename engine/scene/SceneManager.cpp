/*
 * Requests to load or unload a scene become entries in one first-in, first-out queue, and Process
 * works through it from the front. A load takes two passes: Stage parses the file and builds the
 * objects off to the side, then Activate puts them in the world's scene list, wakes them and fires
 * the events. The queue and the three events share one function-local state, while the scenes
 * themselves live in the world object from detail::W(). Lookups, counts and active-scene changes
 * act on that world at once, without the queue. Since hooks and event handlers may call back in
 * here, entries leave the queue before their callbacks run.
 */
#include "engine/scene/SceneManager.h"

#include <deque>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/object/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EngineSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/time/Time.h"

namespace engine {

std::string JsonErrorPlace(const std::string& text, std::size_t byte);
std::string JsonErrorDetail(const std::string& what);

namespace {

// One queued request. A load uses name, buildIndex, mode, read and staged; an unload uses
// unloadHandle, with name kept for the error text. The scene to unload is held by handle rather
// than pointer, because it may be gone by the time the entry is reached.
struct Operation {
    enum Kind { Load, Unload } kind = Load;
    std::string name;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> op;
    int unloadHandle = 0;
    // Separates the two passes of a load: false means the file is still to be staged, true means
    // staged holds the built scene and only activation is left.
    bool read = false;
    std::unique_ptr<detail::SceneData> staged;
};

struct ManagerState {
    std::deque<Operation> queue;
    Event<Scene, LoadSceneMode> sceneLoaded;
    Event<Scene, Scene> activeSceneChanged;
    Event<Scene> sceneUnloaded;
};

ManagerState& M() {
    static ManagerState m;
    return m;
}

std::string SceneFileLabel(const std::string& name) { return "scenes/" + name + ".scene.json"; }

// Reads and builds the scene's objects (not awakened). Throws SceneDataError.
std::unique_ptr<detail::SceneData> Stage(const Operation& o) {
    std::string label = SceneFileLabel(o.name);
    std::filesystem::path file = Resources::FindAssetFile(label);
    if (file.empty()) throw SceneDataError(label + ": the scene file was not found in the asset folders");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneDataError(label + ": the scene file cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw SceneDataError(label + ": " + JsonErrorPlace(text, e.byte) + ": malformed JSON" +
                             JsonErrorDetail(e.what()));
    }
    auto s = std::make_unique<detail::SceneData>();
    // The handle is taken before the build, so a load that fails in BuildScene still uses one up
    // and the next scene gets a later number.
    s->handle = detail::W().nextSceneHandle++;
    s->name = o.name;
    s->path = "scenes/" + o.name;
    s->buildIndex = o.buildIndex;
    // The scene is not in the world's list yet either, so no lookup finds it. If BuildScene
    // throws, the unique_ptr frees it and the loaded scenes are untouched.
    s->isLoaded = false;
    SceneBuilder::BuildScene(doc, s.get(), label);
    return s;
}

// New scenes are appended to the list, so the first match is the one loaded earliest. Returns null
// when no other scene qualifies.
detail::SceneData* FirstLoadedOtherThan(const detail::SceneData* except) {
    for (auto& s : detail::W().scenes)
        if (s.get() != except && s->isLoaded && !s->unloading) return s.get();
    return nullptr;
}

// Tears a scene down at once. changeActive only decides whether the activeSceneChanged event
// fires; Activate passes false because it has already announced the new scene.
void UnloadNow(detail::SceneData* scene, bool changeActive) {
    auto& w = detail::W();
    // Set before any object is destroyed, so that lookups, counts and further unload requests made
    // from destroy hooks already skip this scene.
    scene->unloading = true;
    detail::DestroySceneObjects(scene);
    Scene handle(scene->handle);
    if (w.active == scene) {
        detail::SceneData* next = FirstLoadedOtherThan(scene);
        w.active = next;
        // Handle 0 stands for no scene here, when nothing is left to become active.
        if (changeActive) M().activeSceneChanged.Invoke(handle, Scene(next ? next->handle : 0));
    }
    scene->isLoaded = false;
    M().sceneUnloaded.Invoke(handle);
    for (auto it = w.scenes.begin(); it != w.scenes.end(); ++it) {
        if (it->get() == scene) {
            // Ownership moves to graveScenes instead of ending here, so raw pointers to this scene
            // further up the call stack stay usable. The erase invalidates the iterator, hence the
            // break.
            w.graveScenes.push_back(std::move(*it));
            w.scenes.erase(it);
            break;
        }
    }
}

void Activate(Operation& o) {
    auto& w = detail::W();
    detail::SceneData* s = o.staged.get();
    w.scenes.push_back(std::move(o.staged));
    s->isLoaded = true;
    // A copy, because hooks run below may add, move or remove roots and would disturb a loop over
    // s->roots. The check inside the loop skips a root that an earlier hook moved to another
    // scene.
    std::vector<GameObject*> roots = s->roots;
    // Kept as handles so the flags can be cleared at the end without touching a scene that was
    // unloaded meanwhile.
    std::vector<int> replaced;
    if (o.mode == LoadSceneMode::Single)
        for (auto& other : w.scenes)
            if (other.get() != s && other->isLoaded && !other->isPersistent && !other->unloading) {
                other->replaced = true;
                replaced.push_back(other->handle);
            }
    // The previous value is saved and put back, so one activation running inside another does not
    // lose the outer scene.
    detail::SceneData* outer = w.awakening;
    w.awakening = s;
    for (GameObject* r : roots)
        if (ObjectAccess::scene(r) == s) detail::PropagateActive(r);
    w.awakening = outer;
    Scene scene(s->handle);
    if (o.mode == LoadSceneMode::Single) {
        Scene old(w.active ? w.active->handle : 0);
        // Collected before the events fire, so a scene that a handler creates is not in the list
        // and survives the switch.
        std::vector<detail::SceneData*> others;
        for (auto& other : w.scenes)
            if (other.get() != s) others.push_back(other.get());
        // The active scene changes before the handlers run, so GetActiveScene already returns the
        // new one inside them.
        w.active = s;
        Time::MarkLevelLoaded();
        M().activeSceneChanged.Invoke(old, scene);
        M().sceneLoaded.Invoke(scene, LoadSceneMode::Single);
        for (detail::SceneData* other : others) {
            bool stillThere = false;
            // Handlers and earlier unloads have run since the list was made, so the pointer is
            // only compared until it is found among the live scenes, and only then dereferenced.
            for (auto& x : w.scenes) stillThere |= x.get() == other;
            if (stillThere && !other->unloading) UnloadNow(other, false);
        }
        // What only the replaced scenes held goes with them; a game walking through many
        // scenes would otherwise keep every texture it ever showed.
        Resources::UnloadUnusedAssets();
    } else {
        M().sceneLoaded.Invoke(scene, LoadSceneMode::Additive);
    }
    // A scene that somehow survived its replacement is an ordinary loaded scene again.
    for (int handle : replaced)
        if (detail::SceneData* d = detail::FindScene(handle)) d->replaced = false;
}

std::shared_ptr<AsyncOperation> QueueLoad(const std::string& name, int index, LoadSceneMode mode) {
    Operation o;
    o.kind = Operation::Load;
    o.name = name;
    o.buildIndex = index;
    o.mode = mode;
    o.op = std::make_shared<AsyncOperation>();
    // Copied before the move below, which leaves o.op null.
    auto op = o.op;
    M().queue.push_back(std::move(o));
    return op;
}

}  // namespace

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    int index = EngineSettings::BuildIndexOf(name);
    if (index < 0) {
        Log::Error("SceneManager: scene \"" + std::string(name) +
                   "\" is not in the build list (EngineSettings.json buildScenes)");
        return nullptr;
    }
    return QueueLoad(std::string(name), index, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const auto& list = EngineSettings::Get().buildScenes;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::Error("SceneManager: build index " + std::to_string(buildIndex) + " is not in the build list");
        return nullptr;
    }
    return QueueLoad(list[static_cast<std::size_t>(buildIndex)], buildIndex, mode);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) { LoadSceneAsync(name, mode); }
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { LoadSceneAsync(buildIndex, mode); }

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene s = GetSceneByName(name);
    if (!s.IsValid()) {
        Log::Error("SceneManager: cannot unload \"" + std::string(name) +
                   "\": no loaded scene has that name");
        return nullptr;
    }
    return UnloadSceneAsync(s);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const Scene& scene) {
    detail::SceneData* d = scene.data();
    if (!d || !d->isLoaded || d->isPersistent || d->unloading) {
        Log::Error("SceneManager: cannot unload a scene that is not loaded (or the persistent scene)");
        return nullptr;
    }
    // Unloads already queued count as done. With two scenes loaded and one unload waiting, loaded
    // is 2 - 1 = 1 and a second request is refused; with three loaded it is 3 - 1 = 2 and goes
    // through. Queued loads add nothing, since they may still fail.
    int loaded = 0;
    for (auto& s : detail::W().scenes)
        if (s->isLoaded && !s->unloading) ++loaded;
    for (auto& q : M().queue)
        if (q.kind == Operation::Unload) --loaded;
    if (loaded <= 1) {
        Log::Error("SceneManager: cannot unload \"" + d->name + "\": it is the last loaded scene");
        return nullptr;
    }
    Operation o;
    o.kind = Operation::Unload;
    o.name = d->name;
    o.unloadHandle = d->handle;
    o.op = std::make_shared<AsyncOperation>();
    auto op = o.op;
    M().queue.push_back(std::move(o));
    return op;
}

Scene SceneManager::CreateScene(std::string_view name) {
    if (GetSceneByName(name).IsValid()) {
        Log::Error("SceneManager: a scene named \"" + std::string(name) + "\" is loaded already");
        return Scene();
    }
    auto& w = detail::W();
    auto s = std::make_unique<detail::SceneData>();
    s->handle = w.nextSceneHandle++;
    s->name = std::string(name);
    s->isLoaded = true;
    Scene out(s->handle);
    w.scenes.push_back(std::move(s));
    // Only fills an empty slot: an existing active scene stays active, and no activeSceneChanged
    // fires in either case.
    if (!w.active) w.active = w.scenes.back().get();
    return out;
}

bool SceneManager::SetActiveScene(const Scene& scene) {
    detail::SceneData* d = scene.data();
    if (!d || !d->isLoaded || d->isPersistent || d->unloading) {
        Log::Error("SceneManager: only a loaded scene can be the active scene");
        return false;
    }
    auto& w = detail::W();
    // Choosing the scene that is already active succeeds without firing the event.
    if (w.active == d) return true;
    Scene old(w.active ? w.active->handle : 0);
    w.active = d;
    M().activeSceneChanged.Invoke(old, scene);
    return true;
}

Scene SceneManager::GetActiveScene() {
    auto& w = detail::W();
    return Scene(w.active ? w.active->handle : 0);
}

// Loading does not refuse a name that is already loaded, so several scenes can match; the earliest
// loaded wins, and unloading by name picks that one too.
Scene SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : detail::W().scenes)
        if (s->isLoaded && !s->unloading && s->name == name) return Scene(s->handle);
    return Scene();
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (auto& s : detail::W().scenes)
        if (s->isLoaded && !s->unloading && s->buildIndex == buildIndex && buildIndex >= 0)
            return Scene(s->handle);
    return Scene();
}

Scene SceneManager::GetSceneAt(int index) {
    int i = 0;
    for (auto& s : detail::W().scenes) {
        if (!s->isLoaded || s->unloading) continue;
        // i advances only for scenes that count. With A loaded, B unloading and C loaded, index 1
        // gives C. A negative or too large index matches nothing and gives an invalid Scene.
        if (i++ == index) return Scene(s->handle);
    }
    return Scene();
}

int SceneManager::sceneCount() {
    int n = 0;
    for (auto& s : detail::W().scenes) n += (s->isLoaded && !s->unloading) ? 1 : 0;
    return n;
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(EngineSettings::Get().buildScenes.size());
}

void SceneManager::MoveGameObjectToScene(GameObject* go, const Scene& scene) {
    detail::SceneData* d = scene.data();
    if (!go || !d || !d->isLoaded) {
        Log::Error("SceneManager.MoveGameObjectToScene: needs an object and a loaded scene");
        return;
    }
    if (go->transform()->parent()) {
        Log::Error("SceneManager.MoveGameObjectToScene: only root objects can move (\"" + go->name() + "\")");
        return;
    }
    detail::MoveToScene(go, d);
    detail::PropagateActive(go);
}

Scene SceneManager::persistentScene() { return Scene(detail::PersistentScene()->handle); }

bool SceneManager::busy() { return !M().queue.empty(); }

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return M().sceneLoaded; }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return M().activeSceneChanged; }
Event<Scene>& SceneManager::sceneUnloaded() { return M().sceneUnloaded; }

void SceneManager::Process() {
    auto& q = M().queue;
    // Bounded: operations queued by the events of this pass wait for the next frame.
    std::size_t budget = q.size();
    while (!q.empty() && budget-- > 0) {
        Operation& o = q.front();
        if (o.kind == Operation::Unload) {
            // Taken out of the queue before any hook or handler runs, so those can queue more work
            // or clear the queue without touching this entry. The reference o is dead after
            // pop_front.
            Operation done = std::move(o);
            q.pop_front();
            detail::SceneData* d = detail::FindScene(done.unloadHandle);
            // Checked again because things may have changed since the request. If the same scene
            // was queued twice, the second entry ends up here with the scene no longer loaded and
            // finishes as failed.
            if (d && d->isLoaded && !d->unloading && sceneCount() > 1) {
                UnloadNow(d, true);
                Resources::UnloadUnusedAssets();
                done.op->Finish(false);
            } else {
                std::string err = "SceneManager: \"" + done.name + "\" cannot be unloaded any more";
                Log::Error(err);
                done.op->Finish(true, err);
            }
            continue;
        }
        if (!o.read) {
            o.read = true;
            try {
                o.staged = Stage(o);
            } catch (const std::exception& e) {
                // A failed load is removed and the pass goes on with the next entry, so one bad
                // file does not block the queue.
                Operation failed = std::move(o);
                q.pop_front();
                std::string err = std::string("Scene load failed: ") + e.what();
                Log::Error(err);
                failed.op->Finish(true, err);
                continue;
            }
            o.op->SetProgress(0.9f);
            // Activation waits for the next pass, so a frame always sees the read scene at 0.9 before
            // it wakes, as with a real asynchronous read.
            break;
        }
        // By now the scene was staged in an earlier pass. While held, it stays at the front and is
        // asked again on each call.
        if (!o.op->allowSceneActivation()) break;  // held: later operations wait too
        Operation done = std::move(o);
        q.pop_front();
        Activate(done);
        done.op->Finish(false);
    }
}

// Drops the subscribers along with the waiting operations, so listeners have to subscribe again
// afterwards. Scenes already loaded are not touched here.
void SceneManager::Reset() {
    M().queue.clear();
    M().sceneLoaded.Clear();
    M().activeSceneChanged.Clear();
    M().sceneUnloaded.Clear();
}

}  // namespace engine
