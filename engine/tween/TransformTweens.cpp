/*
 * Creates tweens that move, rotate, scale, punch, shake or lead a Transform along a path. A public
 * function pairs a getter and a setter for one property, wraps them in a core, and the core goes
 * through Finish, which sets duration and target and registers it. The start value is read by the
 * core's CaptureStart, not when the tween is created. A null transform gives an empty Tween and
 * registers nothing.
 */
#include "engine/tween/TransformTweens.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include "engine/object/Transform.h"
#include "engine/tween/PathTween.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/ValueTween.h"

namespace engine::tweens {
namespace {

using detail::TweenCore;
using V3Get = std::function<Vector3()>;
using V3Set = std::function<void(const Vector3&)>;

// std::round takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
float Snap(float v, bool snapping) { return snapping ? std::round(v) : v; }
Vector3 Snap(Vector3 v, bool snapping) {
    return snapping ? Vector3(std::round(v.x), std::round(v.y), std::round(v.z)) : v;
}

// Last step for the cores built here. Duration and target are in place before Register receives
// the core. A negative or NaN duration fails the comparison and becomes 0.
Tween Finish(std::shared_ptr<TweenCore> core, Transform* t, float duration) {
    core->duration = duration > 0.0f ? duration : 0.0f;
    core->SetTargetObject(t);
    return Tweens::Register(std::move(core));
}

template <class T>
Tween Value(Transform* t, std::function<T()> get, std::function<void(const T&)> set, T to, float duration) {
    if (!t) return Tween();
    return Finish(std::make_shared<detail::ValueTweenCore<T>>(std::move(get), std::move(set), to), t,
                  duration);
}

// Euler angles, with the end read by the rotate mode when the tween starts.
class RotateTweenCore final : public detail::ValueTweenCore<Vector3> {
  public:
    RotateTweenCore(V3Get g, V3Set s, Vector3 end, RotateMode mode)
        : ValueTweenCore<Vector3>(std::move(g), std::move(s), end), mode_(mode) {}

  protected:
    // With from_ set, the start and end already held are kept. Otherwise the given angles are
    // either added to the start or taken as an end to reach.
    void CaptureStart() override {
        if (from_) return;
        start_ = getter_();
        if (relative || mode_ == RotateMode::LocalAxisAdd) {
            change_ = given_;
        } else if (mode_ == RotateMode::Fast) {
            // Fast takes each axis through DeltaAngle, where the last branch uses the plain
            // difference: from 350 to 10 that one turns by -340.
            change_ = Vector3(math::DeltaAngle(start_.x, given_.x), math::DeltaAngle(start_.y, given_.y),
                              math::DeltaAngle(start_.z, given_.z));
        } else {
            change_ = given_ - start_;
        }
        // Rebuilt from the change, so in Fast mode it can be a different number from the angle
        // that was given.
        end_ = start_ + change_;
    }

  private:
    RotateMode mode_;
};

enum class Vibration { Punch, Shake };

// Punch and shake: an offset from the start value that is 0 at both ends.
class VibrateTweenCore final : public TweenCore {
  public:
    VibrateTweenCore(V3Get g, V3Set s, Vibration kind, Vector3 strength, int vibrato,
                     float elasticityOrRandomness, bool snapping, bool fadeOut)
        : getter_(std::move(g)),
          setter_(std::move(s)),
          kind_(kind),
          strength_(strength),
          vibrato_(vibrato < 1 ? 1 : vibrato),
          param_(elasticityOrRandomness),
          snapping_(snapping),
          fadeOut_(fadeOut) {}

  protected:
    void CaptureStart() override {
        start_ = getter_();
        // BuildShake depends on duration, which therefore has to be set before the tween starts.
        if (kind_ == Vibration::Shake) BuildShake();
    }

    void Apply(float e, int /*loopIndex*/) override {
        const Vector3 offset = kind_ == Vibration::Punch ? PunchAt(e) : ShakeAt(e);
        // Snapping rounds the final position, not the offset, so the result lands on whole units
        // even from a fractional start.
        setter_(Snap(start_ + offset, snapping_));
    }

