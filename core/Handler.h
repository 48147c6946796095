#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace KIV {

// A callable with an identity: two handlers are equal when they call the same function on the same
// target. Events and the one-time call queue rely on that equality to refuse duplicates and to remove
// a handler by value, which a bare std::function cannot do.
//
//   Handler<void(bool)>(this, &Foo::OnPause)   // same object + same member function -> equal
//   Handler<void()>(&SaveAll)                  // same free function -> equal
//   Handler<void()>(owner, [..] { ... })       // same owner + same lambda expression -> equal
//   Handler<void()>([..] { ... })              // a fresh identity, shared only by copies
template <class Sig>
class Handler;

namespace detail {
// Serial numbers for handlers that have no other identity; 0 means "identified by target + function".
inline std::atomic<std::uint64_t> handlerSerial{0};
}  // namespace detail

template <class R, class... A>
class Handler<R(A...)> {
    template <class F>
    static constexpr bool IsPlainCallable =
        !std::is_same_v<std::decay_t<F>, Handler> && !std::is_pointer_v<std::decay_t<F>> &&
        !std::is_same_v<std::decay_t<F>, std::nullptr_t> && std::is_invocable_r_v<R, F&, A...>;

  public:
    using Signature = R(A...);

    Handler() = default;
    Handler(std::nullptr_t) {}

    // A free function (or static member): identified by its address.
    Handler(R (*fn)(A...)) {
        if (!fn) return;
        fn_ = fn;
        SetFunctionKey(fn);
    }

    // A member function of an object: identified by the object and the member function.
    template <class T>
    Handler(T* target, R (T::*method)(A...)) {
        if (!target || !method) return;
        fn_ = [target, method](A... args) -> R { return (target->*method)(std::forward<A>(args)...); };
        target_ = static_cast<const void*>(target);
        SetFunctionKey(method);
    }
    template <class T>
    Handler(const T* target, R (T::*method)(A...) const) {
        if (!target || !method) return;
        fn_ = [target, method](A... args) -> R { return (target->*method)(std::forward<A>(args)...); };
        target_ = static_cast<const void*>(target);
        SetFunctionKey(method);
    }

    // A callable bound to an owner: identified by the owner and the callable's type, so the same lambda
    // expression registered twice for one owner is one handler.
    template <class F, std::enable_if_t<std::is_invocable_r_v<R, F&, A...>, int> = 0>
    Handler(const void* owner, F f) : fn_(std::move(f)) {
        target_ = owner;
        type_ = &typeid(F);
    }

    // Any other callable: a fresh identity, shared only by copies of this handler.
    template <class F, std::enable_if_t<IsPlainCallable<F>, int> = 0>
    Handler(F f) : fn_(std::move(f)) {
        serial_ = ++detail::handlerSerial;
    }

    R operator()(A... args) const { return fn_(std::forward<A>(args)...); }

    explicit operator bool() const { return static_cast<bool>(fn_); }

    const void* target() const { return target_; }

    friend bool operator==(const Handler& a, const Handler& b) {
        if (!a.fn_ || !b.fn_) return !a.fn_ && !b.fn_;
        if (a.serial_ != 0 || b.serial_ != 0) return a.serial_ == b.serial_;
        return a.target_ == b.target_ && a.type_ != nullptr && b.type_ != nullptr && *a.type_ == *b.type_ &&
               a.keySize_ == b.keySize_ && std::memcmp(a.key_.data(), b.key_.data(), a.keySize_) == 0;
    }

  private:
    template <class P>
    void SetFunctionKey(P p) {
        static_assert(sizeof(P) <= sizeof(key_), "function pointer too large for its key");
        type_ = &typeid(P);
        keySize_ = sizeof(P);
        std::memcpy(key_.data(), &p, sizeof(P));
    }

    std::function<R(A...)> fn_;
    const void* target_ = nullptr;
    const std::type_info* type_ = nullptr;
    std::array<unsigned char, 16> key_{};
    std::size_t keySize_ = 0;
    std::uint64_t serial_ = 0;
};

// Convenient spelling for the common no-argument case.
using Action = Handler<void()>;

}  // namespace KIV
