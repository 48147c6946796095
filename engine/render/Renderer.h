#pragma once
// The base of everything cameras draw: sprites, text meshes, lines, particles.
//
// Draw order (back to front) between renderers that one camera sees:
//   1. sorting layer value (SortingLayer list order),
//   2. sortingOrder within the layer,
//   3. tie: the renderer further from the camera (larger world z) first,
//   4. tie: the renderer created earlier first (scene-file order, then
//      creation order at run time).
// Visibility (isVisible) is refreshed every frame in the Render phase, with or
// without a drawing device: a renderer is visible when it is enabled, its
// object is active in hierarchy, and its world bounds overlap the view of at
// least one enabled camera whose culling mask holds the object's layer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"

namespace engine {

class Camera;
class FrameState;
class RenderContext;
struct PreparedQuad;
struct WorldToScreenMap;

class Renderer : public Behaviour {
  public:
    Renderer();
    ~Renderer() override;

    int sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int id);
    std::string sortingLayerName() const;
    void SetSortingLayerName(std::string_view name);  // unknown name: error line, Default
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) {
        if (order != sortingOrder_) NoteStateChange();
        sortingOrder_ = order;
    }

    // Seen by any camera in the last rendered frame.
    bool isVisible() const { return visible_; }

    // World-space bounds of what is drawn; empty (size 0) when nothing is drawn.
    virtual Bounds bounds() const = 0;
    // Draws into the context for a camera (screen coordinates come from the camera).
    virtual void Draw(RenderContext& ctx, const Camera& camera) = 0;
    // False when there is nothing to draw (no sprite, no text, no points).
    virtual bool HasContent() const { return true; }
    // Appends what its drawing reads (see FrameState); false when it cannot
    // say, which keeps the frame's picture from being cached.
    virtual bool AppendDrawState(FrameState& /*state*/) const { return false; }

    // True for a renderer whose drawing is one quad that reads nothing but its transform, its own
    // setters (each counted in stateChanges) and immutable resources: the render pass then keeps the
    // quad, worked out by PrepareQuad, across frames until one of those changes.
    virtual bool preparesQuad() const { return false; }
    virtual void PrepareQuad(const WorldToScreenMap& /*map*/, int /*deviceHeight*/, PreparedQuad& out) const;

    // A monotonically increasing id given at construction: the last tie rule.
    std::uint64_t creationIndex() const { return creation_; }

    void VisitFields(FieldVisitor& v) override;

    // --- Render pass (Graphics).
    // Every live renderer, in no particular order.
    static const std::vector<Renderer*>& all();
    // Counts creations and destructions of renderers (a list of them is stale once it moves).
    static std::uint64_t registryChanges();
    // Counts changes of what renderers draw or how they sort (sorting layer and order; a sprite
    // renderer's sprite, colour and flips; any field visit), of every renderer together.
    static std::uint64_t stateChanges() { return stateChanges_; }
    // True when a is drawn before b by a camera (the rule above).
    static bool DrawsBefore(const Renderer& a, const Renderer& b);
    // Sorts back to front.
    static void Sort(std::vector<Renderer*>& list);
    void SetVisible(bool v) { visible_ = v; }

  protected:
    static void NoteStateChange() { ++stateChanges_; }
    int sortingLayerID_ = 0;
    int sortingOrder_ = 0;

  private:
    // The sorting layer name as the field visitors see it: a member, since a visitor that copies fields keeps
    // the address after VisitFields returns.
    std::string visitedLayer_;
    bool visible_ = false;
    std::uint64_t creation_ = 0;
    std::size_t registryIndex_ = 0;
    static inline std::uint64_t stateChanges_ = 0;
};

}  // namespace engine
