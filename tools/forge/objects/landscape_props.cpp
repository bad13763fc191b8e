/*
 * Builds the landscape's props as ObjectBuilders in world units with up along -Y: a textured sky
 * dome, a torus knot, noise-bumped stones, lathe solids, boxes, and four sculptures wrapped in
 * floating chips. Most shapes first lay their vertices out ring by ring as a grid, then add two
 * triangles per grid cell through AddFaceFacing. Each triangle is aimed away from the shape's axis
 * or centre, so no winding has to be worked out by hand. WithFragments adds its thirty chip
 * vertices before appending the body, giving the layout the tremble expects. TurnAboutUp and
 * Translate then place the finished pieces.
 */
#include "objects/landscape_props.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "noise.h"
#include "objects/landscape_sky.h"

namespace forge::objects {

namespace {

constexpr double Pi = std::numbers::pi;
// A top cap faces Up, so it is the side seen from above.
constexpr Point3 Up{0, -1, 0};

// Two unit vectors square to axis and to each other.
void Perpendiculars(Point3 axis, Point3& e1, Point3& e2) {
  // If axis were parallel to the helper, their cross product would be zero and Normalised would
  // return it unchanged. Switching to X once |Y| reaches 0.9 avoids that.
  const Point3 helper = std::abs(axis.Y) < 0.9 ? Point3{0, 1, 0} : Point3{1, 0, 0};
  e1 = Normalised(Cross(axis, helper));
  // When axis is a unit vector, e2 already has unit length because axis and e1 are unit and square
  // to each other.
  e2 = Normalised(Cross(axis, e1));
}

// A small two-sided triangle floating at centre, square to axis: seen from
// either side. Its three vertices are added in a row, so that the tremble can
// throw them together.
void AddFragment(ObjectBuilder& o, Point3 centre, Point3 axis, double radius, double turn) {
  Point3 e1, e2;
  Perpendiculars(Normalised(axis), e1, e2);
  // The chip's first index is recorded before its vertices are added, so the faces can name all
  // three.
  const std::int32_t first = static_cast<std::int32_t>(o.Positions.size());
  for (std::int32_t k = 0; k < 3; ++k) {
    // An uneven chip rather than an equilateral one.
    const double a = turn + 2 * Pi * k / 3 + 0.35 * std::sin(turn * 3 + k);
    // The radius varies between 0.8 and 1.1 times radius.
    const double r = radius * (0.8 + 0.3 * std::cos(turn * 5 + k * 2));
    AddVertex(o, centre + e1 * (r * std::cos(a)) + e2 * (r * std::sin(a)));
  }
  AddFaceFacing(o, first, first + 1, first + 2, axis);
  // The same three vertices with opposite windings: whichever side the camera is on, one of the
  // two faces passes the back-face test.
  AddFaceFacing(o, first, first + 2, first + 1, axis * -1.0);
}

// The layout the show's tremble expects: vertices 0..2 and the nine groups
// 3..29 are ten floating chips around the sculpture (the tremble throws the
// nine groups about every frame, so the chips hover and shiver), and the
// sculpture itself, from vertex 30 on, stands still.
ObjectBuilder WithFragments(const ObjectBuilder& body, double size, double height, std::uint32_t seed) {
  ObjectBuilder o;
  // Ten chips of three vertices each fill indices 0..29, so the body's vertices start at 30.
  for (std::int32_t k = 0; k < 10; ++k) {
    const double a = 2 * Pi * k / 10 + 0.4 * std::sin(seed + k * 1.9);
    const double r = size * (0.55 + 0.12 * std::sin(seed * 2 + k * 2.7));
    // 0.5 + 0.5 sin lies in [0, 1], so each chip floats between 0.25 and 0.85 of height.
    const double up = height * (0.25 + 0.6 * (0.5 + 0.5 * std::sin(seed + k * 4.1)));
    AddFragment(o, Point3{r * std::cos(a), -up, r * std::sin(a)}, Point3{std::cos(a + k), 0.6, std::sin(a + k)},
                size * 0.06, k * 1.3 + seed);
  }
  // The body must come after the chips; Append shifts its faces by the 30 chip vertices.
  Append(o, body);
  return o;
}

// A closed shape made of rings of points around a vertical axis: ring k has
// sides points at radius(k, side) and height heights[k]; faces turned away from
// the axis, with a point closing the top.
template <typename RadiusAt>
ObjectBuilder RingedSolid(const std::vector<double>& heights, std::int32_t sides, RadiusAt radiusAt, double apex) {
  ObjectBuilder o;
  // Vertex (r, s) sits at index r*sides + s, with no duplicated seam column; the (s + 1) % sides
  // below closes each ring.
  const auto rings = static_cast<std::int32_t>(heights.size());
  for (std::int32_t r = 0; r < rings; ++r)
    for (std::int32_t s = 0; s < sides; ++s) {
      const double a = 2 * Pi * s / sides;
      const double radius = radiusAt(r, s);
      AddVertex(o, {radius * std::cos(a), -heights[r], radius * std::sin(a)});
    }
  // The apex takes index rings*sides, just after the last ring.
  const std::int32_t top = AddVertex(o, {0, -apex, 0});
  for (std::int32_t r = 0; r + 1 < rings; ++r) {
    // A point on the axis at the band's mid-height. The direction from it to a cell's diagonal
    // midpoint points out of the solid.
    const Point3 axis{0, -(heights[r] + heights[r + 1]) / 2, 0};
    for (std::int32_t s = 0; s < sides; ++s) {
      const std::int32_t a = r * sides + s, b = r * sides + (s + 1) % sides, c = a + sides, d = b + sides;
      AddFaceFacing(o, a, b, d, (o.Positions[a] + o.Positions[d]) * 0.5 - axis);
      AddFaceFacing(o, a, d, c, (o.Positions[a] + o.Positions[d]) * 0.5 - axis);
    }
  }
  const std::int32_t last = (rings - 1) * sides;
  // Only the top is capped; the lowest ring is left open.
  for (std::int32_t s = 0; s < sides; ++s) AddFaceFacing(o, last + s, last + (s + 1) % sides, top, Up);
  return o;
}

// A six-sided crystal: a prism from foot along axis with a pointed end.
ObjectBuilder Crystal(Point3 foot, Point3 axis, double radius, double length) {
  const double body = length * 0.72;
  // Two rings of constant radius, at 0 and 72% of length, with the point at the full length.
  ObjectBuilder c = RingedSolid({0, body}, 6, [&](std::int32_t, std::int32_t) { return radius; }, length);
  // Lean it: heights are along -Y; turn -Y onto the axis.
  const Point3 up = Normalised(axis);
  Point3 e1, e2;
  Perpendiculars(up, e1, e2);
  // Maps the local frame into the lean: local X goes along e1, Z along e2, and height (-Y) along
  // the axis, all offset by foot.
  for (Point3& p : c.Positions) p = foot + e1 * p.X + e2 * p.Z + up * -p.Y;
  return c;
}

Point3 Polar(double radius, double angle, double up) {
  // Up is a positive height and is stored as -Y.
  return {radius * std::cos(angle), -up, radius * std::sin(angle)};
}

}  // namespace

ObjectBuilder MakeSkyDome(double radius) {
  constexpr std::int32_t Segments = 24;  // 15 degrees around
  // The number of bands between consecutive SkyRings entries.
  constexpr auto Rings = static_cast<std::int32_t>(SkyRings.size()) - 1;
  constexpr double TexelsAround = 4 * 256;
  ObjectBuilder o;
  for (const SkyRing& ring : SkyRings) {
    const double elevation = ring.Elevation * Pi / 180;
    // s runs to Segments inclusive, so the seam column is duplicated: the first column has U 0 and
    // the last has U 1024.
    for (std::int32_t s = 0; s <= Segments; ++s) {
      const double around = 2 * Pi * s / Segments;
      const Point3 d{std::cos(elevation) * std::cos(around), -std::sin(elevation), std::cos(elevation) * std::sin(around)};
      // Every lap of U past 256 reads one row further down the picture, which
      // is painted as a helix for it: V gives those rows back, so the ring
      // ends where it started.
      const double u = std::round(TexelsAround * s / Segments);
      // For example, s = 6 gives u = round(1024*6/24) = 256 and V = Height - 1, while s = 24 gives
      // u = 1024 and V = Height - 4.
      AddVertex(o, d * radius, {u, ring.Height - u / 256});
    }
  }
  constexpr std::int32_t columns = Segments + 1;
  auto face = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
    const Point3 centroid = (o.Positions[a] + o.Positions[b] + o.Positions[c]) * (1.0 / 3);
    // The dome is built around the origin, so aiming each face at minus its centroid turns it
    // inward, visible from inside.
    AddFaceFacing(o, a, b, c, centroid * -1.0);
  };
  for (std::int32_t ring = 0; ring < Rings; ++ring)
    for (std::int32_t s = 0; s < Segments; ++s) {
      const std::int32_t a = ring * columns + s, b = a + 1, c = a + columns, d = c + 1;
      // In the first band only the b, d, c triangle of each cell is made.
      if (ring != 0) face(a, b, c);
      face(b, d, c);
    }
  return o;
}

