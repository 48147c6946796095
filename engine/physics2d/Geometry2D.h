#pragma once

#include <vector>

#include "engine/object/Math.h"

// Plane geometry used by the 2D colliders: point tests for the point queries
// and the splitting of polygons into convex pieces for the dynamics.
namespace engine::geometry2d {

// Even-odd test; works for concave polygons. Points on an edge count inside.
bool PolygonContains(const std::vector<Vector2>& polygon, Vector2 p);
float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b);
// Distance from p to an open polyline (infinity for fewer than 1 point).
float DistanceToPolyline(const std::vector<Vector2>& line, Vector2 p);
// Twice the signed area (positive for counter-clockwise).
float SignedArea2(const std::vector<Vector2>& polygon);
// Triangles of a simple polygon (either winding) by ear clipping, each
// counter-clockwise. Degenerate input gives fewer (or no) triangles.
std::vector<std::vector<Vector2>> Triangulate(const std::vector<Vector2>& polygon);

}  // namespace engine::geometry2d
