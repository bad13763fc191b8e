// Ear clipping of a glyph's solid shape with holes. Each hole is first joined
// to the outer contour by a bridge: an edge from the hole's rightmost point to
// an outer point it can see, walked there and back, so that shape and holes
// become one simple polygon whose bridge points appear twice. Ears are then
// cut off, the best-shaped first, until one triangle is left.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "objects/water_outline.h"

namespace forge::objects {

namespace {

using Ring = std::vector<std::int32_t>;

double Cross(Point2 o, Point2 a, Point2 b) { return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X); }

bool Same(Point2 a, Point2 b) { return a.X == b.X && a.Y == b.Y; }

// Inside or on the border of the counter-clockwise triangle a, b, c.
bool InTriangle(Point2 p, Point2 a, Point2 b, Point2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// The point of the ring at position k whose corner M lies in: among the
// copies of one point that bridges left in the ring, the one whose wedge opens
// towards M.
bool WedgeSees(const Ring& ring, std::size_t k, const std::vector<Point2>& points, Point2 m) {
  const std::size_t n = ring.size();
  const Point2 prev = points[ring[(k + n - 1) % n]], at = points[ring[k]], next = points[ring[(k + 1) % n]];
  if (Cross(prev, at, next) >= 0)  // convex corner: M between the two edges
    return Cross(prev, at, m) >= 0 && Cross(at, next, m) >= 0;
  return Cross(prev, at, m) >= 0 || Cross(at, next, m) >= 0;
}

// Joins hole (clockwise) to ring (counter-clockwise) at the hole's rightmost point.
Ring Bridge(const Ring& ring, const Ring& hole, const std::vector<Point2>& points) {
  std::size_t m = 0;
  for (std::size_t i = 1; i < hole.size(); ++i)
    if (points[hole[i]].X > points[hole[m]].X) m = i;
  const Point2 mp = points[hole[m]];

  // The nearest ring edge that a ray from M to the right meets.
  const std::size_t n = ring.size();
  double nearest = std::numeric_limits<double>::max();
  std::size_t edge = n;
  for (std::size_t i = 0; i < n; ++i) {
    const Point2 a = points[ring[i]], b = points[ring[(i + 1) % n]];
    if ((a.Y > mp.Y) == (b.Y > mp.Y)) continue;
    const double x = a.X + (mp.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
    if (x >= mp.X && x < nearest) {
      nearest = x;
      edge = i;
    }
  }
  if (edge == n) throw std::runtime_error("a hole sees no outer edge to its right");
  const Point2 hit = {nearest, mp.Y};
  std::size_t p = points[ring[edge]].X > points[ring[(edge + 1) % n]].X ? edge : (edge + 1) % n;

  // A reflex point inside the triangle M, hit, P would hide P; the one at the
  // smallest angle from the ray is visible instead.
  const Point2 pp = points[ring[p]];
  double bestAngle = std::atan2(std::fabs(pp.Y - mp.Y), pp.X - mp.X);
  double bestDistance = std::hypot(pp.X - mp.X, pp.Y - mp.Y);
  for (std::size_t k = 0; k < n; ++k) {
    const Point2 q = points[ring[k]];
    if (Same(q, pp)) continue;
    const Point2 prev = points[ring[(k + n - 1) % n]], next = points[ring[(k + 1) % n]];
    if (Cross(prev, q, next) >= 0) continue;  // not reflex
    const bool inside = Cross(mp, hit, pp) >= 0 ? InTriangle(q, mp, hit, pp) : InTriangle(q, mp, pp, hit);
    if (!inside) continue;
    const double angle = std::atan2(std::fabs(q.Y - mp.Y), q.X - mp.X);
    const double distance = std::hypot(q.X - mp.X, q.Y - mp.Y);
    if (angle < bestAngle || (angle == bestAngle && distance < bestDistance)) {
      bestAngle = angle;
      bestDistance = distance;
      p = k;
    }
  }
  // With earlier bridges the chosen point may be in the ring twice.
  const Point2 chosen = points[ring[p]];
  for (std::size_t k = 0; k < n; ++k)
    if (Same(points[ring[k]], chosen) && WedgeSees(ring, k, points, mp)) {
      p = k;
      break;
    }

  Ring joined(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(p) + 1);
  for (std::size_t i = 0; i <= hole.size(); ++i) joined.push_back(hole[(m + i) % hole.size()]);
  joined.push_back(ring[p]);
  joined.insert(joined.end(), ring.begin() + static_cast<std::ptrdiff_t>(p) + 1, ring.end());
  return joined;
}

// Twice the area over the square of the longest side: 0 for a sliver, largest
// for a well-rounded triangle. Rounder ears are cut first.
double Quality(Point2 a, Point2 b, Point2 c) {
  const double ab = std::hypot(b.X - a.X, b.Y - a.Y), bc = std::hypot(c.X - b.X, c.Y - b.Y),
               ca = std::hypot(a.X - c.X, a.Y - c.Y);
  const double area2 = Cross(a, b, c);
  const double longest = std::max({ab, bc, ca});
  return longest > 0 ? area2 / (longest * longest) : 0;
}

bool IsEar(const Ring& ring, std::size_t k, const std::vector<Point2>& points) {
  const std::size_t n = ring.size();
  const std::int32_t i0 = ring[(k + n - 1) % n], i1 = ring[k], i2 = ring[(k + 1) % n];
  const Point2 a = points[i0], b = points[i1], c = points[i2];
  if (Cross(a, b, c) <= 0) return false;
  for (std::size_t j = 0; j < n; ++j) {
    const Point2 q = points[ring[j]];
    if (Same(q, a) || Same(q, b) || Same(q, c)) continue;
    if (InTriangle(q, a, b, c)) return false;
  }
  return true;
}

}  // namespace

std::vector<Triangle2> TriangulateShape(const OutlineShape& shape, std::vector<Point2>& points) {
  points = shape.Outer;
  Ring ring(shape.Outer.size());
  for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<std::int32_t>(i);

  std::vector<Ring> holes;
  for (const Contour& hole : shape.Holes) {
    Ring indices;
    for (const Point2& p : hole) {
      indices.push_back(static_cast<std::int32_t>(points.size()));
      points.push_back(p);
    }
    holes.push_back(std::move(indices));
  }
  // Rightmost holes first, so that no later bridge has to cross an earlier one.
  auto rightmost = [&](const Ring& r) {
    double x = std::numeric_limits<double>::lowest();
    for (std::int32_t i : r) x = std::max(x, points[i].X);
    return x;
  };
  std::sort(holes.begin(), holes.end(), [&](const Ring& a, const Ring& b) { return rightmost(a) > rightmost(b); });
  for (const Ring& hole : holes) ring = Bridge(ring, hole, points);

  std::vector<Triangle2> triangles;
  while (ring.size() > 3) {
    const std::size_t n = ring.size();
    std::size_t best = n;
    double bestQuality = -1;
    for (std::size_t k = 0; k < n; ++k) {
      if (!IsEar(ring, k, points)) continue;
      const double q = Quality(points[ring[(k + n - 1) % n]], points[ring[k]], points[ring[(k + 1) % n]]);
      if (q > bestQuality) {
        bestQuality = q;
        best = k;
      }
    }
    if (best < n) {
      triangles.push_back({ring[(best + n - 1) % n], ring[best], ring[(best + 1) % n]});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(best));
      continue;
    }
    // No ear: drop a point where the boundary runs straight on or turns back
    // on itself; it encloses no area.
    std::size_t flat = n;
    for (std::size_t k = 0; k < n && flat == n; ++k)
      if (Cross(points[ring[(k + n - 1) % n]], points[ring[k]], points[ring[(k + 1) % n]]) == 0) flat = k;
    if (flat == n) throw std::runtime_error("an outline cannot be cut into ears");
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(flat));
  }
  if (ring.size() == 3 && Cross(points[ring[0]], points[ring[1]], points[ring[2]]) > 0)
    triangles.push_back({ring[0], ring[1], ring[2]});
  return triangles;
}

}  // namespace forge::objects