ObjectBuilder MakeTorusKnot(std::int32_t p, std::int32_t q, double ringRadius, double windRadius,
                            double tubeRadius) {
  // 168 steps along the curve and 8 around the tube, each with one extra seam vertex.
  constexpr std::int32_t Along = 168;
  constexpr std::int32_t Around = 8;
  auto curve = [&](double phi) {
    const double r = ringRadius + windRadius * std::cos(q * phi);
    return Point3{r * std::cos(p * phi), windRadius * std::sin(q * phi), r * std::sin(p * phi)};
  };
  ObjectBuilder o;
  std::vector<Point3> centres;
  for (std::int32_t a = 0; a <= Along; ++a) {
    // phi runs to 2 pi at a = Along. With whole p and q the curve returns to its start there, so
    // the last ring of vertices closes the tube while U still reaches 2048.
    const double phi = 2 * Pi * a / Along, h = 1e-4;
    const Point3 c = curve(phi);
    // Central difference with step h gives the tangent.
    const Point3 tangent = Normalised(curve(phi + h) - curve(phi - h));
    const Point3 bend = curve(phi + h) + curve(phi - h) - c * 2;
    // The second difference approximates the curve's bend. Removing its tangent part leaves the
    // normal direction.
    const Point3 normal = Normalised(bend - tangent * Dot(bend, tangent));
    const Point3 binormal = Cross(tangent, normal);
    for (std::int32_t k = 0; k <= Around; ++k) {
      const double angle = 2 * Pi * k / Around;
      AddVertex(o, c + normal * (tubeRadius * std::cos(angle)) + binormal * (tubeRadius * std::sin(angle)),
                {2048.0 * a / Along, 256.0 * k / Around});
    }
    // Each ring's centre is kept so that every cell's outward direction is measured from its own
    // stretch of tube.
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
  // Squash scales the sphere's Y to the given height. For example, radius 330 and height 363 give
  // 0.55.
  const double squash = height / (2 * radius);
  for (std::int32_t ring = 0; ring <= Rings; ++ring) {
    const double theta = Pi * ring / Rings;
    for (std::int32_t s = 0; s <= Segments; ++s) {
      // s % Segments makes the last column reuse phi 0, so the seam vertices coincide while U
      // still reaches 512.
      const double phi = 2 * Pi * (s % Segments) / Segments;
      const Point3 d{std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)};
      const double bump = 0.75 + 0.5 * Fractal(float(2 + d.X * 1.7), float(2 + d.Z * 1.7 + d.Y * 1.3), 3, seed);
      Point3 p = d * (radius * bump);
      // After squashing, the centre is moved to -height/2 so the nominal bottom sits at 0; bumps
      // can still push points below it.
      p.Y = p.Y * squash - height * 0.5;
      p.Y = std::min(p.Y, 0.0);  // flattened where it meets the ground
      AddVertex(o, p, {256.0 * s / Segments * 2, 256.0 * ring / Rings});
    }
  }
  constexpr std::int32_t columns = Segments + 1;
  const Point3 middle{0, -height * 0.5, 0};
  auto face = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
    const Point3 centroid = (o.Positions[a] + o.Positions[b] + o.Positions[c]) * (1.0 / 3);
    // Faces are aimed away from the stone's mid-height centre.
    AddFaceFacing(o, a, b, c, centroid - middle);
  };
  for (std::int32_t ring = 0; ring < Rings; ++ring)
    for (std::int32_t s = 0; s < Segments; ++s) {
      const std::int32_t a = ring * columns + s, b = a + 1, c = a + columns, d = c + 1;
      // Ring 0 (theta 0) is the top pole, where a and b coincide, and the last ring is the bottom
      // pole, where c and d coincide; the triangle that would collapse there is skipped.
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
      // Each ring is rotated a further twist radians, so ring r is turned by twist*r.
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
  // The apex is always added, even when no cap uses it; its texel sits mid-way around, 40 texels
  // above the top ring.
  const std::int32_t apex = AddVertex(o, {0, -top.Height, 0}, {texelsAround / 2, top.Height * texelsPerUnitUp + 40});
  const std::int32_t last = (count - 1) * columns;
  // A top radius of 0 puts every top-ring vertex on the axis, already closed, so no cap is made.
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
      // The face's two in-plane axes are the other two axes in cyclic order.
      const Point3 e1 = axes[(k + 1) % 3], e2 = axes[(k + 2) % 3];
      const double s1 = sizes[(k + 1) % 3], s2 = sizes[(k + 2) % 3];
      const Point3 centre = n * sizes[k];
      std::int32_t first = -1;
      // The four corners go around the square in order, and first keeps the index of the first
      // one.
      for (const auto& [a, b] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}}) {
        const std::int32_t v = AddVertex(o, centre + e1 * (a * s1) + e2 * (b * s2),
                                         {(a + 1) * s1 * texelsPerUnit, (b + 1) * s2 * texelsPerUnit});
        if (first < 0) first = v;
      }
      AddFaceFacing(o, first, first + 1, first + 2, n);
      // The quad is split along its first-to-third diagonal. The box ends with 24 unshared
      // vertices and 12 faces, so each face has its own texels.
      AddFaceFacing(o, first, first + 2, first + 3, n);
    }
  return o;
}

