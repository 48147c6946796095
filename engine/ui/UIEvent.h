#pragma once
// Listener list of a widget (click, value changed, end edit). Listeners run in
// the order they were added; one that throws is logged and the rest still run,
// so a faulty handler never breaks the frame. Adding or removing listeners
// while the event is being invoked is safe: the change applies to the next call.

#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

template <typename... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        int id = nextId_++;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    // Removes the listener with this id; false when there was none.
    bool RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int GetListenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) {
        auto copy = listeners_;
        for (auto& l : copy) {
            if (!l.fn) continue;
            try {
                l.fn(args...);
            } catch (const std::exception& e) {
                Log::Exception(e, "UI event listener");
            } catch (...) {
                Log::Error("UI event listener: unknown exception");
            }
        }
    }

  private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
