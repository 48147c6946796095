/*
 * Answers each query on a Scene handle by looking its number up afresh, so an unknown handle
 * yields a neutral value (empty text, -1, false, 0 or an empty list) instead of an error.
 */
#include "engine/scene/Scene.h"

#include "engine/object/World.h"

namespace engine {

namespace {
const std::string& Empty() {
    static const std::string e;
    return e;
}
}  // namespace

detail::SceneData* Scene::data() const { return detail::FindScene(handle_); }

const std::string& Scene::name() const {
    auto* d = data();
    return d ? d->name : Empty();
}
const std::string& Scene::path() const {
    auto* d = data();
    return d ? d->path : Empty();
}
int Scene::buildIndex() const {
    auto* d = data();
    return d ? d->buildIndex : -1;
}
bool Scene::isLoaded() const {
    auto* d = data();
    return d && d->isLoaded;
}
bool Scene::isBeingReplaced() const {
    auto* d = data();
    return d && d->isLoaded && d->replaced;
}
int Scene::rootCount() const {
    auto* d = data();
    return d ? static_cast<int>(d->roots.size()) : 0;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    auto* d = data();
    if (!d) return {};
    std::vector<GameObject*> out;
    // Roots already being destroyed are left out, so this list can be shorter than rootCount(),
    // which counts them too.
    for (GameObject* g : d->roots)
        if (!ObjectAccess::beingDestroyed(g)) out.push_back(g);
    return out;
}

}  // namespace engine
