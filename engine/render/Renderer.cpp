/*
 * Keeps a list of every living renderer and defines the order in which renderers are drawn.
 * Constructors and destructors maintain the list and raise a change counter, which lets callers
 * notice that it differs from what they last saw. Sort and DrawsBefore build the same key from
 * layer, order, depth and creation number, so they agree with each other.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SortingLayer.h"

namespace engine {

namespace {
std::vector<Renderer*>& Registry() {
    static auto* r = new std::vector<Renderer*>();  // never destroyed: templates die during exit
    return *r;
}
std::uint64_t gRegistryChanges = 0;
std::uint64_t& CreationCounter() {
    static std::uint64_t n = 0;
    return n;
}
}  // namespace

Renderer::Renderer() : creation_(++CreationCounter()) {
    ++gRegistryChanges;
    registryIndex_ = Registry().size();
    Registry().push_back(this);
}

Renderer::~Renderer() {
    ++gRegistryChanges;
    auto& r = Registry();
    // Removes in constant time: the last entry moves into the gap and learns its new index. The
    // order of the list therefore changes, and it must not be taken for creation order.
    if (registryIndex_ < r.size() && r[registryIndex_] == this) {
        r[registryIndex_] = r.back();
        r[registryIndex_]->registryIndex_ = registryIndex_;
        r.pop_back();
    }
}

const std::vector<Renderer*>& Renderer::all() { return Registry(); }
std::uint64_t Renderer::registryChanges() { return gRegistryChanges; }

void Renderer::SetSortingLayerID(int id) {
    if (id != sortingLayerID_) NoteStateChange();
    sortingLayerID_ = id;
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }

void Renderer::SetSortingLayerName(std::string_view name) { SetSortingLayerID(SortingLayer::NameToID(name)); }

// By default the quad is of kind None, which DrawPrepared accepts and draws nothing for.
void Renderer::PrepareQuad(const WorldToScreenMap&, int, PreparedQuad& out) const { out = {}; }

void Renderer::VisitFields(FieldVisitor& v) {
    NoteStateChange();  // a visitor may write the fields directly
    Behaviour::VisitFields(v);
    v.Field("sortingLayerID", sortingLayerID_);
    // The name is taken after the id was visited, so it reflects a newly written id. It is applied
    // only if the visitor changed it to something non-empty, in which case it wins over the id.
    visitedLayer_ = sortingLayerName();
    std::string before = visitedLayer_;
    v.Field("sortingLayer", visitedLayer_);
    if (visitedLayer_ != before && !visitedLayer_.empty()) SetSortingLayerName(visitedLayer_);
    v.Field("sortingOrder", sortingOrder_);
}

namespace {
struct SortKey {
    int layer;
    int order;
    float z;
    std::uint64_t creation;
    Renderer* r;
};
bool KeyLess(const SortKey& a, const SortKey& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // further away first
    // Creation numbers are unique, so no two renderers tie and the unstable std::sort still gives
    // the same order every time.
    return a.creation < b.creation;
}
SortKey KeyOf(const Renderer& r) {
    Transform* t = r.gameObject() ? r.gameObject()->transform() : nullptr;
    return {SortingLayer::GetLayerValueFromID(r.sortingLayerID()), r.sortingOrder(),
            t ? t->position().z : 0.0f, r.creationIndex(), const_cast<Renderer*>(&r)};
}
}  // namespace

bool Renderer::DrawsBefore(const Renderer& a, const Renderer& b) { return KeyLess(KeyOf(a), KeyOf(b)); }

void Renderer::Sort(std::vector<Renderer*>& list) {
    // Keys are worked out once per renderer, not at each comparison, and the buffer is reused by
    // later calls on the same thread.
    thread_local std::vector<SortKey> keys;
    keys.clear();
    keys.reserve(list.size());
    for (Renderer* r : list) keys.push_back(KeyOf(*r));
    // Lists mostly arrive in order already (created in drawing order): one pass then.
    if (!std::is_sorted(keys.begin(), keys.end(), KeyLess)) std::sort(keys.begin(), keys.end(), KeyLess);
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = keys[i].r;
}

}  // namespace engine