  private:
    // A sine with vibrato_ full swings over the whole duration, shrinking linearly to nothing.
    // Elasticity, clamped to 0..1, scales only the swings against the punch direction; 0 removes
    // them. With vibrato 1 and elasticity 0.5, t = 0.25 gives 0.75 of the strength and t = 0.75
    // gives -0.125.
    Vector3 PunchAt(float t) const {
        // Returns an exact zero at both ends, where the sine could leave a small rounding
        // remainder.
        if (t <= 0.0f || t >= 1.0f) return {};
        constexpr float kTwoPi = 6.28318530718f;
        float s = std::sin(kTwoPi * static_cast<float>(vibrato_) * t);
        if (s < 0.0f) s *= math::Clamp01(param_);
        return strength_ * ((1.0f - t) * s);
    }

    // Offsets at evenly spaced points; the last is zero.
    void BuildShake() {
        // The counter is shared by all shakes and starts from a fixed value, so successive shakes
        // differ while the series is the same on each run.
        static std::uint32_t seedCounter = 0x5eed;
        std::minstd_rand rng(++seedCounter);
        std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
        // For a shake, vibrato is a rate per second, unlike in a punch: 10 over 0.5 seconds gives
        // 5 points. Very short shakes still get 2.
        const int n = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato_) * duration)));
        points_.assign(static_cast<size_t>(n) + 1, Vector3());
        float angle = spread(rng) * 180.0f;
        const float randomness = math::Clamp(param_, 0.0f, 180.0f);
        for (int i = 0; i < n; ++i) {
            // With n = 5 the factors are 1, 0.8, 0.6, 0.4 and 0.2.
            const float fade = fadeOut_ ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
            // Each point lies opposite the previous one, give or take the randomness. At 0 the
            // shake goes back and forth along one line; at 90 the turn is anywhere from 90 to 270
            // degrees.
            if (i > 0) angle = angle + 180.0f + spread(rng) * randomness;
            const float r = angle * math::Deg2Rad;
            // The angle only covers x and y, so z gets a random sign at full strength.
            const float zSign = spread(rng) < 0.0f ? -1.0f : 1.0f;
            points_[static_cast<size_t>(i)] =
                Vector3(std::cos(r) * strength_.x, std::sin(r) * strength_.y, zSign * strength_.z) * fade;
        }
        points_[static_cast<size_t>(n)] = Vector3();
        // Start from no offset at all, moving towards the first point.
        points_[0] = points_[0] * 0.5f;
    }

    // Finds the interval for t and blends linearly across it. With 6 points, t = 0.5 gives f =
    // 2.5, so i is 2 and the result is halfway between points_[1] and points_[2]. In the first
    // interval the blend starts from zero.
    Vector3 ShakeAt(float t) const {
        if (points_.size() < 2 || t <= 0.0f || t >= 1.0f) return {};
        const float f = t * static_cast<float>(points_.size() - 1);
        const size_t i = static_cast<size_t>(f);
        const float u = f - static_cast<float>(i);
        const Vector3 a = i == 0 ? Vector3() : points_[i - 1];
        const Vector3 b = points_[i];
        // Between the previous point (none at the start) and this one.
        return Vector3::LerpUnclamped(a, b, u);
    }

    V3Get getter_;
    V3Set setter_;
    Vibration kind_;
    Vector3 strength_;
    int vibrato_;
    float param_;
    bool snapping_;
    bool fadeOut_;
    Vector3 start_;
    std::vector<Vector3> points_;
};

// Common path of the punch and shake functions. The setters passed in do no rounding, because the
// core already snaps the full value.
Tween Vibrate(Transform* t, V3Get get, V3Set set, Vibration kind, Vector3 strength, float duration,
              int vibrato, float param, bool snapping, bool fadeOut) {
    if (!t) return Tween();
    auto core = std::make_shared<VibrateTweenCore>(std::move(get), std::move(set), kind, strength, vibrato,
                                                   param, snapping, fadeOut);
    core->duration = duration > 0.0f ? duration : 0.0f;
    return Finish(std::move(core), t, duration);
}

