#pragma once

#include <cstdint>
#include <memory>

#include "core/IOrderedView.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace KIV {

class OrderedViewsManager;

// One registered view of the ordered overlay stack. `high` of the top node is the lowest node (itself
// when alone); every other node's `high` is the node directly above it.
class ViewNode {
  public:
    ViewNode* high = nullptr;
    std::int32_t order = 0;
    ViewNode* low = nullptr;
    bool visible = false;

    // The view, or null once it is gone.
    IOrderedView* value() const;
    ViewNode* up() const;
    ViewNode* Next() const { return up(); }
    ViewNode* down() const { return low; }
    ViewNode* Previous() const { return low; }
    bool Equals(const IOrderedView* view) const { return view && value() == view; }

    ViewNode* InsertBefore(IOrderedView* view, std::int32_t order);
    ViewNode* InsertAfter(IOrderedView* view, std::int32_t order);
    // Calls the view when force is set or the visibility differs; false when the view is gone or its
    // callback threw.
    bool TryVisibilityChange(bool visible, bool force);
    // True (with a warning) when the view went away without being removed.
    bool IsLost() const;
    // Unlinks the node; true when it was the top node. The manager frees it later.
    bool Delete();

    bool deleted() const { return deleted_; }

  private:
    friend class OrderedViewsManager;
    ViewNode(IOrderedView* view, std::int32_t order);

    IOrderedView* view_ = nullptr;
    engine::Ref<engine::Object> component_;  // set for views that are engine objects
    std::weak_ptr<const void> token_;        // every other view
    bool isComponent_ = false;
    bool deleted_ = false;
};

// The process-wide stack of overlays: only the views of the highest order present are visible, and
// none while a fullscreen advert covers the screen. Main thread only.
class OrderedViewsManager {
  public:
    static void AddView(IOrderedView* view, std::int32_t order);
    static void RemoveView(IOrderedView* view);
    static void SetVisibility(bool visible);
    static void OnFullscreenAdVisibilityChanged(bool adVisible);
    static bool IsVisibilityAny();
    static std::int32_t GetNextOrder();

    static ViewNode* topNode();
    static ViewNode* last() { return topNode(); }
    static ViewNode* lowestNode();
    static ViewNode* first() { return lowestNode(); }
    static bool global_visible();

    // Forgets every view (a new world).
    static void Reset();

  private:
    friend class ViewNode;
    class Busy;
    static void EnsureState();
    static void Refresh();
    static void AddViewInternal(IOrderedView* view, std::int32_t order);
    static ViewNode* MakeNode(IOrderedView* view, std::int32_t order);
    static void Bury(ViewNode* node);
    static void FreeBuried();

    static inline bool initialized = false;
    static inline bool globalVisible = true;
    static inline ViewNode* top = nullptr;
    // Bumped by every change of the links, so a walk knows when a callback changed the stack.
    static inline std::uint64_t generation = 0;
    static inline int busyDepth = 0;
};

// Marker component on the service container inside the editor.
class OrderedViewsComponent : public engine::Behaviour {};

}  // namespace KIV
