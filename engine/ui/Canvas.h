#pragma once
// Canvas: the root of a screen-space user interface. Overlay canvases use
// screen pixels as world units: the canvas rectangle covers the screen, scaled
// by its CanvasScaler. Canvases draw after every camera in increasing sorting
// order (equal orders in the order they were enabled) and are hit by pointer
// raycasts in the reverse order. A nested canvas with overrideSorting draws and
// sorts on its own; otherwise it is part of its parent canvas.
//
// Each frame the UI system lays out every root canvas (scaler, layout groups),
// then walks it once into a flat list of drawables with their screen matrix,
// opacity (canvas groups), raycast blocking and clip rectangle (masks). Both
// drawing and raycasting read that list.

#include <cstdint>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/render/FrameState.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderPicture.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// One drawable of a canvas, valid until the next canvas update.
struct CanvasItem {
    Graphic* graphic;
    Canvas* canvas;   // the canvas drawing it
    Affine2D matrix;  // local to screen
    Rect rect;        // the graphic's rectangle (local)
    Rect bounds;      // its screen bounds, for quick rejection
    float scale;      // the root canvas's scale factor (text is laid out in pixels at it)
    float alpha;      // canvas groups' product
    bool blocksRaycasts;
    bool interactable;
    bool clipped;
    Rect clip;  // screen pixels, when clipped
    int depth;  // draw order in the canvas
};

class Canvas : public Behaviour {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    bool overrideSorting = false;
    bool pixelPerfect = false;
    float referencePixelsPerUnit = 100.0f;

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // The scale from canvas units to screen pixels (set by the CanvasScaler).
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float s);
    bool isRootCanvas() const;
    // The root canvas above this one (itself when root).
    Canvas* rootCanvas() const;
    // This canvas, or the nearest enclosing one with override sorting, decides sorting.
    const std::vector<CanvasItem>& items() const { return items_; }
    // A graphic was destroyed since the items were built (between frames, or at once in a handler):
    // they may point at it, so a raycast builds them again first.
    bool itemsStale() const;
    int enableSerial() const { return enableSerial_; }

    RectTransform* rectTransform() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

    // --- Used by the UI system.
    void UpdateRootRect(int screenWidth, int screenHeight);
    void RebuildItems();
    void Draw(RenderContext& ctx);

    // Enabled canvases (roots and override-sorting ones) in drawing order.
    static std::vector<Canvas*> SortedCanvases();
    static const std::vector<Canvas*>& AllCanvases();
    // The drawing cache (on by default; tests and benchmarks compare both ways).
    static void SetDrawCacheEnabled(bool on);
    static bool drawCacheEnabled();
    // Times this canvas took its picture, and whether its last draw was the copy.
    int cacheBuilds() const { return cacheBuilds_; }
    bool drewFromCache() const { return drewFromCache_; }

    // Lays out and rebuilds every canvas now (the UI system runs this before
    // raycasts and before drawing; tests may call it after changing things).
    // A root canvas whose layout inputs (LayoutRebuilder::AppendInputs) are
    // what its last layout left, when that layout changed nothing, is not laid
    // out again (on by default; tests and benchmarks compare both ways).
    static void ForceUpdateCanvases();
    static void SetLayoutSkipEnabled(bool on);
    // Times this canvas was laid out.
    int layoutRuns() const { return layoutRuns_; }

  private:
    void Walk(Transform* t, const Affine2D& parent, const Rect& parentRect, float alpha, bool blocks,
              bool interactable, bool clipped, Rect clip, int& depth, bool isRoot);

    void DrawItems(RenderContext& ctx);
    void Layout();
    // Appends the list's drawing state; false when a graphic cannot say.
    bool AppendDrawState(FrameState& state) const;

    int sortingOrder_ = 0;
    float scaleFactor_ = 1.0f;
    int enableSerial_ = 0;
    float walkScale_ = 1.0f;
    std::vector<CanvasItem> items_;
    std::uint64_t itemsBuiltAt_ = 0;
    std::vector<std::uint32_t> cacheState_;
    RenderPicture picture_;
    int cacheBuilds_ = 0;
    bool drewFromCache_ = false;
    // Layout inputs: of this pass, of the last layout, and after the last
    // checked layout; settled when that layout changed none of them.
    FrameState layoutNow_, layoutRanOn_, layoutAfter_;
    bool layoutSettled_ = false;
    int layoutRuns_ = 0;
};

}  // namespace engine
