#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Handler.h"

namespace KIV {

namespace detail {
// Logs a handler failure: a std::exception with the prefix "SafeEvent", anything else as an
// informational line "<infoPrefix><message>".
void ReportSafeEventFailure(std::exception_ptr failure, const char* infoPrefix);
template <class>
inline constexpr bool kAlwaysFalse = false;
}  // namespace detail

// An ordered, duplicate-free list of handlers. Invoke calls them in order; a handler that throws is
// logged and dropped for good, and the remaining handlers still run. Handlers may add and remove
// handlers (themselves included) while the event runs: a removed handler that has not run yet is
// skipped, an added one waits for the next invocation.
template <class Sig>
class SafeEvent {
    static_assert(detail::kAlwaysFalse<Sig>, "Supported Delegate types only.");
};

template <class... A>
class SafeEvent<void(A...)> {
  public:
    using HandlerType = Handler<void(A...)>;

    SafeEvent() = default;
    SafeEvent(HandlerType h) { Add(std::move(h)); }
    SafeEvent(const SafeEvent& other) { CopyFrom(other); }
    SafeEvent(SafeEvent&& other) noexcept : list_(std::move(other.list_)) {}
    // Assigning keeps this event's own walk state, so `e = e + h` or `e = e - h` from inside one of
    // e's handlers behaves like `e += h` / `e -= h`: a handler dropped by the new content is not called
    // in the running pass, and the pass is not cut short.
    SafeEvent& operator=(const SafeEvent& other) {
        if (this != &other) {
            std::shared_ptr<List> fresh = std::make_shared<List>();
            if (other.list_)
                for (auto& n : *other.list_)
                    if (!n->removed) fresh->push_back(std::make_shared<Node>(Node{n->handler, false}));
            Replace(std::move(fresh));
        }
        return *this;
    }
    SafeEvent& operator=(SafeEvent&& other) noexcept {
        if (this != &other) Replace(std::move(other.list_));
        return *this;
    }

    // Appends the handler unless an equal one is already there; an empty handler changes nothing.
    SafeEvent& operator+=(HandlerType h) {
        Add(std::move(h));
        return *this;
    }
    // Removes the first equal handler.
    SafeEvent& operator-=(const HandlerType& h) {
        Remove(h);
        return *this;
    }
    friend SafeEvent operator+(SafeEvent e, HandlerType h) {
        e += std::move(h);
        return e;
    }
    friend SafeEvent operator-(SafeEvent e, const HandlerType& h) {
        e -= h;
        return e;
    }

    bool Add(HandlerType h) {
        if (!h || Contains(h)) return false;
        Ensure();
        list_->push_back(std::make_shared<Node>(Node{std::move(h), false}));
        return true;
    }

    bool Remove(const HandlerType& h) {
        if (!list_ || !h) return false;
        for (auto it = list_->begin(); it != list_->end(); ++it) {
            Node& n = **it;
            if (n.removed || !(n.handler == h)) continue;
            Drop(it);
            return true;
        }
        return false;
    }

    bool Contains(const HandlerType& h) const {
        if (!list_) return false;
        for (auto& n : *list_)
            if (!n->removed && n->handler == h) return true;
        return false;
    }

    // True when the event holds at least one handler.
    explicit operator bool() const { return Count() > 0; }

    std::size_t Count() const {
        if (!list_) return 0;
        std::size_t count = 0;
        for (auto& n : *list_)
            if (!n->removed) ++count;
        return count;
    }

    void Clear() {
        if (!list_) return;
        for (auto& n : *list_) n->removed = true;
        list_ = std::make_shared<List>();
    }

    std::vector<HandlerType> CopyToList() const {
        std::vector<HandlerType> out;
        if (!list_) return out;
        for (auto& n : *list_)
            if (!n->removed) out.push_back(n->handler);
        return out;
    }
    std::vector<HandlerType> GetInvocationList() const { return CopyToList(); }

    void Invoke(A... args) {
        if (!list_ || list_->empty()) return;
        // Hold the list being walked: Clear or InvokeAndClear from a handler replace list_.
        std::shared_ptr<List> walked = list_;
        const std::size_t count = walked->size();
        ++depth_;
        for (std::size_t i = 0; i < count && i < walked->size(); ++i) {
            std::shared_ptr<Node> node = (*walked)[i];
            if (node->removed) continue;
            if (!node->handler) {
                RemoveNode(node);
                continue;
            }
            try {
                node->handler(args...);
            } catch (...) {
                detail::ReportSafeEventFailure(std::current_exception(),
                                               "SafeEvent remove with TargetInvocationException: ");
                RemoveNode(node);
            }
        }
        if (--depth_ == 0) Compact();
    }

    void operator()(A... args) { Invoke(args...); }

    // Calls every current handler once and leaves the event empty; handlers added during the pass wait
    // in the event, uncalled. A throwing handler is logged and the pass goes on.
    void InvokeAndClear(A... args) {
        if (!list_ || list_->empty()) return;
        std::shared_ptr<List> old = std::move(list_);
        list_ = std::make_shared<List>();
        for (auto& node : *old) {
            if (node->removed || !node->handler) continue;
            try {
                node->handler(args...);
            } catch (...) {
                detail::ReportSafeEventFailure(std::current_exception(),
                                               "SafeEvent TargetInvocationException: ");
            }
        }
        old->clear();
    }

  private:
    struct Node {
        HandlerType handler;
        bool removed;
    };
    using List = std::vector<std::shared_ptr<Node>>;

    void Ensure() {
        if (!list_) list_ = std::make_shared<List>();
    }

    void CopyFrom(const SafeEvent& other) {
        if (!other.list_) return;
        Ensure();
        for (auto& n : *other.list_)
            if (!n->removed) list_->push_back(std::make_shared<Node>(Node{n->handler, false}));
    }

    // Takes new content. While a walk runs over the old list, the handlers that stay share their nodes
    // with it (so a later removal still reaches the walk) and the ones that go are marked removed.
    void Replace(std::shared_ptr<List> fresh) {
        if (list_ && depth_ > 0) {
            for (auto& n : *list_) {
                if (n->removed) continue;
                bool kept = false;
                if (fresh) {
                    for (auto& f : *fresh) {
                        if (f != n && (f->removed || !(f->handler == n->handler))) continue;
                        f = n;
                        kept = true;
                        break;
                    }
                }
                if (!kept) n->removed = true;
            }
        }
        list_ = std::move(fresh);
    }

    void Drop(typename List::iterator it) {
        (*it)->removed = true;
        if (depth_ == 0)
            list_->erase(it);
        else
            dirty_ = true;
    }

    void RemoveNode(const std::shared_ptr<Node>& node) {
        node->removed = true;
        dirty_ = true;
    }

    void Compact() {
        if (!dirty_ || !list_) return;
        dirty_ = false;
        std::erase_if(*list_, [](const std::shared_ptr<Node>& n) { return n->removed; });
    }

    std::shared_ptr<List> list_;
    int depth_ = 0;
    bool dirty_ = false;
};

// The add / remove pair of a static event, so call sites read `Agent::OnPause += handler;`.
template <class Sig>
class EventAccessor {
  public:
    using HandlerType = Handler<Sig>;
    using AddFn = void (*)(HandlerType);
    using RemoveFn = void (*)(const HandlerType&);
    constexpr EventAccessor(AddFn add, RemoveFn remove) : add_(add), remove_(remove) {}
    void operator+=(HandlerType h) const { add_(std::move(h)); }
    void operator-=(const HandlerType& h) const { remove_(h); }

  private:
    AddFn add_;
    RemoveFn remove_;
};

}  // namespace KIV
