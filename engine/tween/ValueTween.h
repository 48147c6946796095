#pragma once

#include <cmath>
#include <functional>
#include <utility>

#include "engine/object/Math.h"
#include "engine/tween/TweenCore.h"

namespace engine::detail {

// Arithmetic a tweened value needs: a + b, a - b, a * k. Written per field so
// it does not depend on which operators the math types provide.
inline float TweenAdd(float a, float b) { return a + b; }
inline float TweenSub(float a, float b) { return a - b; }
inline float TweenScale(float a, float k) { return a * k; }

inline int TweenAdd(int a, int b) { return a + b; }
inline int TweenSub(int a, int b) { return a - b; }
inline int TweenScale(int a, float k) { return static_cast<int>(std::lround(static_cast<float>(a) * k)); }

inline Vector2 TweenAdd(const Vector2& a, const Vector2& b) { return Vector2(a.x + b.x, a.y + b.y); }
inline Vector2 TweenSub(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }
inline Vector2 TweenScale(const Vector2& a, float k) { return Vector2(a.x * k, a.y * k); }

inline Vector3 TweenAdd(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vector3 TweenSub(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vector3 TweenScale(const Vector3& a, float k) { return Vector3(a.x * k, a.y * k, a.z * k); }

inline Vector4 TweenAdd(const Vector4& a, const Vector4& b) {
    return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Vector4 TweenSub(const Vector4& a, const Vector4& b) {
    return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Vector4 TweenScale(const Vector4& a, float k) { return Vector4(a.x * k, a.y * k, a.z * k, a.w * k); }

inline Color TweenAdd(const Color& a, const Color& b) {
    return Color(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a);
}
inline Color TweenSub(const Color& a, const Color& b) {
    return Color(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
}
inline Color TweenScale(const Color& a, float k) { return Color(a.r * k, a.g * k, a.b * k, a.a * k); }

// A tween from the value the getter reads at start to `end` (or by `end`
// when relative); the setter writes start + change * eased.
template <class T>
class ValueTweenCore : public TweenCore {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTweenCore(Getter g, Setter s, const T& end)
        : getter_(std::move(g)), setter_(std::move(s)), given_(end) {}

    // Tweens from `given_` (or current + given_ when relative) to the
    // current value; writes the start value at once.
    bool MakeFrom(bool isRelative) override {
        if (started || !getter_ || !setter_) return false;
        const T current = getter_();
        start_ = isRelative ? TweenAdd(current, given_) : given_;
        end_ = current;
        change_ = TweenSub(end_, start_);
        from_ = true;
        setter_(start_);
        return true;
    }

  protected:
    void CaptureStart() override {
        if (from_) return;
        start_ = getter_ ? getter_() : T{};
        end_ = relative ? TweenAdd(start_, given_) : given_;
        change_ = TweenSub(end_, start_);
    }

    void Apply(float e, int loopIndex) override {
        if (!setter_) return;
        T v = TweenAdd(start_, TweenScale(change_, e));
        if (loopIndex > 0) v = TweenAdd(v, TweenScale(change_, static_cast<float>(loopIndex)));
        setter_(v);
    }

    Getter getter_;
    Setter setter_;
    T given_{};
    T start_{};
    T end_{};
    T change_{};
    bool from_ = false;
};

}  // namespace engine::detail
