#pragma once
// Moves the sorting orders of a sprite block (the root object and all its
// descendants) as one: by its lowest order, its highest order, a layer number
// (whole spans of the block) or a sorting layer. The block is measured once,
// when the component wakes; the span between lowest and highest then stays.

#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace KIV {

class SpriteOrderAndLayerController : public engine::Behaviour {
  public:
    // One sprite's order, kept for hand editing; setting it applies it at once.
    struct SortingOrderElement {
        engine::Ref<engine::SpriteRenderer> _spriteRenderer;
        int _sortingOrder = 0;

        SortingOrderElement() = default;
        SortingOrderElement(engine::SpriteRenderer* renderer, int order) : _spriteRenderer(renderer) {
            sortingOrder(order);
        }
        engine::SpriteRenderer* spriteRenderer() const { return _spriteRenderer.get(); }
        int sortingOrder() const { return _sortingOrder; }
        void sortingOrder(int order);
        void VisitFields(engine::FieldVisitor& v);
    };

    int layer() const { return _layer; }
    void layer(int value) { _layer = value, CheckLayer(); }
    int minSpriteOrder() const { return _minSpriteOrder; }
    void minSpriteOrder(int value) { _minSpriteOrder = value, CheckMinSpriteOrder(); }
    int maxSpriteOrder() const { return _maxSpriteOrder; }
    void maxSpriteOrder(int value) { _maxSpriteOrder = value, CheckMaxSpriteOrder(); }
    int editorLayer() const { return _editorLayer; }
    void editorLayer(int value) { _editorLayer = value, CheckEditorLayer(); }
    std::vector<engine::Ref<engine::GameObject>>& ignoredParts() { return _ignoredParts; }
    void ignoredParts(std::vector<engine::Ref<engine::GameObject>> parts) { _ignoredParts = std::move(parts); }
    int deltaOrders() const { return _deltaOrders; }
    void deltaOrders(int value) { _deltaOrders = value; }
    std::vector<SortingOrderElement>& spriteOrders() { return _spriteOrders; }
    void spriteOrders(std::vector<SortingOrderElement> list) { _spriteOrders = std::move(list); }
    const std::vector<engine::Ref<engine::GameObject>>& allChildren() const { return _allChildren; }

    int currentMinSpriteOrder() const { return _currentMinSpriteOrder; }
    int currentMaxSpriteOrder() const { return _currentMaxSpriteOrder; }
    int currentLayer() const { return _currentLayer; }
    int currentEditorLayer() const { return _currentEditorLayer; }

    void CheckLayer();
    void CheckMinSpriteOrder();
    void CheckMaxSpriteOrder();
    void CheckEditorLayer();
    // Book a change into the current values and answer the shift; no sprite is touched.
    int ChangeLayerAndGetDelta(int newLayer);
    int ChangeMinOrderAndGetDelta(int newMin);
    int ChangeMaxOrderAndGetDelta(int newMax);
    // Measures the block below root (its ignored objects' own sprites left out);
    // throws when no sprite is measured.
    int GetTransformOrdersRange(engine::Transform* root, int& lowest, int& highest) const;
    void ChangeEditorLayerRecoursevly(engine::Transform* root, int sortingLayerId);
    void RefreshDelta();
    void LoadCurrentLayer() { _currentLayer = _layer; }
    void RefreshLists();

    // Creation: measure the block, then take the layer number. A block without
    // a measured sprite fails here (and the layer number is not loaded).
    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    bool Ignored(const engine::GameObject* go) const;
    void Shift(int shift);

    int _currentMinSpriteOrder = 0;
    int _currentMaxSpriteOrder = 0;
    int _currentLayer = 0;
    int _currentEditorLayer = 0;
    int _deltaOrders = 0;
    std::vector<engine::Ref<engine::GameObject>> _ignoredParts;
    int _minSpriteOrder = 0;
    int _maxSpriteOrder = 0;
    int _layer = 0;
    int _editorLayer = 0;
    std::vector<engine::Ref<engine::GameObject>> _allChildren;
    std::vector<SortingOrderElement> _spriteOrders;
};

// Marks objects in scene data; no behaviour of its own.
class SortingLayerExposed : public engine::Behaviour {};

}  // namespace KIV
