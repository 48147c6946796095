/*
 * Walks a tween along a polyline or a smooth curve by travelled distance instead of by curve
 * parameter. CaptureStart reads the start position and builds the curve, so it has to run before
 * Apply has a path to follow. Apply turns the eased value into a distance, writes the point to the
 * setter and leaves the distance in distance_, from which AfterApply works out which waypoints to
 * report. AfterApply and OnLoopBoundary share lastWaypoint_, which keeps the reports in step
 * across loops.
 */
#include "engine/tween/PathTween.h"

#include <algorithm>

namespace engine::detail {

// Fills a table of cumulative distances against segment and u. An empty list leaves no samples and
// length 0. A straight segment needs one sample, since distance grows evenly along it; a curved
// one gets resolution_ chords, whose summed lengths approximate the arc.
void PathCurve::Build(std::vector<Vector3> points, PathType type, int resolution) {
    points_ = std::move(points);
    type_ = type;
    resolution_ = std::max(1, resolution);
    samples_.clear();
    waypointDistance_.assign(points_.size(), 0.0f);
    length_ = 0.0f;
    if (points_.empty()) return;
    samples_.push_back({0.0f, 0, 0.0f});
    const int segments = static_cast<int>(points_.size()) - 1;
    const int steps = type_ == PathType::Linear ? 1 : resolution_;
    Vector3 prev = points_[0];
    for (int s = 0; s < segments; ++s) {
        for (int k = 1; k <= steps; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(steps);
            const Vector3 p = Segment(s, u);
            length_ += Vector3::Distance(prev, p);
            samples_.push_back({length_, s, u});
            prev = p;
        }
        waypointDistance_[static_cast<size_t>(s + 1)] = length_;
    }
}

// Curved segments are uniform Catmull-Rom: p1 and p2 are the ends, p0 and p3 shape the tangents.
// At either end of the path the missing neighbour is replaced by the end point itself.
Vector3 PathCurve::Segment(int i, float u) const {
    const int last = static_cast<int>(points_.size()) - 1;
    const Vector3& p1 = points_[static_cast<size_t>(i)];
    const Vector3& p2 = points_[static_cast<size_t>(std::min(i + 1, last))];
    if (type_ == PathType::Linear) return Vector3::LerpUnclamped(p1, p2, u);
    const Vector3& p0 = points_[static_cast<size_t>(std::max(i - 1, 0))];
    const Vector3& p3 = points_[static_cast<size_t>(std::min(i + 2, last))];
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

Vector3 PathCurve::PointAt(float distance) const {
    if (points_.empty()) return {};
    if (samples_.size() < 2 || distance <= 0.0f) return points_.front();
    if (distance >= length_) return points_.back();
    // Here distance lies strictly between 0 and length_, while the samples run from 0 to length_,
    // so the search can return neither begin() nor end() and it - 1 is valid.
    auto it = std::lower_bound(samples_.begin(), samples_.end(), distance,
                               [](const Sample& s, float d) { return s.distance < d; });
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const float span = b.distance - a.distance;
    const float f = span > 0.0f ? (distance - a.distance) / span : 0.0f;
    // Interpolate the curve parameter between the two samples of this segment.
    const float ua = a.segment == b.segment ? a.u : 0.0f;
    // With x at 0, 10 and 30 on a linear path, distance 15 falls between samples 10 and 30: f is
    // 0.25, ua is 0 because the earlier sample ends segment 0, and the result is x = 15.
    return Segment(b.segment, ua + (b.u - ua) * f);
}

PathTweenCore::PathTweenCore(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                             std::vector<Vector3> points, PathType type, int resolution)
    : getter_(std::move(getter)),
      setter_(std::move(setter)),
      given_(std::move(points)),
      type_(type),
      resolution_(resolution) {}

void PathTweenCore::CaptureStart() {
    const Vector3 start = getter_ ? getter_() : Vector3();
    std::vector<Vector3> pts;
    pts.reserve(given_.size() + 1);
    pts.push_back(start);
    // Relative points are offsets from the start, not from the point before them.
    for (const Vector3& p : given_) pts.push_back(relative ? start + p : p);
    curve_.Build(std::move(pts), type_, resolution_);
}

void PathTweenCore::Apply(float e, int loopIndex) {
    distance_ = e * curve_.length();
    Vector3 p = curve_.PointAt(distance_);
    if (loopIndex > 0 && curve_.waypointCount() > 1) {
        // Later loops continue where the path ended: a path from x = 0 to x = 4 is shifted by 8 at
        // loopIndex 2.
        const Vector3 step = curve_.PointAt(curve_.length()) - curve_.PointAt(0.0f);
        p += step * static_cast<float>(loopIndex);
    }
    if (setter_) setter_(p);
}

void PathTweenCore::OnLoopBoundary(int /*finishedLoop*/) {
    // A restarting loop begins at waypoint 0 again; a yoyo loop turns round.
    if (loopType != LoopType::Yoyo) {
        // Reports what the finished loop still owes before the index is reset. With four waypoints
        // and 1 reported last, 2 and 3 fire here.
        if (onWaypointChange && lastWaypoint_ < curve_.waypointCount() - 1) {
            for (int i = lastWaypoint_ + 1; i < curve_.waypointCount() && active; ++i) {
                const int index = i;
                Fire([this, index] { onWaypointChange(index); }, "waypoint");
            }
        }
        lastWaypoint_ = -1;
    }
}

void PathTweenCore::AfterApply() {
    const int n = curve_.waypointCount();
    if (n == 0) return;
    // The last waypoint at or behind the current distance.
    int current = 0;
    while (current + 1 < n && curve_.WaypointDistance(current + 1) <= distance_ + 1e-5f) ++current;
    if (current == lastWaypoint_) return;
    const int from = lastWaypoint_;
    // Stored before the callbacks run, and also when there is no callback.
    lastWaypoint_ = current;
    if (!onWaypointChange) return;
    if (current > from) {
        // One step may pass several waypoints, so each index is fired in turn; active is tested
        // again because a callback can end the tween.
        for (int i = from + 1; i <= current && active; ++i) {
            const int index = i;
            Fire([this, index] { onWaypointChange(index); }, "waypoint");
        }
    } else {
        // Moving back from 3 to 1 fires 2, then 1.
        for (int i = from - 1; i >= current && active; --i) {
            const int index = i;
            Fire([this, index] { onWaypointChange(index); }, "waypoint");
        }
    }
}

}  // namespace engine::detail
