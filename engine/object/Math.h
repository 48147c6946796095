/*
 * Supplies the arithmetic that the value types share and builds those types on top of it. Scalar
 * helpers come first; the vectors use them for clamping and angles, Quaternion builds rotations
 * from Vector3 axes, and Color32 does its blending through Color. Many operations answer
 * degenerate input, such as a zero-length vector, with a fixed fallback instead of dividing by
 * zero. Equality is a tolerance test for vectors, quaternions, Color and Bounds, but exact for
 * Color32 and Rect. The types are plain values with no shared state.
 */
#pragma once
// Value types of the 2D engine: vectors, rotations, colours, rectangles and
// bounds, plus the scalar helpers in engine::math. Angles are in degrees
// unless a name says otherwise. Everything here is header-only and constexpr
// where the standard library allows it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

namespace engine {

namespace math {

// The value of one hexadecimal digit, either case; -1 for any other character.
inline constexpr int HexDigit(char c) {
    // Subtracting the first character of the range gives the offset: 'b' - 'a' + 10 = 11. The
    // letter ranges rely on a character set where a to f are contiguous, as in ASCII.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;  // smallest normal float
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// Expects min <= max. The lower bound is tested first, and a NaN value passes through unchanged
// because both comparisons are false.
template <class T>
constexpr T Clamp(T value, T min, T max) {
    return value < min ? min : (value > max ? max : value);
}
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Extrapolates outside 0..1: from 0 to 10 with t = 1.5 gives 15, where Lerp would stop at 10.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends return 0 instead of dividing by zero. Reversed ends work too: a = 20, b = 10, v = 15
// gives -5 / -10 = 0.5.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Zero counts as positive, so the result is never 0; SignedAngle relies on this for opposite
// vectors.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline float Abs(float v) { return std::fabs(v); }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }
inline float Sqrt(float v) { return std::sqrt(v); }
inline float Pow(float a, float b) { return std::pow(a, b); }
inline float Sin(float r) { return std::sin(r); }
inline float Cos(float r) { return std::cos(r); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Floor(float v) { return std::floor(v); }
inline float Ceil(float v) { return std::ceil(v); }
inline float Round(float v) { return std::nearbyint(v); }  // halves to even
// Floors before the cast because a bare cast truncates towards zero: -1.5 gives -2 here, not -1.
// The result must fit in an int.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// With the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// True when a and b differ by less than a tiny relative margin.
inline bool Approximately(float a, float b) {
    // The margin is a millionth of the larger magnitude, so around 1000 it is 0.001. The Epsilon
    // term keeps it above zero when both values are 0, where the strict comparison would otherwise
    // fail.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
// Using floor makes negative input wrap upwards: t = -30 with length 360 gives -30 + 360 = 330.
// The clamp absorbs rounding errors at the ends. Length must be positive.
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// A triangle wave with period 2 * length: for length 3, t = 4 gives 3 - |4 - 3| = 2, already on
// the way back down.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// The shortest signed difference between two angles, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference -340 wraps to 20. From 10 to 350 it is 340, which becomes
    // -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// Returns the target itself once it is within one step, so there is no overshoot. A negative
// maxDelta moves away from the target.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
// Steps the short way round by aiming at current + d instead of target: from 350 to 10 with a step
// of 5, it moves towards 370 and returns 355. The result is not wrapped to 0..360.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
}
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t² - 2t³ has zero slope at both ends, which gives the ease in and out. For t =
    // 0.25 it yields 0.1875 - 0.03125 = 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// v & (v - 1) clears the lowest set bit, leaving 0 when there was just one: 8 & 7 = 0, but 6 & 5 =
// 4. The first test rejects zero and negative values.
inline bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
// Returns the smallest power of two not below v: 5 gives 8, 8 stays 8, and anything up to 1 gives
// 1. The answer must be representable in an int.
inline int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace math

struct Vector3;
struct Vector4;

// Converts implicitly to and from Vector3, so 2D and 3D values mix freely; going down to two
// components loses z.
struct Vector2 {
    float x = 0.0f, y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    inline Vector2(const Vector3& v);  // drops z

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    // There is no range check: any index other than 0 refers to y.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Vectors of length 1e-5 or less become zero, so callers must not assume a unit result. For
    // ordinary input, (3, 4) gives (0.6, 0.8).
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
    }
    void Normalize() { *this = normalized(); }
    void Set(float nx, float ny) { x = nx, y = ny; }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    // A component-wise product, not a dot product; Scale is the named form of it.
    friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
    Vector2& operator+=(Vector2 b) { return *this = *this + b; }
    Vector2& operator-=(Vector2 b) { return *this = *this - b; }
    Vector2& operator*=(float d) { return *this = *this * d; }
    Vector2& operator/=(float d) { return *this = *this / d; }
    // Equal when closer than 1e-5 (as the classic engine compares vectors).
    friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }
    // Since equality is a tolerance, a == b and b == c do not imply a == c, so these values do not
    // suit exact-key lookups. A vector containing NaN is unequal even to itself.
    friend bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, math::Clamp01(t)); }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return a * b; }
    static Vector2 Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
    // Compares squares, so vectors already short enough need no square root. For (3, 4) and max
    // 2.5, 25 > 6.25 and the result is (1.5, 2). Max is expected to be non-negative.
    static Vector2 ClampMagnitude(Vector2 v, float max) {
        return v.sqrMagnitude() > max * max ? v.normalized() * max : v;
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
        Vector2 d = target - current;
        float m = d.magnitude();
        // The separate zero test matters for a negative maxDelta, where the first condition is
        // false and the division below would be by zero.
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    // Turns v a quarter turn counter-clockwise when y points up: (1, 0) gives (0, 1).
    static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    // Normal must have unit length. For dir (1, -1) and normal (0, 1) the dot product is -1, so
    // the result is (1, -1) + (0, 2) = (1, 1).
    static Vector2 Reflect(Vector2 dir, Vector2 normal) { return dir - 2.0f * Dot(dir, normal) * normal; }
    // Unsigned angle in degrees.
    static float Angle(Vector2 from, Vector2 to) {
        float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        // A zero-length input has no direction, so the angle is defined as 0 instead of dividing
        // by zero.
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors slightly past 1, for which acos returns
        // NaN; the clamp prevents that.
        return std::acos(math::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * math::Rad2Deg;
    }
    // The sign comes from the 2D cross product: positive when to lies counter-clockwise of from,
    // so (1, 0) to (0, 1) gives +90. Exactly opposite vectors have cross product 0 and give +180.
    static float SignedAngle(Vector2 from, Vector2 to) {
        float s = math::Sign(from.x * to.y - from.y * to.x);
        return Angle(from, to) * s;
    }
};

// The three-component counterpart of Vector2, with the same tolerance and zero-length rules.
// Building it from two values or from a Vector2 puts z at 0.
struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    // Unchecked like the Vector2 version: indices other than 0 and 1 refer to z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
    }
    void Normalize() { *this = normalized(); }
    void Set(float nx, float ny, float nz) { x = nx, y = ny, z = nz; }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    Vector3& operator+=(Vector3 b) { return *this = *this + b; }
    Vector3& operator-=(Vector3 b) { return *this = *this - b; }
    Vector3& operator*=(float d) { return *this = *this * d; }
    Vector3& operator/=(float d) { return *this = *this / d; }
    friend bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
    friend bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Argument order decides the sign: right cross up gives forward (0, 0, 1), and swapping them
    // gives back.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, math::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
    static Vector3 ClampMagnitude(Vector3 v, float max) {
        return v.sqrMagnitude() > max * max ? v.normalized() * max : v;
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    // Dividing by the squared length means normal need not be unit length: projecting (3, 4, 0) on
    // (2, 0, 0) gives 2 * 6 / 4 = 3 along x. A near-zero normal gives the zero vector.
    static Vector3 Project(Vector3 v, Vector3 normal) {
        float s = Dot(normal, normal);
        return s < 1e-15f ? Vector3() : normal * (Dot(v, normal) / s);
    }
    // As in 2D, normal must have unit length or the reflected vector is scaled wrongly.
    static Vector3 Reflect(Vector3 dir, Vector3 normal) { return dir - 2.0f * Dot(dir, normal) * normal; }
    static float Angle(Vector3 from, Vector3 to) {
        float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (d < 1e-15f) return 0.0f;
        return std::acos(math::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * math::Rad2Deg;
    }
};

// Defined here because the body reads members of Vector3, which is an incomplete type where
// Vector2 is declared.
inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

struct Vector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
    // Allows an implicit widening from Vector3; w becomes 0 unless it is given.
    constexpr Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }

    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    friend bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < 1e-10f; }
    friend bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * math::Clamp01(t); }
};

