/*
 * Shifts the sorting orders of a whole block of sprites together so that their order among
 * themselves is kept. RefreshDelta measures the lowest and highest order; each order or layer
 * check then compares a wanted value with its _current twin, updates the stored range and passes
 * the difference to Shift. Awake measures first because later shifts are relative to that range.
 * The editor layer is separate: it sets a sorting layer ID and leaves the orders alone.
 * RefreshLists only maintains the lists of children and renderers.
 */
#include "gameplay/visual/SpriteOrderAndLayerController.h"

#include <algorithm>
#include <limits>
#include <stack>
#include <stdexcept>

#include "core/ETransform.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Transform.h"

namespace KIV {

using engine::SpriteRenderer;
using engine::Transform;

// The order is remembered even when the renderer is gone.
void SpriteOrderAndLayerController::SortingOrderElement::sortingOrder(int order) {
    _sortingOrder = order;
    if (SpriteRenderer* r = _spriteRenderer.get()) r->SetSortingOrder(order);
}

void SpriteOrderAndLayerController::SortingOrderElement::VisitFields(engine::FieldVisitor& v) {
    v.Field("_spriteRenderer", _spriteRenderer);
    v.Field("_sortingOrder", _sortingOrder);
}

bool SpriteOrderAndLayerController::Ignored(const engine::GameObject* go) const {
    return std::any_of(_ignoredParts.begin(), _ignoredParts.end(), [go](const auto& r) { return r.get() == go; });
}

namespace {
// The root's own renderer first, then those of the descendants.
std::vector<SpriteRenderer*> BlockRenderers(Transform* root) {
    std::vector<SpriteRenderer*> out;
    if (!root) return out;
    if (SpriteRenderer* own = root->gameObject()->GetComponent<SpriteRenderer>()) out.push_back(own);
    std::stack<SpriteRenderer*> below;
    Extensions::ETransform::GetComponentsInChildrenRecursively(root, below);
    // Emptying the stack reverses the order in which it was filled; the callers treat each
    // renderer on its own, so this does not matter to them.
    for (; !below.empty(); below.pop()) out.push_back(below.top());
    return out;
}
}  // namespace

// Finds the range of orders in the block and returns its width: orders 3, 7 and 5 give lowest 3,
// highest 7 and the result 4. If nothing can be measured it throws before writing to either
// output.
int SpriteOrderAndLayerController::GetTransformOrdersRange(Transform* root, int& lowest, int& highest) const {
    bool any = false;
    // The limits start reversed so that the first renderer counted sets both.
    int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
    for (SpriteRenderer* r : BlockRenderers(root)) {
        if (Ignored(r->gameObject())) continue;  // only its own sprite: its descendants still count
        lo = std::min(lo, r->sortingOrder());
        hi = std::max(hi, r->sortingOrder());
        any = true;
    }
    if (!any) throw std::runtime_error("SpriteOrderAndLayerController: no sprite renderer to measure in the block");
    lowest = lo;
    highest = hi;
    return hi - lo;
}

void SpriteOrderAndLayerController::RefreshDelta() {
    _deltaOrders = GetTransformOrdersRange(transform(), _currentMinSpriteOrder, _currentMaxSpriteOrder);
    // Makes the wanted values equal to the measured ones, so the next checks find nothing to move.
    _minSpriteOrder = _currentMinSpriteOrder;
    _maxSpriteOrder = _currentMaxSpriteOrder;
}

void SpriteOrderAndLayerController::Awake() {
    // A block with no sprite to measure makes this throw, and the layer is then not loaded.
    RefreshDelta();
    LoadCurrentLayer();
}

// Adds the same amount across the block, naming the ignored parts that still exist for the
// recursive call to leave out.
void SpriteOrderAndLayerController::Shift(int shift) {
    std::vector<Transform*> ignore;
    for (const auto& r : _ignoredParts)
        if (engine::GameObject* go = r.get()) ignore.push_back(go->transform());
    Extensions::ETransform::ChangeOrderRecursively(transform(), shift, ignore);
}

// Moves the stored range to a new lowest order and returns the shift, without touching a renderer.
// For a block at 3 to 7, a new minimum of 10 gives shift 7 and maximum 14.
int SpriteOrderAndLayerController::ChangeMinOrderAndGetDelta(int newMin) {
    int shift = newMin - _currentMinSpriteOrder;
    _currentMinSpriteOrder = newMin;
    _currentMaxSpriteOrder += shift;
    // Without this, CheckMaxSpriteOrder would see a difference and shift the block back.
    _maxSpriteOrder = _currentMaxSpriteOrder;
    return shift;
}

// The mirror case: a block at 10 to 14 with a new maximum of 20 shifts by 6, and its minimum
// becomes 16.
int SpriteOrderAndLayerController::ChangeMaxOrderAndGetDelta(int newMax) {
    int shift = newMax - _currentMaxSpriteOrder;
    _currentMaxSpriteOrder = newMax;
    _currentMinSpriteOrder += shift;
    // Keeps CheckMinSpriteOrder from taking the moved minimum for a new request.
    _minSpriteOrder = _currentMinSpriteOrder;
    return shift;
}

int SpriteOrderAndLayerController::ChangeLayerAndGetDelta(int newLayer) {
    // One layer is worth the width of the block: with width 4, going from layer 1 to 3 shifts by
    // 8. A block whose sprites share one order has width 0 and does not move.
    int shift = _deltaOrders * (newLayer - _currentLayer);
    _currentMinSpriteOrder += shift;
    _currentMaxSpriteOrder += shift;
    _currentLayer = newLayer;
    // Both wanted limits follow, so a layer change does not set off the minimum or maximum check.
    _maxSpriteOrder = _currentMaxSpriteOrder;
    _minSpriteOrder = _currentMinSpriteOrder;
    return shift;
}

void SpriteOrderAndLayerController::CheckMinSpriteOrder() {
    if (_minSpriteOrder == _currentMinSpriteOrder) return;
    Shift(ChangeMinOrderAndGetDelta(_minSpriteOrder));
}

void SpriteOrderAndLayerController::CheckMaxSpriteOrder() {
    if (_maxSpriteOrder == _currentMaxSpriteOrder) return;
    Shift(ChangeMaxOrderAndGetDelta(_maxSpriteOrder));
}

void SpriteOrderAndLayerController::CheckLayer() {
    if (_layer == _currentLayer) return;
    Shift(ChangeLayerAndGetDelta(_layer));
}

// Puts the block's renderers, except the ignored ones, on the given sorting layer. An ignored
// object's descendants are still changed.
void SpriteOrderAndLayerController::ChangeEditorLayerRecoursevly(Transform* root, int sortingLayerId) {
    for (SpriteRenderer* r : BlockRenderers(root))
        if (!Ignored(r->gameObject())) r->SetSortingLayerID(sortingLayerId);
}

void SpriteOrderAndLayerController::CheckEditorLayer() {
    if (_editorLayer == _currentEditorLayer) return;
    ChangeEditorLayerRecoursevly(transform(), _editorLayer);
    // Recorded once the block has been changed, so later checks skip the walk until _editorLayer
    // differs again.
    _currentEditorLayer = _editorLayer;
}

namespace {
// Every descendant after its own descendants, then the root last.
void CollectPostOrder(Transform* t, std::vector<engine::GameObject*>& out) {
    // For a root A with children B and D, where B holds C, the result is C, B, D, A.
    for (Transform* child : t->children()) CollectPostOrder(child, out);
    out.push_back(t->gameObject());
}
}  // namespace

// Extends the stored lists instead of rebuilding them: entries already held keep their place, and
// new ones go to the end.
void SpriteOrderAndLayerController::RefreshLists() {
    std::vector<engine::GameObject*> collected;
    CollectPostOrder(transform(), collected);
    std::erase_if(_allChildren, [this](const auto& r) { return Ignored(r.get()); });
    auto held = [this](const engine::GameObject* go) {
        return std::any_of(_allChildren.begin(), _allChildren.end(), [go](const auto& r) { return r.get() == go; });
    };
    if (_allChildren.size() != collected.size())
        for (engine::GameObject* go : collected)
            if (!held(go)) _allChildren.emplace_back(go);
    std::vector<SpriteRenderer*> renderers;
    for (const auto& r : _allChildren)
        if (engine::GameObject* go = r.get())
            if (SpriteRenderer* s = go->GetComponent<SpriteRenderer>()) renderers.push_back(s);
    // Equal counts are taken to mean that the list of orders is up to date.
    if (_spriteOrders.size() == renderers.size()) return;
    for (SpriteRenderer* s : renderers) {
        bool has = std::any_of(_spriteOrders.begin(), _spriteOrders.end(),
                               [s](const SortingOrderElement& e) { return e.spriteRenderer() == s; });
        // A new entry starts from the renderer's present order, while existing entries keep the
        // order they have stored.
        if (!has) _spriteOrders.emplace_back(s, s->sortingOrder());
    }
}

// The measured _current range is not visited; RefreshDelta fills it in again.
void SpriteOrderAndLayerController::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("_ignoredParts", _ignoredParts);
    v.Field("_minSpriteOrder", _minSpriteOrder);
    v.Field("_maxSpriteOrder", _maxSpriteOrder);
    v.Field("_layer", _layer);
    v.Field("_editorLayer", _editorLayer);
    v.Field("_allChildren", _allChildren);
    v.Field("_spriteOrders", _spriteOrders);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::SpriteOrderAndLayerController);
ENGINE_REGISTER_COMPONENT(KIV::SortingLayerExposed);
