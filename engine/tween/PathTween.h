#pragma once

#include <functional>
#include <vector>

#include "engine/object/Math.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenTypes.h"

namespace engine::detail {

// A path through points, walked at constant speed by arc length.
class PathCurve {
  public:
    // `resolution`: samples per segment of a curved path (at least 1).
    void Build(std::vector<Vector3> points, PathType type, int resolution);
    // The point at `distance` along the path (clamped to its ends).
    Vector3 PointAt(float distance) const;
    float length() const { return length_; }
    // Distance along the path at which waypoint `i` lies.
    float WaypointDistance(int i) const { return waypointDistance_[static_cast<size_t>(i)]; }
    int waypointCount() const { return static_cast<int>(points_.size()); }

  private:
    Vector3 Segment(int i, float u) const;  // point u in [0,1] of segment i

    std::vector<Vector3> points_;
    PathType type_ = PathType::Linear;
    int resolution_ = 10;
    // Samples along the path: cumulative distance and segment position.
    struct Sample {
        float distance;
        int segment;
        float u;
    };
    std::vector<Sample> samples_;
    std::vector<float> waypointDistance_;
    float length_ = 0.0f;
};

// Moves a position along a path that starts at the position the tween starts
// from (waypoint 0) and goes through the given points (waypoints 1..n).
class PathTweenCore final : public TweenCore {
  public:
    PathTweenCore(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                  std::vector<Vector3> points, PathType type, int resolution);

  protected:
    void CaptureStart() override;
    void Apply(float e, int loopIndex) override;
    void AfterApply() override;
    void OnLoopBoundary(int finishedLoop) override;

  private:
    std::function<Vector3()> getter_;
    std::function<void(const Vector3&)> setter_;
    std::vector<Vector3> given_;
    PathType type_;
    int resolution_;
    PathCurve curve_;
    Vector3 loopOffset_;
    float distance_ = 0.0f;
    int lastWaypoint_ = -1;  // waypoint reported last, -1 before the first
};

}  // namespace engine::detail
