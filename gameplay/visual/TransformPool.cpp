/*
 * Recycles copies of one example object by moving them between two lists, one waiting and one
 * handed out. The constructor fills the waiting list through Return, Get takes from its end, and
 * Return files an object back and resets its transform. Both lists are searched by object pointer.
 */
#include "gameplay/visual/TransformPool.h"

#include <algorithm>

#include "core/EList.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"

namespace KIV {

namespace {
using List = std::vector<engine::Ref<engine::GameObject>>;
void Erase(List& list, const engine::GameObject* go) {
    auto it = std::find_if(list.begin(), list.end(), [go](const auto& r) { return r.get() == go; });
    if (it != list.end()) list.erase(it);
}
bool Holds(const List& list, const engine::GameObject* go) {
    return std::any_of(list.begin(), list.end(), [go](const auto& r) { return r.get() == go; });
}
}  // namespace

TransformPool::TransformPool(engine::GameObject* example, int count, bool spawnLacking_)
    : exampleObject(example), spawnLacking(spawnLacking_) {
    // Without an example the pool stays empty, and Get answers null even when spawnLacking is set.
    if (!example) return;
    exampleSpriteRenderer = example->GetComponent<engine::SpriteRenderer>();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* copy = engine::Instantiate(example);
        copy->SetName(example->name());
        // Filing a new copy through Return switches it off and places it like one that comes back.
        Return(copy);
    }
    example->SetActive(false);
}

void TransformPool::SetCorrectTransform(engine::GameObject* object) const {
    engine::GameObject* example = exampleObject.get();
    if (!object || !example) return;
    engine::Transform* t = object->transform();
    engine::Transform* e = example->transform();
    // The parent is set first because the local values below are relative to it.
    t->SetParent(e->parent(), false);
    t->SetLocalPosition(e->localPosition());
    t->SetLocalRotation(e->localRotation());
    t->SetLocalScale(e->localScale());
}

void TransformPool::Return(engine::GameObject* object) {
    if (!object) return;
    object->SetActive(false);
    Erase(_onScene, object);
    // A second entry for the same object would let Get hand it to two users at once.
    if (!Holds(_inPool, object)) _inPool.emplace_back(object);
    SetCorrectTransform(object);
}

engine::GameObject* TransformPool::Get() {
    engine::GameObject* object = nullptr;
    // Pooled objects destroyed elsewhere read null and are passed over.
    while (!object) {
        auto last = Extensions::EList::GetLastAndRemove(_inPool);
        if (!last) break;
        object = last->get();
    }
    if (!object && spawnLacking && exampleObject) {
        engine::Transform* e = exampleObject->transform();
        object = engine::Instantiate(exampleObject.get(), e->position(), e->rotation());
    }
    if (!object) return nullptr;
    // The order is read from the example at every Get, so a change made by the previous user does
    // not carry over.
    if (auto* r = object->GetComponent<engine::SpriteRenderer>(); r && exampleSpriteRenderer)
        r->SetSortingOrder(exampleSpriteRenderer->sortingOrder());
    object->SetActive(true);
    _onScene.emplace_back(object);
    Erase(_inPool, object);
    return object;
}

}  // namespace KIV