// The getters and setters below hold the bare pointer and use the transform only when called.
V3Get WorldPos(Transform* t) {
    return [t] { return t->position(); };
}
V3Get LocalPos(Transform* t) {
    return [t] { return t->localPosition(); };
}
V3Get LocalScaleOf(Transform* t) {
    return [t] { return t->localScale(); };
}
V3Get LocalEuler(Transform* t) {
    return [t] { return t->localEulerAngles(); };
}

// Rounds all three components, which suits whole-vector moves. The single-axis functions pass
// false and leave rounding to Axis.
V3Set SetWorldPos(Transform* t, bool snapping) {
    return [t, snapping](const Vector3& v) { t->SetPosition(Snap(v, snapping)); };
}
V3Set SetLocalPos(Transform* t, bool snapping) {
    return [t, snapping](const Vector3& v) { t->SetLocalPosition(Snap(v, snapping)); };
}
V3Set SetLocalScaleOf(Transform* t) {
    return [t](const Vector3& v) { t->SetLocalScale(v); };
}
V3Set SetLocalEuler(Transform* t) {
    return [t](const Vector3& v) { t->SetLocalEulerAngles(v); };
}

// One axis of a vector property.
Tween Axis(Transform* t, V3Get get, V3Set set, int axis, float to, float duration, bool snapping) {
    if (!t) return Tween();
    std::function<float()> g = [get, axis] { return get()[axis]; };
    std::function<void(const float&)> s = [get, set, axis, snapping](const float& v) {
        // Reads the vector afresh on each write and replaces one component, so tweens on different
        // axes of the same property can run together. Only the animated axis is snapped.
        Vector3 cur = get();
        cur[axis] = Snap(v, snapping);
        set(cur);
    };
    return Value<float>(t, std::move(g), std::move(s), to, duration);
}

// The waypoints exclude the starting position; the core puts that in front when the tween starts.
Tween MakePath(Transform* t, V3Get get, V3Set set, std::vector<Vector3> waypoints, float duration,
               PathType type, int resolution) {
    if (!t) return Tween();
    auto core = std::make_shared<detail::PathTweenCore>(std::move(get), std::move(set), std::move(waypoints),
                                                        type, resolution);
    return Finish(std::move(core), t, duration);
}

}  // namespace

Tween Move(Transform* t, Vector3 to, float duration, bool snapping) {
    if (!t) return Tween();
    return Value<Vector3>(t, WorldPos(t), SetWorldPos(t, snapping), to, duration);
}
Tween MoveX(Transform* t, float to, float duration, bool snapping) {
    if (!t) return Tween();
    // The false keeps y and z from being rounded; the snapping flag goes to Axis and affects x
    // alone.
    return Axis(t, WorldPos(t), SetWorldPos(t, false), 0, to, duration, snapping);
}
Tween MoveY(Transform* t, float to, float duration, bool snapping) {
    if (!t) return Tween();
    return Axis(t, WorldPos(t), SetWorldPos(t, false), 1, to, duration, snapping);
}
Tween MoveZ(Transform* t, float to, float duration, bool snapping) {
    if (!t) return Tween();
    return Axis(t, WorldPos(t), SetWorldPos(t, false), 2, to, duration, snapping);
}

Tween LocalMove(Transform* t, Vector3 to, float duration, bool snapping) {
    if (!t) return Tween();
    return Value<Vector3>(t, LocalPos(t), SetLocalPos(t, snapping), to, duration);
}
Tween LocalMoveX(Transform* t, float to, float duration, bool snapping) {
    if (!t) return Tween();
    return Axis(t, LocalPos(t), SetLocalPos(t, false), 0, to, duration, snapping);
}
Tween LocalMoveY(Transform* t, float to, float duration, bool snapping) {
    if (!t) return Tween();
    return Axis(t, LocalPos(t), SetLocalPos(t, false), 1, to, duration, snapping);
}
Tween LocalMoveZ(Transform* t, float to, float duration, bool snapping) {
    if (!t) return Tween();
    return Axis(t, LocalPos(t), SetLocalPos(t, false), 2, to, duration, snapping);
}

