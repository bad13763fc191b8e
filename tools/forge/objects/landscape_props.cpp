#include "objects/landscape_props.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "noise.h"

namespace forge::objects {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr Point3 Up{0, -1, 0};

// Two unit vectors square to axis and to each other.
void Perpendiculars(Point3 axis, Point3& e1, Point3& e2) {
  const Point3 helper = std::abs(axis.Y) < 0.9 ? Point3{0, 1, 0} : Point3{1, 0, 0};
  e1 = Normalised(Cross(axis, helper));
  e2 = Normalised(Cross(axis, e1));
}

// Three vertices around centre, square to axis.
std::int32_t AddTriangleRing(ObjectBuilder& o, Point3 centre, Point3 axis, double radius, double turn, double v) {
  Point3 e1, e2;
  Perpendiculars(Normalised(axis), e1, e2);
  std::int32_t first = -1;
  for (std::int32_t k = 0; k < 3; ++k) {
    const double a = turn + 2 * Pi * k / 3;
    const std::int32_t index =
        AddVertex(o, centre + e1 * (radius * std::cos(a)) + e2 * (radius * std::sin(a)), {85.0 * k, v});
    if (first < 0) first = index;
  }
  return first;
}

// Sides and both ends of the prism between two vertex triangles, turned away
// from the prism's axis.
void JoinTriangles(ObjectBuilder& o, std::int32_t base, std::int32_t tip) {
  const Point3 middle = (o.Positions[base] + o.Positions[base + 1] + o.Positions[base + 2] + o.Positions[tip] +
                         o.Positions[tip + 1] + o.Positions[tip + 2]) *
                        (1.0 / 6);
  auto face = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
    const Point3 centroid = (o.Positions[a] + o.Positions[b] + o.Positions[c]) * (1.0 / 3);
    AddFaceFacing(o, a, b, c, centroid - middle);
  };
  for (std::int32_t k = 0; k < 3; ++k) {
    const std::int32_t b0 = base + k, b1 = base + (k + 1) % 3, t0 = tip + k, t1 = tip + (k + 1) % 3;
    face(b0, b1, t1);
    face(b0, t1, t0);
  }
  face(tip, tip + 1, tip + 2);
  face(base, base + 1, base + 2);
}

struct Shard {
  Point3 Base, Tip;
  double BaseRadius, TipRadius;
};

// The layout the show's tremble expects: the core's tip triangle is vertices
// 0..2, the nine shards' tip triangles are vertices 3..29 (one group each),
// and everything else follows.
ObjectBuilder ShardObject(const Shard& core, const Shard (&shards)[9]) {
  ObjectBuilder o;
  const std::int32_t coreTip = AddTriangleRing(o, core.Tip, core.Tip - core.Base, core.TipRadius, 0, 0);
  std::int32_t tips[9];
  for (std::int32_t k = 0; k < 9; ++k)
    tips[k] = AddTriangleRing(o, shards[k].Tip, shards[k].Tip - shards[k].Base, shards[k].TipRadius, k, 0);
  const std::int32_t coreBase = AddTriangleRing(o, core.Base, core.Tip - core.Base, core.BaseRadius, 0, 255);
  JoinTriangles(o, coreBase, coreTip);
  for (std::int32_t k = 0; k < 9; ++k) {
    const std::int32_t base =
        AddTriangleRing(o, shards[k].Base, shards[k].Tip - shards[k].Base, shards[k].BaseRadius, k, 255);
    JoinTriangles(o, base, tips[k]);
  }
  return o;
}

Point3 Polar(double radius, double angle, double up) {
  return {radius * std::cos(angle), -up, radius * std::sin(angle)};
}

}  // namespace

ObjectBuilder MakeSkyDome(double radius) {
  constexpr std::int32_t Segments = 24;  // 15 degrees around
  constexpr std::int32_t Rings = 10;     // 15 degree steps from the zenith to 60 degrees below the horizon
  constexpr double TexelsAround = 4 * 256;
  ObjectBuilder o;
  for (std::int32_t ring = 0; ring <= Rings; ++ring) {
    const double elevation = (90.0 - 15.0 * ring) * Pi / 180;
    const double v = ring <= 6 ? 200.0 * ring / 6 : 200.0 + 55.0 * (ring - 6) / 4;
    for (std::int32_t s = 0; s <= Segments; ++s) {
      const double around = 2 * Pi * s / Segments;
      const Point3 d{std::cos(elevation) * std::cos(around), -std::sin(elevation), std::cos(elevation) * std::sin(around)};
      AddVertex(o, d * radius, {TexelsAround * s / Segments, v});
    }
  }
  constexpr std::int32_t columns = Segments + 1;
  auto face = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
    const Point3 centroid = (o.Positions[a] + o.Positions[b] + o.Positions[c]) * (1.0 / 3);
    AddFaceFacing(o, a, b, c, centroid * -1.0);
  };
  for (std::int32_t ring = 0; ring < Rings; ++ring)
    for (std::int32_t s = 0; s < Segments; ++s) {
      const std::int32_t a = ring * columns + s, b = a + 1, c = a + columns, d = c + 1;
      if (ring != 0) face(a, b, c);
      face(b, d, c);
    }
  return o;
}

