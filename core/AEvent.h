#pragma once
// A typed event with up to four arguments that a class hands out as a field.
// Unlike SafeEvent it catches nothing and refuses no duplicate: a handler
// added twice runs twice, and a throwing handler stops the invocation and
// reaches the caller. The handler list is immutable and replaced by an atomic
// compare-and-exchange, so concurrent Subscribe/Unsubscribe lose nothing and
// an Invoke keeps the list it started with.

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/Handler.h"

namespace Extensions {

template <class... Args>
class AEvent {
    static_assert(sizeof...(Args) <= 4, "AEvent takes up to four arguments");

  public:
    using HandlerType = KIV::Handler<void(Args...)>;

    AEvent() = default;
    AEvent(const AEvent& other) : internalEvent(other.internalEvent.load()) {}
    AEvent& operator=(const AEvent& other) {
        if (this != &other) internalEvent.store(other.internalEvent.load());
        return *this;
    }

    // Appends the handler at the end of the list.
    void Subscribe(HandlerType handler) {
        if (!handler) return;
        Swap([&](const List* old) -> Replacement {
            auto next = old ? std::make_shared<List>(*old) : std::make_shared<List>();
            next->push_back(handler);
            return next;
        });
    }

    // Removes the handler's last occurrence; one that is not there is ignored.
    void Unsubscribe(const HandlerType& handler) {
        Swap([&](const List* old) -> Replacement {
            if (!old) return std::nullopt;
            for (std::size_t i = old->size(); i-- > 0;) {
                if (!((*old)[i] == handler)) continue;
                if (old->size() == 1) return std::shared_ptr<const List>();  // none while there is no handler
                auto next = std::make_shared<List>(*old);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                return std::shared_ptr<const List>(std::move(next));
            }
            return std::nullopt;
        });
    }

    // Calls every handler in order with the arguments.
    void Invoke(Args... args) const {
        std::shared_ptr<const List> list = internalEvent.load();
        if (!list) return;
        for (const HandlerType& h : *list) h(args...);
    }

    std::size_t Count() const {
        auto list = internalEvent.load();
        return list ? list->size() : 0;
    }
    explicit operator bool() const { return Count() > 0; }

  private:
    using List = std::vector<HandlerType>;
    // The list to put in place of the current one; none: leave it.
    using Replacement = std::optional<std::shared_ptr<const List>>;

    // Retried until no other thread changed the list in between; `make` sees
    // the list it replaces each time.
    template <class Make>
    void Swap(Make make) {
        std::shared_ptr<const List> old = internalEvent.load();
        for (;;) {
            Replacement next = make(old.get());
            if (!next) return;
            if (internalEvent.compare_exchange_weak(old, *next)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> internalEvent;
};

}  // namespace Extensions