// A rotation. Euler angles are degrees, applied z, then x, then y (the classic
// engine's order); in 2D only z matters.
struct Quaternion {
    // The defaults form the identity rotation, so a default-constructed value can be multiplied in
    // without effect.
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // Stores the half angle: 90 degrees about z gives (0, 0, 0.7071, 0.7071). The axis may have
    // any length, but one too short for normalized() comes back as zero and yields the identity.
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        axis = axis.normalized();
        if (axis.sqrMagnitude() == 0.0f) return identity();
        float h = degrees * math::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
    }
    static Quaternion Euler(float ex, float ey, float ez) {
        // q = qy * qx * qz
        return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) *
               AngleAxis(ez, Vector3::forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

    // Euler angles in [0, 360).
    Vector3 eulerAngles() const {
        // Inverse of Euler(): rotation matrix elements of q = qy*qx*qz.
        float sinx = 2.0f * (w * x - y * z);
        // Rounding can leave this slightly outside -1..1, where asin would return NaN.
        sinx = math::Clamp(sinx, -1.0f, 1.0f);
        float ax, ay, az;
        // With x near +90 or -90 degrees, the y and z turns act about the same line and just their
        // combination can be recovered. All of it is assigned to y and z is set to 0: Euler(90,
        // 30, 10) reads back as about (90, 20, 0), a different triple for the same rotation.
        if (std::fabs(sinx) > 0.99999f) {
            ax = std::asin(sinx);
            ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
            az = 0.0f;
        } else {
            ax = std::asin(sinx);
            ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
            az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
        }
        // fmod keeps the sign, so negative angles get a full turn added: -90 becomes 270. Values
        // within 1e-4 of 360 snap to 0, so a tiny negative rounding error does not read as almost
        // a full turn.
        auto wrap = [](float r) {
            float d = r * math::Rad2Deg;
            d = std::fmod(d, 360.0f);
            if (d < 0.0f) d += 360.0f;
            if (d >= 360.0f - 1e-4f) d = 0.0f;
            return d;
        };
        return {wrap(ax), wrap(ay), wrap(az)};
    }

    Quaternion normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        return m > 1e-12f ? Quaternion(x / m, y / m, z / m, w / m) : identity();
    }
    // The conjugate divided by the squared length, which is also right for a quaternion that is
    // not normalized. A near-zero one gives the identity.
    Quaternion inverse() const {
        float n = x * x + y * y + z * z + w * w;
        if (n < 1e-20f) return identity();
        return {-x / n, -y / n, -z / n, w / n};
    }

    // The product is not commutative: a * b applies b first and then a, so a parent's rotation
    // goes on the left of its child's.
    friend Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vector3 operator*(Quaternion q, Vector3 v) {
        // v' = q v q^-1, expanded.
        Vector3 u{q.x, q.y, q.z};
        // This form needs a unit quaternion. Turning (1, 0, 0) by 90 degrees about z gives t = (0,
        // 1.4142, 0); then w * t adds (0, 1, 0) and the last cross product adds (-1, 0, 0),
        // leaving (0, 1, 0).
        Vector3 t = 2.0f * Vector3::Cross(u, v);
        return v + q.w * t + Vector3::Cross(u, t);
    }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Meant for unit quaternions. The sign counts here: q and -q describe the same rotation but
    // have a dot product of -1 and compare unequal, although Angle reports 0 for them.
    friend bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - 1e-6f; }
    friend bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }
    static float Angle(Quaternion a, Quaternion b) {
        // The absolute value treats q and -q as the same rotation, and the cap keeps acos in its
        // domain. The dot product is the cosine of half the angle, hence the doubling below:
        // 0.7071 gives 45 and so 90 degrees.
        float d = std::min(std::fabs(Dot(a, b)), 1.0f);
        return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * math::Rad2Deg;
    }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        return SlerpUnclamped(a, b, math::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
        float d = Dot(a, b);
        // Negating b keeps its rotation but puts it on the same side as a, so the blend takes the
        // shorter way round.
        if (d < 0.0f) b = {-b.x, -b.y, -b.z, -b.w}, d = -d;
        // For nearly equal rotations sin(th) approaches 0 and the weights below would divide by
        // it; the normalized straight blend is almost identical there.
        if (d > 0.9995f) return Lerp(a, b, t);
        float th = std::acos(d), s = std::sin(th);
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
            .normalized();
    }
    // Unlike the vector versions, this does not clamp t, which SlerpUnclamped depends on. The
    // straight line between two unit quaternions passes inside the unit sphere, so the result is
    // normalized again.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
        if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
        return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t)
            .normalized();
    }
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
        float a = Angle(from, to);
        if (a == 0.0f) return to;
        // Turns the step into a fraction of the whole angle: 30 degrees of a 90 degree gap gives t
        // = 1/3. The cap at 1 stops it at to, and the zero angle was returned above, before this
        // division.
        return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
    }
    // The rotation about z that turns +x towards dir (2D "look at").
    static Quaternion FromToRotation(Vector3 from, Vector3 to) {
        // The cross product is perpendicular to both inputs, so turning about it by the angle
        // between them carries the direction of from onto that of to, in any plane.
        Vector3 axis = Vector3::Cross(from, to);
        float angle = Vector3::Angle(from, to);
        // The cross product vanishes for parallel, opposite or zero vectors. The same direction
        // needs no turn; opposite ones need a half turn about some perpendicular axis.
        if (axis.sqrMagnitude() < 1e-12f) {
            if (Vector3::Dot(from, to) >= 0) return identity();
            // Picks a helper axis that a unit-length from is not nearly parallel to, so that this
            // second cross product does not vanish as well.
            axis = std::fabs(from.x) < 0.9f ? Vector3::Cross(from, Vector3::right())
                                            : Vector3::Cross(from, Vector3::up());
        }
        return AngleAxis(angle, axis);
    }
};

