/*
 * Builds a sphere as a grid of rings running from the top pole at -Y down, and segments around
 * each ring. Each vertex lies along its unit direction at Radius, or at RadiusAt's distance when
 * that is set. Neighbouring rings are joined by triangles turned outward or inward. The seam
 * column is repeated so that U reaches TexelsAround.
 */
#include "objects/sphere.h"

#include <cmath>
#include <numbers>

namespace forge::objects {

ObjectBuilder MakeSphere(const SphereShape& shape) {
  ObjectBuilder object;
  // A LastRing below zero or above Rings draws the whole sphere: with Rings 12, LastRing 6 stops
  // at the equator and -1 gives 12.
  const std::int32_t lastRing = shape.LastRing < 0 || shape.LastRing > shape.Rings ? shape.Rings : shape.LastRing;
  const std::int32_t columns = shape.Segments + 1;
  for (std::int32_t ring = 0; ring <= lastRing; ++ring) {
    const double theta = std::numbers::pi * ring / shape.Rings;
    for (std::int32_t segment = 0; segment <= shape.Segments; ++segment) {
      const double phi = 2 * std::numbers::pi * segment / shape.Segments;
      const Point3 direction{std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)};
      const double radius = shape.RadiusAt ? shape.RadiusAt(direction) : shape.Radius;
      AddVertex(object, direction * radius,
                {shape.TexelsAround * segment / shape.Segments, shape.TexelsDown * ring / shape.Rings});
    }
  }
  // Each face is turned to look away from the centre, or towards it for a
  // sphere seen from inside; its centroid gives the direction.
  const double side = shape.Inward ? -1.0 : 1.0;
  auto face = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
    const Point3 centroid = (object.Positions[a] + object.Positions[b] + object.Positions[c]) * (1.0 / 3);
    AddFaceFacing(object, a, b, c, centroid * side);
  };
  for (std::int32_t ring = 0; ring < lastRing; ++ring) {
    for (std::int32_t segment = 0; segment < shape.Segments; ++segment) {
      const std::int32_t a = ring * columns + segment, b = a + 1, c = a + columns, d = c + 1;
      // All of ring 0 sits on the top pole, so a and b coincide there and only the lower triangle
      // is kept; likewise c and d meet at the bottom pole.
      if (ring != 0) face(a, b, c);
      if (ring + 1 != shape.Rings) face(b, d, c);
    }
  }
  return object;
}

}  // namespace forge::objects
