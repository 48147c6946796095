#pragma once
// engine::Event<Args...>: a list of handlers invoked in the order they were
// added. Add returns an id for Remove. Handlers may add or remove handlers
// (themselves included) while the event is being invoked: a handler removed
// during an invoke is not called afterwards, one added during it is called
// from the next invoke on. A handler that throws is logged and the rest run.
// Main-thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        int id = nextId_++;
        slots_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    bool Remove(int id) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if (it->id == id) {
                it->fn.reset();
                if (invoking_ == 0)
                    slots_.erase(it);
                else
                    dirty_ = true;
                return true;
            }
        }
        return false;
    }
    void Clear() {
        for (auto& s : slots_) s.fn.reset();
        if (invoking_ == 0)
            slots_.clear();
        else
            dirty_ = true;
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (auto& s : slots_) n += s.fn ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }

    void Invoke(Args... args) {
        ++invoking_;
        std::size_t count = slots_.size();
        for (std::size_t i = 0; i < count && i < slots_.size(); ++i) {
            std::shared_ptr<Handler> fn = slots_[i].fn;  // keeps the handler alive if it removes itself
            if (!fn) continue;
            try {
                (*fn)(args...);
            } catch (...) {
                Log::CurrentException("Event handler");
            }
        }
        if (--invoking_ == 0 && dirty_) {
            std::erase_if(slots_, [](const Slot& s) { return !s.fn; });
            dirty_ = false;
        }
    }
    void operator()(Args... args) { Invoke(args...); }

  private:
    struct Slot {
        int id;
        std::shared_ptr<Handler> fn;
    };
    std::vector<Slot> slots_;
    int nextId_ = 1;
    int invoking_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
