#pragma once
// Ref<T>: a weak handle to an engine object (GameObject or component). It reads
// as null once the object's destruction has been carried out (end of frame, or
// at once for scene unloads); until then it still points at the object, which
// reports destroyPending(). Copying is cheap (one shared control block per
// object). Main-thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// One per live object; the object clears it when its destruction is carried out.
// When a Transform is replaced by a subclass, the handle moves to the new one.
struct ObjectHandle {
    Object* object = nullptr;
};
std::shared_ptr<ObjectHandle> HandleOf(const Object* object);
}  // namespace detail

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? detail::HandleOf(object) : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : handle_(other.get() ? other.handle_ : nullptr) {}

    T* get() const {
        if (!handle_ || !handle_->object) return nullptr;
        return static_cast<T*>(handle_->object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    void reset() { handle_.reset(); }
    // True when this ref was set to an object at some point and that object is gone.
    bool expired() const { return handle_ && !handle_->object; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    // Refs to other types, through a checked cast (null when the object is not a U).
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

  private:
    template <class U>
    friend class Ref;
    std::shared_ptr<detail::ObjectHandle> handle_;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept { return std::hash<T*>()(r.get()); }
};