// A colour with float channels in 0..1.
struct Color {
    // The default is opaque black, whereas clear() has alpha 0 as well.
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not pure (1, 1, 0): the channels are 235/255 and 4/255, a slightly warmer yellow.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color grey() { return gray(); }

    float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    // The arithmetic operators include alpha and do not clamp, so white + white has 2 in all
    // channels, alpha too. Converting to Color32 brings such values back into range.
    friend constexpr Color operator+(Color x, Color y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(Color x, Color y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator*(Color x, Color y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(Color x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
    friend constexpr Color operator*(float d, Color x) { return x * d; }
    friend constexpr Color operator/(Color x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
    friend bool operator==(Color x, Color y) {
        Color d = x - y;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
    }
    friend bool operator!=(Color x, Color y) { return !(x == y); }

    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, math::Clamp01(t)); }
    static Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
    // The usual luma weights, with green counting most. They add up to 1, so white gives 1; alpha
    // is ignored.
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const { return std::max(r, std::max(g, b)); }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // HSV with all three in 0..1.
    static void RGBToHSV(Color c, float& h, float& s, float& v) {
        float mx = c.maxColorComponent(), mn = std::min(c.r, std::min(c.g, c.b));
        v = mx;
        float d = mx - mn;
        // Black would divide by zero here, so its saturation is set to 0.
        s = mx > 0.0f ? d / mx : 0.0f;
        // A grey has no dominant channel and therefore no hue; 0 is returned, and the divisions by
        // d below are skipped.
        if (d <= 0.0f) {
            h = 0.0f;
            return;
        }
        // Exact comparison works because mx is a copy of one of the channels. Hue is counted in
        // sixths of the circle from the dominant one: (1, 0.5, 0) gives 0.5, finally 0.0833.
        // Adding 6 when green is below blue keeps it non-negative: (1, 0, 0.5) gives 5.5 instead
        // of -0.5.
        if (mx == c.r)
            h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
        else if (mx == c.g)
            h = (c.b - c.r) / d + 2.0f;
        else
            h = (c.r - c.g) / d + 4.0f;
        h /= 6.0f;
    }
    static Color HSVToRGB(float h, float s, float v) {
        // Any hue is accepted because it wraps, so 1.25 means 0.25. Repeat can return its upper
        // end through rounding; the % 6 below sends that to sector 0.
        h = math::Repeat(h, 1.0f) * 6.0f;
        int i = static_cast<int>(std::floor(h)) % 6;
        // Within a sector, f runs from 0 to 1; p is the lowest channel, q falls from v to p and t
        // rises from p to v. For h = 1/12 and s = v = 1, the sector is 0, f is 0.5 and t is 0.5,
        // giving (1, 0.5, 0).
        float f = h - std::floor(h), p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
        switch (i) {
            case 0:
                return {v, t, p};
            case 1:
                return {q, v, p};
            case 2:
                return {p, v, t};
            case 3:
                return {p, q, v};
            case 4:
                return {t, p, v};
            default:
                return {v, p, q};
        }
    }
};

// A colour with byte channels.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Implicit in both directions with the operator below; channels outside 0..1 are clamped on
    // the way in, so the trip from Color loses range and precision.
    Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    friend constexpr bool operator==(Color32 x, Color32 y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend constexpr bool operator!=(Color32 x, Color32 y) { return !(x == y); }
    // Blends in float and rounds once at the end; Color::Lerp clamps t.
    static Color32 Lerp(Color32 x, Color32 y, float t) { return Color32(Color::Lerp(x, y, t)); }

    static std::uint8_t ToByte(float v) {
        // The cast truncates, so adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 =
        // 128. Clamping first limits the sum to 255.5, which still truncates to 255.
        return static_cast<std::uint8_t>(math::Clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

// An axis-aligned rectangle: x, y is the minimum corner.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr Rect(Vector2 pos, Vector2 size) : x(pos.x), y(pos.y), width(size.x), height(size.y) {}
    // Swapped edges are not reordered; they produce a negative width or height, which the
    // accessors below can handle.
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    // Width and height may be negative, so the edges are sorted on reading: x = 10 with width -4
    // gives xMin 6 and xMax 10.
    float xMin() const { return std::min(x, x + width); }
    float yMin() const { return std::min(y, y + height); }
    float xMax() const { return std::max(x, x + width); }
    float yMax() const { return std::max(y, y + height); }
    // Returns the stored corner, which differs from min() when a size is negative.
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    Vector2 min() const { return {xMin(), yMin()}; }
    Vector2 max() const { return {xMax(), yMax()}; }
    // Moves the rectangle and keeps its size; SetSize instead keeps the x, y corner fixed, and
    // SetCenter keeps the size.
    void SetPosition(Vector2 p) { x = p.x, y = p.y; }
    void SetSize(Vector2 s) { width = s.x, height = s.y; }
    void SetCenter(Vector2 c) { x = c.x - width / 2.0f, y = c.y - height / 2.0f; }

    // Minimum edges inclusive, maximum edges exclusive.
    bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // Strict comparisons mean that rectangles sharing just an edge do not overlap, such as x
    // ranges 0..2 and 2..4. This matches the exclusive maximum in Contains.
    bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

// An axis-aligned box given by its centre and extents (half the size).
struct Bounds {
    // A default Bounds is a point at the origin, not an empty box, so encapsulating into it keeps
    // the origin inside. Start from the first real point instead if that is unwanted.
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // Takes the full size but stores half of it: a size of 4 gives extents of 2.
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetSize(Vector3 s) { extents = s * 0.5f; }
    void SetMinMax(Vector3 mn, Vector3 mx) {
        // Extents must be set first, since the centre is derived from them: corners 2 and 6 give
        // extents 2 and centre 4.
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    // Rebuilds the box from its old corners and p, so it can grow but not shrink. Both corners are
    // computed before SetMinMax overwrites the members they come from.
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    // For axis-aligned boxes, including the two extreme corners includes the whole of b.
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    // The amount is added to the full size, half on each side: Expand(2) moves each face out by 1.
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    // In 2D only x and y matter; z is tested too, so give flat bounds some depth or use Contains2D.
    bool Contains(Vector3 p) const {
        // Both edges are inclusive, unlike Rect::Contains, which leaves out the maximum ones.
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    bool Contains2D(Vector2 p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y;
    }
    bool Intersects(const Bounds& o) const {
        // Boxes intersect when their ranges meet on all three axes, and touching counts. Flat
        // boxes therefore need matching z values to intersect.
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // Clamps each coordinate to the box; a point already inside is returned unchanged.
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
    friend bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
};

// The printing operators use the stream's current number format, so the precision set on it
// decides how many digits appear.
inline std::ostream& operator<<(std::ostream& o, Vector2 v) { return o << '(' << v.x << ", " << v.y << ')'; }
inline std::ostream& operator<<(std::ostream& o, Vector3 v) {
    return o << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
inline std::ostream& operator<<(std::ostream& o, Vector4 v) {
    return o << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}
inline std::ostream& operator<<(std::ostream& o, Quaternion q) {
    return o << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
inline std::ostream& operator<<(std::ostream& o, Color c) {
    return o << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}
inline std::ostream& operator<<(std::ostream& o, const Rect& r) {
    return o << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ')';
}

}  // namespace engine
