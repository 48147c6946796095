/*
 * Keeps overlay views in a linked list sorted from the highest order down, and shows only those
 * that share the top order. Adding or removing a view relinks nodes, and Refresh then walks the
 * list and calls views whose visibility must change. Those callbacks may re-enter the manager, so
 * each link change bumps a generation counter that the walk compares. Unlinked nodes are buried
 * rather than deleted, and freed once the outermost public call ends.
 */
#include "core/OrderedViewsManager.h"

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/AdsInterop.h"
#include "core/AgentObject.h"
#include "core/CatchedException.h"
#include "core/ServiceContainer.h"
#include "core/Utils.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"

namespace KIV {

namespace {

std::vector<ViewNode*>& buried() {
    static std::vector<ViewNode*> nodes;
    return nodes;
}

// "KIV::DialoguePanel" -> "KIV.DialoguePanel", the way the game names its types.
std::string FullTypeName(const std::type_info& type) {
    std::string name = detail::AgentTypeName(type);
    for (std::size_t at; (at = name.find("::")) != std::string::npos;) name.replace(at, 2, ".");
    return name;
}

}  // namespace

// Nodes unlinked while a call is running are freed when the outermost call of the manager returns, so
// a walk (or a callback that removed its own node) never touches freed memory.
class OrderedViewsManager::Busy {
  public:
    Busy() { ++busyDepth; }
    ~Busy() {
        if (--busyDepth == 0) FreeBuried();
    }
};

// --- ViewNode

ViewNode::ViewNode(IOrderedView* view, std::int32_t order) : order(order), view_(view) {
    // Engine objects are watched through a Ref and other views through a weak lifetime token, so
    // value() can tell that a view is gone without touching it.
    if (auto* object = dynamic_cast<engine::Object*>(view)) {
        component_ = object;
        isComponent_ = true;
    } else if (view) {
        token_ = view->lifetimeToken();
    }
}

IOrderedView* ViewNode::value() const {
    if (!view_) return nullptr;
    if (isComponent_) return component_ ? view_ : nullptr;
    return token_.expired() ? nullptr : view_;
}

// The top node's high wraps round to the lowest node, so it must not be followed as a link
// upwards.
ViewNode* ViewNode::up() const { return this == OrderedViewsManager::top ? nullptr : high; }

ViewNode* ViewNode::InsertBefore(IOrderedView* view, std::int32_t order) {
    ViewNode* node = OrderedViewsManager::MakeNode(view, order);
    node->low = this;
    if (this == OrderedViewsManager::top) {
        // Also holds for a lone node, whose high is itself. With only A present, inserting B gives
        // B.low = A and B.high = A, and the step below sets A.high = B.
        node->high = high;  // the lowest node
        OrderedViewsManager::top = node;
    } else {
        node->high = high;
        high->low = node;
    }
    high = node;
    ++OrderedViewsManager::generation;
    return node;
}

ViewNode* ViewNode::InsertAfter(IOrderedView* view, std::int32_t order) {
    ViewNode* node = OrderedViewsManager::MakeNode(view, order);
    node->high = this;
    node->low = low;
    if (low)
        low->high = node;
    else
        OrderedViewsManager::top->high = node;  // the new lowest node
    low = node;
    ++OrderedViewsManager::generation;
    return node;
}

bool ViewNode::TryVisibilityChange(bool visible_, bool force) {
    IOrderedView* view = value();
    if (!view) return false;
    if (force || visible_ != visible) {
        // Stored before the call, so a nested Refresh started by the callback sees the new state
        // and does not call the view again for the same change.
        visible = visible_;
        try {
            view->OnVisibilityChanged(visible_);
        } catch (const std::exception& e) {
            Utils::LogException(e, "Ordered View");
            return false;
        } catch (...) {
            CatchedException::LogCurrent("Ordered View");
            return false;
        }
    }
    return true;
}

bool ViewNode::IsLost() const {
    if (value()) return false;
    const std::string call = "`this.RemoveView()`";
    engine::Log::Warning(
        "Ordered Views: The view with order " + std::to_string(order) + " was removed from memory before " +
        call + " was called.\nPlease check if you forgot to call " + call + " in the view's life cycle.");
    return true;
}

bool ViewNode::Delete() {
    // A callback may already have unlinked this node, and unlinking twice would corrupt its
    // neighbours' links.
    if (deleted_) return false;
    deleted_ = true;
    ++OrderedViewsManager::generation;
    ViewNode*& top = OrderedViewsManager::top;
    if (this == top) {
        if (low) {
            low->high = high;  // the lowest node, or low itself when it is left alone
            top = low;
        } else {
            top = nullptr;
        }
        return true;
    }
    high->low = low;
    if (low)
        low->high = high;
    else
        top->high = high;  // the node above is the new lowest
    // When the node above is the top itself, its high now points to itself, the form of a one-node
    // list.
    return false;
}

// --- OrderedViewsManager

ViewNode* OrderedViewsManager::MakeNode(IOrderedView* view, std::int32_t order) {
    return new ViewNode(view, order);
}

void OrderedViewsManager::Bury(ViewNode* node) { buried().push_back(node); }

void OrderedViewsManager::FreeBuried() {
    auto nodes = std::move(buried());
    buried().clear();
    for (ViewNode* n : nodes) delete n;
}

void OrderedViewsManager::EnsureState() {
    if (initialized) return;
    // Set before the setup steps, so a nested call made during them cannot subscribe to the advert
    // event twice.
    initialized = true;
    globalVisible = true;
    ADS::Core::AdsInterop::OnFullscreenAdVisibilityChanged +=
        Handler<void(bool)>(&OrderedViewsManager::OnFullscreenAdVisibilityChanged);
    if (engine::Application::isEditor()) ServiceContainer::AddComponent<OrderedViewsComponent>();
}

ViewNode* OrderedViewsManager::topNode() { return top; }
ViewNode* OrderedViewsManager::lowestNode() { return top ? top->high : nullptr; }
bool OrderedViewsManager::global_visible() { return globalVisible; }

bool OrderedViewsManager::IsVisibilityAny() {
    EnsureState();
    return globalVisible && top;
}

// An empty stack starts at 1 because AddView reads order 0 as a request to go on top.
std::int32_t OrderedViewsManager::GetNextOrder() { return top ? top->order + 1 : 1; }

void OrderedViewsManager::SetVisibility(bool visible) {
    // Must come before the comparison, since first-time setup sets globalVisible to true and would
    // overwrite a value stored earlier.
    EnsureState();
    Busy busy;
    if (globalVisible == visible) return;
    globalVisible = visible;
    Refresh();
}

void OrderedViewsManager::OnFullscreenAdVisibilityChanged(bool adVisible) { SetVisibility(!adVisible); }

// Brings each view to its target state. With orders 5, 5, 3 both fives are shown and the 3 is
// hidden; with globalVisible false all three are hidden. A restart does not repeat finished
// callbacks, because a view already in its target state is not called.
void OrderedViewsManager::Refresh() {
restart:
    if (!top) return;
    const std::int32_t topOrder = top->order;
    for (ViewNode* node = top; node;) {
        ViewNode* below = node->low;
        if (node->IsLost()) {
            bool wasTop = node->Delete();
            Bury(node);
            // Losing the top can lower the top order, which changes the target of the nodes below.
            // A lost node further down changes no target, so the walk just goes on.
            if (wasTop) goto restart;
            node = below;
            continue;
        }
        const bool target = globalVisible && node->order == topOrder;
        const std::uint64_t before = generation;
        const bool ok = node->TryVisibilityChange(target, false);
        if (generation != before) {
            // The callback added or removed views: the links seen so far may be stale and the top
            // order may have moved, so the walk starts over on the new stack.
            if (!ok && !node->deleted()) {
                node->Delete();
                Bury(node);
            }
            goto restart;
        }
        if (!ok) {
            node->Delete();
            Bury(node);
            // The view that failed to show may have been the last one of the top order, so the
            // next order may have to take over. A view that failed to hide had a lower order or
            // everything is hidden, so no restart is needed.
            if (target) goto restart;
        }
        node = below;
    }
}

void OrderedViewsManager::AddView(IOrderedView* view, std::int32_t order) {
    EnsureState();
    Busy busy;
    AddViewInternal(view, order);
}

void OrderedViewsManager::AddViewInternal(IOrderedView* view, std::int32_t order) {
    if (!view) {
        engine::Log::Error("Ordered Views: You trying add is NULL");
        return;
    }
    auto addToEmpty = [&] {
        ViewNode* node = MakeNode(view, order == 0 ? 1 : order);
        node->high = node;
        top = node;
        ++generation;
        Refresh();
    };
    if (!top) {
        addToEmpty();
        return;
    }
    // Order 0 means one above the present top: with a top of 7 the view gets 8.
    const std::int32_t n = order == 0 ? top->order + 1 : order;
    bool purgedTop = false;
    ViewNode* place = nullptr;
    for (ViewNode* node = top; node;) {
        ViewNode* below = node->low;
        if (node->IsLost()) {
            purgedTop |= node->Delete();
            Bury(node);
            node = below;
            continue;
        }
        if (node->Equals(view)) {
            // A repeated add with the same order changes nothing. With order 0, a view already in
            // the top group also stays put: for a top of 7, n is 8 and the view's own 7 equals n -
            // 1.
            if (node->order == n || (order == 0 && node->order == n - 1)) {
                if (purgedTop) Refresh();
                return;
            }
            bool wasTop = node->Delete();
            Bury(node);
            if (wasTop || purgedTop) Refresh();
            // The view is registered under another order, so its old node is dropped and the add
            // starts again. The original order is passed on, so a 0 is worked out against the
            // stack as it is now.
            AddViewInternal(view, order);
            return;
        }
        // The first node not above n marks the place, so a newcomer goes over its equals: adding 5
        // to 9, 5, 2 puts it between 9 and the old 5. The walk continues after that, because the
        // same view may still sit lower down.
        if (!place && node->order <= n) place = node;
        node = below;
    }
    if (!top) {
        addToEmpty();
        return;
    }
    // Without a place every remaining order is greater than n, so the view becomes the new lowest.
    ViewNode* added = place ? place->InsertBefore(view, n) : top->high->InsertAfter(view, n);
    if (added == top) {
        Refresh();
        return;
    }
    if (purgedTop) Refresh();
    // Callbacks run by the refresh may have removed the new view. Its node can still be read here
    // because the caller's Busy delays the freeing.
    if (added->deleted()) return;
    try {
        // If the top view is gone, typeid on the null pointer throws std::bad_typeid. The catch
        // below logs it, so a failed message does not stop the view from being hidden.
        const IOrderedView* topView = top ? top->value() : nullptr;
        engine::Log::Info("Ordered Views: You added new View with low order and call hide.\nYour order: " +
                          std::to_string(n) + " < top order: " + std::to_string(top ? top->order : 0) +
                          " of " + FullTypeName(typeid(*topView)));
    } catch (...) {
        CatchedException::LogCurrent("");
    }
    // Forced because a new node starts with visible false; without force the view would never be
    // told to hide.
    if (!added->TryVisibilityChange(false, true) && !added->deleted()) {
        added->Delete();
        Bury(added);
    }
}

void OrderedViewsManager::RemoveView(IOrderedView* view) {
    EnsureState();
    Busy busy;
    if (!view) {
        engine::Log::Error("Ordered Views: You trying remove is NULL view");
        return;
    }
    if (!top) return;
    bool topDeleted = false;
    for (ViewNode* node = top; node;) {
        ViewNode* below = node->low;
        if (node->IsLost()) {
            topDeleted |= node->Delete();
            Bury(node);
            node = below;
            continue;
        }
        if (node->Equals(view)) {
            topDeleted |= node->Delete();
            Bury(node);
            break;
        }
        node = below;
    }
    // Removing a node below the top leaves the top order unchanged, so other views keep their
    // state. The removed view itself gets no visibility callback.
    if (topDeleted) Refresh();
}

// Nodes are deleted directly and no view is called.
void OrderedViewsManager::Reset() {
    for (ViewNode* node = top; node;) {
        ViewNode* below = node->low;
        delete node;
        node = below;
    }
    top = nullptr;
    FreeBuried();
    initialized = false;
    globalVisible = true;
    busyDepth = 0;
}

ENGINE_REGISTER_COMPONENT(OrderedViewsComponent);
ENGINE_RESET_HOOK(OrderedViewsManager, &OrderedViewsManager::Reset);

}  // namespace KIV