void TurnAboutUp(ObjectBuilder& object, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  // A rotation about the Y axis. For example, angle pi/2 takes (1,0,0) to (0,0,1).
  for (Point3& p : object.Positions) p = {p.X * c - p.Z * s, p.Y, p.X * s + p.Z * c};
}

ObjectBuilder MakeCrystalCluster(double size) {
  // A rough rock with seven thick crystals grown out of it, the tallest in
  // the middle.
  ObjectBuilder body = MakeStone(size * 0.3, size * 0.28, 77);
  for (std::int32_t k = 0; k < 7; ++k) {
    const bool middle = k == 0;
    // k = 0 is the middle crystal; the other six are spaced 60 degrees apart.
    const double a = 2 * Pi * k / 6 + 0.3;
    const double lean = middle ? 0.1 : 0.45 + 0.15 * std::sin(k * 2.3);
    const Point3 foot = middle ? Point3{0, -size * 0.15, 0} : Polar(size * 0.14, a, size * 0.1);
    // Y of -1 points up, and lean tilts each crystal outward along its angle.
    const Point3 axis{lean * std::cos(a), -1, lean * std::sin(a)};
    Append(body, Crystal(foot, axis, size * (middle ? 0.13 : 0.08 + 0.015 * (k % 3)),
                         size * (middle ? 0.85 : 0.4 + 0.08 * (k % 3))));
  }
  return WithFragments(body, size, size, 1);
}

