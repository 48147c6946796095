/*
 * ForceUpdateCanvases sizes and lays out the root canvases, then flattens the tree of each sorted
 * canvas into items_, which Draw paints in order. Layout has to come first because the items hold
 * copies of matrices and rectangles. Both Layout and Draw save work by comparing recorded state
 * words: Layout skips a tree whose last layout settled, and Draw replays a picture when nothing it
 * depends on has changed. Canvases join the shared list in OnEnable and leave it in OnDisable,
 * which also drops their items and cached state.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Non-owning pointers; OnDisable takes a canvas out.
std::vector<Canvas*> gCanvases;
int gSerial = 0;
bool gDrawCache = true;
bool gLayoutSkip = true;
}  // namespace

void Canvas::SetLayoutSkipEnabled(bool on) { gLayoutSkip = on; }

void Canvas::SetDrawCacheEnabled(bool on) { gDrawCache = on; }
bool Canvas::drawCacheEnabled() { return gDrawCache; }

const std::vector<Canvas*>& Canvas::AllCanvases() { return gCanvases; }

void Canvas::Awake() { EnsureRectTransform(gameObject()); }

void Canvas::OnEnable() {
    if (std::find(gCanvases.begin(), gCanvases.end(), this) == gCanvases.end()) gCanvases.push_back(this);
    // A new serial on every enable puts a re-enabled canvas after the others of equal sorting
    // order.
    enableSerial_ = ++gSerial;
}

void Canvas::OnDisable() {
    std::erase(gCanvases, this);
    items_.clear();
    cacheState_.clear();
    picture_.Release();
    // Forces a real layout after the next enable, even if the inputs look the same as before.
    layoutSettled_ = false;
}

RectTransform* Canvas::rectTransform() const { return AsRectTransform(transform()); }

void Canvas::SetScaleFactor(float s) {
    // NaN fails this comparison too, so it is ignored like zero and negative values.
    if (s > 0) scaleFactor_ = s;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>())
            if (c->isActiveAndEnabled()) return false;
    }
    return true;
}

// The climb does not stop at the first canvas found: the last active one overwrites the others,
// which gives the outermost.
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>())
            if (c->isActiveAndEnabled()) root = c;
    }
    return const_cast<Canvas*>(root);
}

// Makes the canvas cover a w by h screen, writing only the properties that differ. For 1920x1080
// at scale 2, the size becomes 960x540 and the centre (960, 540).
void Canvas::UpdateRootRect(int w, int h) {
    auto* rt = rectTransform();
    if (!rt) return;
    float s = scaleFactor_;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        s = scaler->ComputeScaleFactor({static_cast<float>(w), static_cast<float>(h)}, Screen::dpi());
    // Written as a negation so that NaN also falls back to 1; this keeps the divisions below
    // finite.
    if (!(s > 0) || !std::isfinite(s)) s = 1.0f;
    scaleFactor_ = s;
    Vector3 scale{s, s, 1};
    if (rt->localScale() != scale) rt->SetLocalScale(scale);
    // With both anchors at one point the parent's size contributes nothing, so sizeDelta is the
    // whole size.
    if (rt->anchorMin() != Vector2{} || rt->anchorMax() != Vector2{}) rt->SetAnchors({}, {});
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    Vector2 size{w / s, h / s};
    if (rt->sizeDelta().x != size.x || rt->sizeDelta().y != size.y) rt->SetSizeDelta(size);
    Vector3 pos{w * 0.5f, h * 0.5f, 0};
    // The centre is computed in screen pixels, while localPosition is relative to the parent.
    if (rt->parent()) pos = rt->parent()->InverseTransformPoint(pos);
    Vector3 lp = rt->localPosition();
    if (lp.x != pos.x || lp.y != pos.y) rt->SetLocalPosition({pos.x, pos.y, lp.z});
    if (rt->localRotation().z != 0 || rt->localRotation().x != 0 || rt->localRotation().y != 0)
        rt->SetLocalRotation(Quaternion::identity());
}

namespace {

// All four corners are mapped because under rotation any of them can be the extreme: a unit square
// turned 45 degrees has bounds about 1.41 wide.
Rect ScreenBounds(const Affine2D& m, const Rect& r) {
    Vector2 p[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMax(), r.yMin()}),
                    m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMin(), r.yMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Disjoint rectangles give an empty result, not a negative size: spans 0-10 and 20-30 yield
    // 20-20.
    if (x1 < x0) x1 = x0;
    if (y1 < y0) y1 = y0;
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace

// Adds the drawables of t and its descendants, parents before children so that children paint on
// top. Opacity, raycast flags and clip are passed by value, so a change made here reaches the
// subtree but not siblings; depth is a reference and counts across the whole walk.
void Canvas::Walk(Transform* t, const Affine2D& parent, const Rect& parentRect, float alpha, bool blocks,
                  bool interactable, bool clipped, Rect clip, int& depth, bool isRoot) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    Graphic* graphic = nullptr;
    bool masks = false, showGraphic = true;
    for (std::size_t i = 0, n = go->componentCount(); i < n; ++i) {
        Component* c = go->GetComponentAt(i);
        if (c == t) continue;  // the transform is none of these: skip its type lookup
        std::uint32_t kind = ComponentKind(c);
        if (!kind || !c->enabledSelf() || c->destroyPending()) continue;
        if (kind & kKindCanvas) {
            // An override-sorting canvas builds its own items, so its whole subtree is left out
            // here. isRoot exempts the canvas the walk started from, which would otherwise return
            // an empty list.
            if (!isRoot && static_cast<Canvas*>(c)->overrideSorting) return;
        } else if (kind & kKindCanvasGroup) {
            auto* g = static_cast<CanvasGroup*>(c);
            // Nested groups of 0.5 and 0.5 give 0.25; if the inner one ignores its parents, the
            // result is 0.5.
            if (g->ignoreParentGroups) {
                alpha = g->alpha(), blocks = g->blocksRaycasts, interactable = g->interactable;
            } else {
                alpha *= g->alpha();
                blocks = blocks && g->blocksRaycasts;
                interactable = interactable && g->interactable;
            }
        } else if (kind & kKindGraphic) {
            if (!graphic) graphic = dynamic_cast<Graphic*>(c);
        } else if (kind & kKindMask) {
            masks = true;
            showGraphic = static_cast<Mask*>(c)->showMaskGraphic;
        } else if (kind & kKindRectMask) {
            masks = true;
        }
    }
    Affine2D m = parent * Affine2D::Local(*t);
    auto* rt = AsRectTransform(t);
    Rect r;
    if (rt) {
        // The rectangle from the parent's, as RectTransform::rect() computes it.
        Vector2 size = parentRect.size() * (rt->anchorMax() - rt->anchorMin()) + rt->sizeDelta();
        // The local origin is the pivot, so a width of 180 with pivot 0.5 starts at x = -90.
        r = Rect(-rt->pivot().x * size.x, -rt->pivot().y * size.y, size.x, size.y);
    }
    if (graphic && showGraphic && rt) {
        items_.push_back({graphic, this, m, r, ScreenBounds(m, r), walkScale_, alpha, blocks, interactable,
                          clipped, clip, depth++});
    }
    // The clip is narrowed only after this object's own graphic was added, so a mask limits its
    // children and not itself. It clips to the screen bounds, even when the rectangle is rotated.
    if (masks && rt) {
        Rect b = ScreenBounds(m, r);
        clip = clipped ? Intersect(clip, b) : b;
        clipped = true;
    }
    for (Transform* c : t->children())
        Walk(c, m, r, alpha, blocks, interactable, clipped, clip, depth, false);
}

// The count is shared by all graphics, so a destroyed graphic of another canvas also makes this
// list stale.
bool Canvas::itemsStale() const { return itemsBuiltAt_ != Graphic::destroyedCount(); }

void Canvas::RebuildItems() {
    items_.clear();
    itemsBuiltAt_ = Graphic::destroyedCount();
    // Taken from the root because UpdateRootRect is run on root canvases only; a nested canvas's
    // own factor is not updated there.
    walkScale_ = rootCanvas()->scaleFactor();
    int depth = 0;
    Transform* p = transform()->parent();
    Affine2D parent = p ? WorldMatrixOf(p) : Affine2D{};
    Rect parentRect;
    if (auto* prt = AsRectTransform(p)) parentRect = prt->rect();
    // The walk starts opaque, interactable and unclipped, so groups and masks above an
    // override-sorting canvas do not affect it.
    Walk(transform(), parent, parentRect, 1.0f, true, true, false, Rect{}, depth, true);
}

void Canvas::DrawItems(RenderContext& ctx) {
    for (const CanvasItem& item : items_) {
        if (item.graphic->destroyPending()) continue;
        item.graphic->Draw(ctx, item);
    }
}

bool Canvas::AppendDrawState(FrameState& s) const {
    s.Add(static_cast<const void*>(this));
    s.Add(static_cast<int>(items_.size()));
    for (const CanvasItem& it : items_) {
        // The pending flag is part of the state because DrawItems skips such graphics, which
        // changes the picture.
        s.Add(static_cast<const void*>(it.graphic)), s.Add(it.graphic->destroyPending());
        const Affine2D& m = it.matrix;
        s.Add(m.a), s.Add(m.b), s.Add(m.c), s.Add(m.d), s.Add(m.tx), s.Add(m.ty);
        s.Add(it.rect), s.Add(it.scale), s.Add(it.alpha), s.Add(it.clipped);
        if (it.clipped) s.Add(it.clip);
        if (!it.graphic->AppendDrawState(s)) return false;
    }
    return true;
}

void Canvas::Draw(RenderContext& ctx) {
    drewFromCache_ = false;
    FrameState& fs = Graphics::frameState();
    // One full copy replaces the widgets: worth it only when they paint about as much.
    double area = 0, screen = static_cast<double>(ctx.width()) * ctx.height();
    for (const CanvasItem& it : items_) {
        Rect b = it.clipped ? Intersect(it.bounds, it.clip) : it.bounds;
        area += static_cast<double>(b.width) * b.height;
    }
    // Overlapping items count each time. On a 1920x1080 target the threshold is 1,036,800 pixels.
    bool big = area >= 0.5 * screen;
    if (gDrawCache && big) fs.Want();
    // The state is appended even for a small canvas, so that canvases drawn later can still be
    // cached. The words are not reset here, so they also cover what was recorded before this
    // canvas.
    bool described = gDrawCache && fs.known() &&
                     ctx.currentClipRect() == PixelRect{0, 0, ctx.width(), ctx.height()} && AppendDrawState(fs);
    // Undescribed, nothing drawn after it can be cached either.
    if (!described) fs.MarkUnknown();
    if (!described || !big) {
        cacheState_.clear();
        picture_.Invalidate();
        DrawItems(ctx);
        return;
    }
    // An unchanged canvas goes through three draws: the first records the words, the second paints
    // and captures the picture, and the third copies it.
    if (fs.words() == cacheState_) {
        if (picture_.Draw(ctx)) {
            drewFromCache_ = true;
            return;
        }
        DrawItems(ctx);
        if (picture_.Capture(ctx)) ++cacheBuilds_;
        return;
    }
    // New state is only recorded, not captured, so a canvas that changes every frame does not pay
    // for pictures it would never reuse.
    cacheState_ = fs.words();
    picture_.Invalidate();
    DrawItems(ctx);
}

std::vector<Canvas*> Canvas::SortedCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : gCanvases) {
        if (!c->isActiveAndEnabled() || c->destroyPending()) continue;
        // A nested canvas without overrideSorting is left out, since its graphics are already in
        // an enclosing canvas's list.
        if (c->isRootCanvas() || c->overrideSorting) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->enableSerial() < b->enableSerial();
    });
    return out;
}

// Runs the layout unless the last checked run left these same inputs unchanged. With steady inputs
// that the layout does not alter, the first pass runs, the second runs and verifies, and the third
// skips.
void Canvas::Layout() {
    RectTransform* rt = rectTransform();
    const bool controllers = LayoutRebuilder::anyControllers();
    if (!gLayoutSkip || !controllers) {
        layoutSettled_ = false;
        if (controllers) ++layoutRuns_;
        LayoutRebuilder::Run(rt);
        return;
    }
    // The layout runs every frame otherwise: checking its inputs costs one walk
    // of the tree, the layout many.
    layoutNow_.Reset();
    if (!LayoutRebuilder::AppendInputs(rt, layoutNow_)) {
        layoutSettled_ = false;
        return;  // no controller under it: nothing to lay out
    }
    if (layoutSettled_ && layoutNow_.words() == layoutAfter_.words()) return;
    ++layoutRuns_;
    LayoutRebuilder::Run(rt);
    // Laid out on the same inputs as last time: see whether it has settled (changed
    // nothing). While the inputs keep changing, that second walk is not worth it.
    bool verify = layoutNow_.words() == layoutRanOn_.words();
    // Swapping keeps this pass's inputs without copying them; the older buffer is reset on the
    // next pass.
    std::swap(layoutNow_, layoutRanOn_);
    layoutSettled_ = false;
    if (verify) {
        layoutAfter_.Reset();
        LayoutRebuilder::AppendInputs(rt, layoutAfter_);
        // A layout that still moved something (a script moving a laid-out rect
        // every frame) runs again on every pass.
        layoutSettled_ = layoutAfter_.words() == layoutRanOn_.words();
    }
}

void Canvas::ForceUpdateCanvases() {
    int w = Screen::width(), h = Screen::height();
    auto sorted = SortedCanvases();
    for (Canvas* c : sorted) {
        if (c->isRootCanvas()) {
            c->UpdateRootRect(w, h);
            c->Layout();
        }
    }
    // A separate loop, because an override-sorting canvas can sort before its root, and its items
    // need the root's final scale and rectangles.
    for (Canvas* c : sorted) c->RebuildItems();
}

void Canvas::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("renderMode", renderMode);
    v.Field("sortingOrder", sortingOrder_);
    v.Field("overrideSorting", overrideSorting);
    v.Field("pixelPerfect", pixelPerfect);
    v.Field("scaleFactor", scaleFactor_);
}

ENGINE_REGISTER_COMPONENT(Canvas);

namespace {
// Restores both cache switches as well, so a setting changed before the reset does not carry over.
void ResetCanvases() {
    gCanvases.clear();
    gSerial = 0;
    gDrawCache = true;
    gLayoutSkip = true;
}
}  // namespace
ENGINE_RESET_HOOK(UICanvases, &ResetCanvases);

}  // namespace engine
