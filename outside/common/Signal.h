#pragma once
// A small thread-safe event of the stand-in SDKs: Add answers an id for Remove;
// handlers run in the order added, on the raising thread, outside the lock; a
// handler may add or remove handlers while it runs. What a handler throws is
// logged and the rest still run.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace outside {

void LogHandlerFailure(const std::string& what);

template <class... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler h) {
        std::lock_guard lock(mutex_);
        int id = next_++;
        slots_.push_back({id, std::make_shared<Handler>(std::move(h))});
        return id;
    }
    bool Remove(int id) {
        std::lock_guard lock(mutex_);
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if (it->first == id) {
                slots_.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        slots_.clear();
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return slots_.size();
    }
    void Invoke(Args... args) const {
        std::vector<std::pair<int, std::shared_ptr<Handler>>> copy;
        {
            std::lock_guard lock(mutex_);
            copy = slots_;
        }
        for (auto& [id, h] : copy) {
            {
                std::lock_guard lock(mutex_);
                bool live = false;
                for (auto& s : slots_) live = live || s.first == id;
                if (!live) continue;  // removed by an earlier handler
            }
            try {
                (*h)(args...);
            } catch (...) {
                LogHandlerFailure("event handler");
            }
        }
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::shared_ptr<Handler>>> slots_;
    int next_ = 1;
};

}  // namespace outside