ObjectBuilder MakeCairn(double size) {
  // A cairn: five weathered stones stacked, each smaller than the one below.
  ObjectBuilder body;
  double base = 0;
  for (std::int32_t k = 0; k < 5; ++k) {
    // Radii are 0.3, 0.255, 0.21, 0.165 and 0.12 of size.
    const double radius = size * (0.3 - 0.045 * k), height = radius * 0.9;
    ObjectBuilder stone = MakeStone(radius, height, std::uint32_t(60 + k));
    TurnAboutUp(stone, k * 1.1);
    // -base lifts the stone, since up is -Y.
    Translate(stone, {size * 0.03 * std::sin(k * 2.0), -base, size * 0.03 * std::cos(k * 1.7)});
    Append(body, stone);
    // Each stone sits at 85% of the height of the one below, so they overlap.
    base += height * 0.85;
  }
  // The chips are spread over the stack's actual height, base.
  return WithFragments(body, size, base, 2);
}

ObjectBuilder MakeHoledStone(double size) {
  // A holed stone standing on its edge: a thick ring, lumpy and slightly
  // oval, on a low plinth.
  ObjectBuilder body;
  constexpr std::int32_t Along = 20, Around = 8;
  const double ring = size * 0.33, tube = size * 0.13, middle = size * 0.5;
  // The body starts empty, so the grid starts at index 0. It has no duplicated seam and wraps
  // through the modulo.
  const std::int32_t first = 0;
  for (std::int32_t i = 0; i < Along; ++i)
    for (std::int32_t k = 0; k < Around; ++k) {
      const double u = 2 * Pi * i / Along, w = 2 * Pi * k / Around;
      const double lump = 1 + 0.18 * (Fractal(float(3 + std::cos(u) * 1.5), float(3 + std::sin(u) * 1.5 + std::cos(w)), 2, 91) - 0.5);
      const double r = ring + tube * lump * std::cos(w);
      // The ring stands upright in the XY plane around height middle, stretched 1.1 times in X and
      // thickened 1.3 times in Z.
      AddVertex(body, {r * std::cos(u) * 1.1, -(middle + r * std::sin(u)), tube * lump * std::sin(w) * 1.3});
    }
  for (std::int32_t i = 0; i < Along; ++i)
    for (std::int32_t k = 0; k < Around; ++k) {
      const std::int32_t a = first + i * Around + k, b = first + i * Around + (k + 1) % Around;
      const std::int32_t c = first + ((i + 1) % Along) * Around + k, d = first + ((i + 1) % Along) * Around + (k + 1) % Around;
      const double u = 2 * Pi * (i + 0.5) / Along;
      // The tube's centre line at the cell's middle angle, with the same 1.1 stretch as the
      // vertices, so each face is aimed away from the tube's core.
      const Point3 centre{ring * std::cos(u) * 1.1, -(middle + ring * std::sin(u)), 0};
      AddFaceFacing(body, a, c, d, (body.Positions[a] + body.Positions[d]) * 0.5 - centre);
      AddFaceFacing(body, a, d, b, (body.Positions[a] + body.Positions[d]) * 0.5 - centre);
    }
  ObjectBuilder plinth = MakeStone(size * 0.22, size * 0.1, 92);
  // Append puts the plinth's vertices after the ring's 160.
  Append(body, plinth);
  return WithFragments(body, size, size, 3);
}