// Works on world Euler angles, while LocalRotate uses those relative to the parent. The mode is
// only interpreted once the tween starts.
Tween Rotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    if (!t) return Tween();
    auto core = std::make_shared<RotateTweenCore>(
        [t] { return t->eulerAngles(); }, [t](const Vector3& v) { t->SetEulerAngles(v); }, euler, mode);
    return Finish(std::move(core), t, duration);
}

Tween LocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    if (!t) return Tween();
    auto core = std::make_shared<RotateTweenCore>(LocalEuler(t), SetLocalEuler(t), euler, mode);
    return Finish(std::move(core), t, duration);
}

Tween Scale(Transform* t, Vector3 to, float duration) {
    if (!t) return Tween();
    return Value<Vector3>(t, LocalScaleOf(t), SetLocalScaleOf(t), to, duration);
}
// Gives all three axes the same end value, so a non-uniform scale ends up uniform. The null check
// is in the overload it calls.
Tween Scale(Transform* t, float to, float duration) { return Scale(t, Vector3(to, to, to), duration); }
Tween ScaleX(Transform* t, float to, float duration) {
    if (!t) return Tween();
    return Axis(t, LocalScaleOf(t), SetLocalScaleOf(t), 0, to, duration, false);
}
Tween ScaleY(Transform* t, float to, float duration) {
    if (!t) return Tween();
    return Axis(t, LocalScaleOf(t), SetLocalScaleOf(t), 1, to, duration, false);
}
Tween ScaleZ(Transform* t, float to, float duration) {
    if (!t) return Tween();
    return Axis(t, LocalScaleOf(t), SetLocalScaleOf(t), 2, to, duration, false);
}

// Punches act on the local position, so a moving parent still carries the object along. The final
// true is the fade-out flag, which PunchAt does not read: a punch dies down regardless.
Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity,
                    bool snapping) {
    if (!t) return Tween();
    return Vibrate(t, LocalPos(t), SetLocalPos(t, false), Vibration::Punch, punch, duration, vibrato,
                   elasticity, snapping, true);
}
Tween PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!t) return Tween();
    return Vibrate(t, LocalEuler(t), SetLocalEuler(t), Vibration::Punch, punch, duration, vibrato, elasticity,
                   false, true);
}
Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!t) return Tween();
    return Vibrate(t, LocalScaleOf(t), SetLocalScaleOf(t), Vibration::Punch, punch, duration, vibrato,
                   elasticity, false, true);
}

// Randomness arrives in degrees and is limited to 0..180 when the points are built.
Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
    if (!t) return Tween();
    return Vibrate(t, LocalPos(t), SetLocalPos(t, false), Vibration::Shake, strength, duration, vibrato,
                   randomness, snapping, fadeOut);
}
Tween ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
    // A single strength shakes in x and y only; z keeps its start value.
    return ShakePosition(t, duration, Vector3(strength, strength, 0.0f), vibrato, randomness, snapping,
                         fadeOut);
}
Tween ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    if (!t) return Tween();
    return Vibrate(t, LocalEuler(t), SetLocalEuler(t), Vibration::Shake, strength, duration, vibrato,
                   randomness, false, fadeOut);
}
Tween ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                 bool fadeOut) {
    if (!t) return Tween();
    return Vibrate(t, LocalScaleOf(t), SetLocalScaleOf(t), Vibration::Shake, strength, duration, vibrato,
                   randomness, false, fadeOut);
}
Tween ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    // Unlike the position overload, this one includes z.
    return ShakeScale(t, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
}

// Waypoints are world positions here and parent-relative ones in LocalPath. The vector is taken by
// value and moved on into the core.
Tween Path(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution) {
    if (!t) return Tween();
    return MakePath(t, WorldPos(t), SetWorldPos(t, false), std::move(waypoints), duration, type, resolution);
}
Tween LocalPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution) {
    if (!t) return Tween();
    return MakePath(t, LocalPos(t), SetLocalPos(t, false), std::move(waypoints), duration, type, resolution);
}

}  // namespace engine::tweens