ObjectBuilder MakeTorusKnot(std::int32_t p, std::int32_t q, double ringRadius, double windRadius,
                            double tubeRadius) {
  constexpr std::int32_t Along = 168;
  constexpr std::int32_t Around = 8;
  auto curve = [&](double phi) {
    const double r = ringRadius + windRadius * std::cos(q * phi);
    return Point3{r * std::cos(p * phi), windRadius * std::sin(q * phi), r * std::sin(p * phi)};
  };
  ObjectBuilder o;
  std::vector<Point3> centres;
  for (std::int32_t a = 0; a <= Along; ++a) {
    const double phi = 2 * Pi * a / Along, h = 1e-4;
    const Point3 c = curve(phi);
    const Point3 tangent = Normalised(curve(phi + h) - curve(phi - h));
    const Point3 bend = curve(phi + h) + curve(phi - h) - c * 2;
    const Point3 normal = Normalised(bend - tangent * Dot(bend, tangent));
    const Point3 binormal = Cross(tangent, normal);
    for (std::int32_t k = 0; k <= Around; ++k) {
      const double angle = 2 * Pi * k / Around;
      AddVertex(o, c + normal * (tubeRadius * std::cos(angle)) + binormal * (tubeRadius * std::sin(angle)),
                {2048.0 * a / Along, 256.0 * k / Around});
    }
    centres.push_back(c);
  }
  constexpr std::int32_t columns = Around + 1;
  for (std::int32_t a = 0; a < Along; ++a)
    for (std::int32_t k = 0; k < Around; ++k) {
      const std::int32_t v00 = a * columns + k, v01 = v00 + 1, v10 = v00 + columns, v11 = v10 + 1;
      const Point3 axis = (centres[a] + centres[a + 1]) * 0.5;
      const Point3 out = (o.Positions[v00] + o.Positions[v11]) * 0.5 - axis;
      AddFaceFacing(o, v00, v10, v11, out);
      AddFaceFacing(o, v00, v11, v01, out);
    }
  return o;
}

ObjectBuilder MakeStone(double radius, double height, std::uint32_t seed) {
  ObjectBuilder o;
  constexpr std::int32_t Rings = 8, Segments = 12;
  const double squash = height / (2 * radius);
  for (std::int32_t ring = 0; ring <= Rings; ++ring) {
    const double theta = Pi * ring / Rings;
    for (std::int32_t s = 0; s <= Segments; ++s) {
      const double phi = 2 * Pi * (s % Segments) / Segments;
      const Point3 d{std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)};
      const double bump = 0.75 + 0.5 * Fractal(float(2 + d.X * 1.7), float(2 + d.Z * 1.7 + d.Y * 1.3), 3, seed);
      Point3 p = d * (radius * bump);
      p.Y = p.Y * squash - height * 0.5;
      p.Y = std::min(p.Y, 0.0);  // flattened where it meets the ground
      AddVertex(o, p, {256.0 * s / Segments * 2, 256.0 * ring / Rings});
    }
  }
  constexpr std::int32_t columns = Segments + 1;
  const Point3 middle{0, -height * 0.5, 0};
  auto face = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
    const Point3 centroid = (o.Positions[a] + o.Positions[b] + o.Positions[c]) * (1.0 / 3);
    AddFaceFacing(o, a, b, c, centroid - middle);
  };
  for (std::int32_t ring = 0; ring < Rings; ++ring)
    for (std::int32_t s = 0; s < Segments; ++s) {
      const std::int32_t a = ring * columns + s, b = a + 1, c = a + columns, d = c + 1;
      if (ring != 0) face(a, b, c);
      if (ring + 1 != Rings) face(b, d, c);
    }
  return o;
}