ObjectBuilder MakeCarvedColumn(double size) {
  // A carved column: a twisted eight-sided shaft that swells and narrows in
  // bands, with a pointed cap.
  std::vector<double> heights;
  // Thirteen rings from 0 to 0.85 of size, with the apex at size.
  for (std::int32_t k = 0; k <= 12; ++k) heights.push_back(size * 0.85 * k / 12);
  ObjectBuilder body = RingedSolid(
      heights, 8,
      [&](std::int32_t r, std::int32_t s) {
        // cos(r pi/2) cycles 1, 0, -1, 0, so ring radii swell and narrow by factors 1.22, 1, 0.78,
        // 1.
        const double band = 1 + 0.22 * std::cos(r * Pi / 2);
        const double flute = s % 2 ? 0.82 : 1.0;
        // The shaft tapers from 0.16 of size at the foot to 0.11 at the top ring.
        return size * (0.16 - 0.05 * r / 12) * band * flute;
      },
      size);
  for (Point3& p : body.Positions) {
    // The twist grows with height, 2.2 radians per size. The apex lies on the axis, so it does not
    // move.
    const double t = -p.Y / size * 2.2;
    p = {p.X * std::cos(t) - p.Z * std::sin(t), p.Y, p.X * std::sin(t) + p.Z * std::cos(t)};
  }
  return WithFragments(body, size, size, 4);
}

}  // namespace forge::objects
