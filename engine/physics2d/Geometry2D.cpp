/*
 * Answers point tests against segments, polylines and polygons, and cuts simple polygons into
 * triangles. DistanceToSegment is the base for both the polyline distance and the on-edge check of
 * PolygonContains. Triangulate uses SignedArea2 to settle the winding first, since its corner and
 * containment tests read a positive cross product as a left turn.
 */
#include "engine/physics2d/Geometry2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::geometry2d {

float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    // A zero-length segment takes t = 0, which avoids dividing by zero and measures the distance
    // to a.
    float t = len2 > 0.0f ? Vector2::Dot(p - a, ab) / len2 : 0.0f;
    t = math::Clamp01(t);
    return Vector2::Distance(p, a + ab * t);
}

float DistanceToPolyline(const std::vector<Vector2>& line, Vector2 p) {
    if (line.empty()) return std::numeric_limits<float>::infinity();
    if (line.size() == 1) return Vector2::Distance(p, line[0]);
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, DistanceToSegment(p, line[i], line[i + 1]));
    return best;
}

bool PolygonContains(const std::vector<Vector2>& poly, Vector2 p) {
    const size_t n = poly.size();
    if (n < 3) return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = poly[i];
        const Vector2 b = poly[j];
        if (DistanceToSegment(p, a, b) <= 1e-6f) return true;
        // Using the same strict comparison for both ends gives a consistent count at shared
        // vertices, skips horizontal edges and keeps the divisor below nonzero. In the square
        // (0,0), (2,0), (2,2), (0,2), the row of point (1,1) meets edges at x = 0 and x = 2; the
        // second lies to its right, so one toggle leaves it inside.
        if ((a.y > p.y) != (b.y > p.y)) {
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

float SignedArea2(const std::vector<Vector2>& poly) {
    float a = 0.0f;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        const Vector2 p = poly[i];
        const Vector2 q = poly[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

namespace {

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Border points count as inside, so a vertex touching a candidate ear blocks the cut.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

}  // namespace

std::vector<std::vector<Vector2>> Triangulate(const std::vector<Vector2>& polygon) {
    std::vector<std::vector<Vector2>> out;
    std::vector<Vector2> pts = polygon;
    if (pts.size() < 3) return out;
    if (SignedArea2(pts) < 0.0f) std::reverse(pts.begin(), pts.end());
    std::vector<size_t> idx(pts.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    size_t guard = 0;
    // A pass clips one ear or ends the loop, so n corners give at most n - 2 triangles: a square
    // yields one ear plus the three corners left over.
    while (idx.size() > 3 && guard++ < polygon.size() * polygon.size()) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const size_t ip = idx[(i + idx.size() - 1) % idx.size()];
            const size_t ic = idx[i];
            const size_t in = idx[(i + 1) % idx.size()];
            const Vector2 a = pts[ip], b = pts[ic], c = pts[in];
            if (Cross(a, b, c) <= 1e-9f) continue;  // reflex or flat corner
            bool empty = true;
            for (size_t k : idx) {
                if (k == ip || k == ic || k == in) continue;
                if (InTriangle(pts[k], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon; keep what was found
    }
    if (idx.size() == 3) {
        const Vector2 a = pts[idx[0]], b = pts[idx[1]], c = pts[idx[2]];
        if (Cross(a, b, c) > 1e-9f) out.push_back({a, b, c});
    }
    return out;
}

}  // namespace engine::geometry2d