ObjectBuilder MakeLathe(const std::vector<LatheRing>& rings, std::int32_t sides, double texelsAround,
                        double texelsPerUnitUp, double twist) {
  ObjectBuilder o;
  const auto count = static_cast<std::int32_t>(rings.size());
  for (std::int32_t r = 0; r < count; ++r)
    for (std::int32_t s = 0; s <= sides; ++s) {
      const double a = 2 * Pi * s / sides + twist * r;
      AddVertex(o, Polar(rings[r].Radius, a, rings[r].Height),
                {texelsAround * s / sides, rings[r].Height * texelsPerUnitUp});
    }
  const std::int32_t columns = sides + 1;
  for (std::int32_t r = 0; r + 1 < count; ++r) {
    const Point3 axis{0, -(rings[r].Height + rings[r + 1].Height) / 2, 0};
    for (std::int32_t s = 0; s < sides; ++s) {
      const std::int32_t a = r * columns + s, b = a + 1, c = a + columns, d = c + 1;
      const Point3 out = (o.Positions[a] + o.Positions[d]) * 0.5 - axis;
      AddFaceFacing(o, a, b, d, out);
      AddFaceFacing(o, a, d, c, out);
    }
  }
  const LatheRing& top = rings.back();
  const std::int32_t apex = AddVertex(o, {0, -top.Height, 0}, {texelsAround / 2, top.Height * texelsPerUnitUp + 40});
  const std::int32_t last = (count - 1) * columns;
  if (top.Radius > 0)
    for (std::int32_t s = 0; s < sides; ++s) AddFaceFacing(o, last + s, last + s + 1, apex, Up);
  return o;
}

ObjectBuilder MakeBox(Point3 half, double texelsPerUnit) {
  ObjectBuilder o;
  const Point3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double sizes[3] = {half.X, half.Y, half.Z};
  for (std::int32_t k = 0; k < 3; ++k)
    for (const double side : {-1.0, 1.0}) {
      const Point3 n = axes[k] * side;
      const Point3 e1 = axes[(k + 1) % 3], e2 = axes[(k + 2) % 3];
      const double s1 = sizes[(k + 1) % 3], s2 = sizes[(k + 2) % 3];
      const Point3 centre = n * sizes[k];
      std::int32_t first = -1;
      for (const auto& [a, b] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}}) {
        const std::int32_t v = AddVertex(o, centre + e1 * (a * s1) + e2 * (b * s2),
                                         {(a + 1) * s1 * texelsPerUnit, (b + 1) * s2 * texelsPerUnit});
        if (first < 0) first = v;
      }
      AddFaceFacing(o, first, first + 1, first + 2, n);
      AddFaceFacing(o, first, first + 2, first + 3, n);
    }
  return o;
}

void TurnAboutUp(ObjectBuilder& object, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (Point3& p : object.Positions) p = {p.X * c - p.Z * s, p.Y, p.X * s + p.Z * c};
}

ObjectBuilder MakeCrystalCluster(double size) {
  const Shard core{{0, 0, 0}, {0, -size, 0}, size * 0.16, size * 0.05};
  Shard shards[9];
  for (std::int32_t k = 0; k < 9; ++k) {
    const double a = 2 * Pi * k / 9 + 0.3 * std::sin(k * 2.1);
    const double lean = 0.35 + 0.25 * ((k * 5) % 3);
    const double length = size * (0.45 + 0.12 * ((k * 7) % 4));
    const Point3 base = Polar(size * 0.12, a, size * 0.02);
    shards[k] = {base, base + Polar(length * lean, a, length), size * 0.07, size * 0.02};
  }
  return ShardObject(core, shards);
}

ObjectBuilder MakeTotem(double size) {
  const Shard core{{0, 0, 0}, {0, -size, 0}, size * 0.12, size * 0.09};
  Shard shards[9];
  for (std::int32_t k = 0; k < 9; ++k) {
    const double a = 2.4 * k;
    const double up = size * (0.2 + 0.085 * k);
    const Point3 base = Polar(size * 0.08, a, up);
    shards[k] = {base, base + Polar(size * (0.42 - 0.025 * k), a, size * 0.06), size * 0.06, size * 0.015};
  }
  return ShardObject(core, shards);
}

ObjectBuilder MakeShardRing(double size) {
  const Shard core{{0, -size * 0.35, 0}, {0, -size * 0.65, 0}, size * 0.1, size * 0.1};
  Shard shards[9];
  for (std::int32_t k = 0; k < 9; ++k) {
    const double a0 = 2 * Pi * k / 9 + 0.08, a1 = 2 * Pi * (k + 1) / 9 - 0.08;
    const double r = size * 0.5;
    auto onRing = [&](double a) { return Point3{r * std::cos(a), -size * 0.5 + r * std::sin(a), 0}; };
    shards[k] = {onRing(a0), onRing(a1), size * 0.07, size * 0.03};
  }
  return ShardObject(core, shards);
}

ObjectBuilder MakeSpindle(double size) {
  const Shard core{{0, -size * 0.05, 0}, {0, -size, 0}, size * 0.1, size * 0.03};
  Shard shards[9];
  for (std::int32_t k = 0; k < 9; ++k) {
    const double a = 2 * Pi * k / 3 + k * 0.35;
    const double up = size * (0.15 + 0.09 * k);
    const Point3 base = Polar(size * 0.22, a, up);
    shards[k] = {base, base + Polar(size * 0.28, a + 0.4, -size * 0.1), size * 0.045, size * 0.012};
  }
  return ShardObject(core, shards);
}

}  // namespace forge::objects
