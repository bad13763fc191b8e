#pragma once
// Spheres and displaced spheres around the object's origin: planets, balls,
// stones, sky domes. Poles on the Y axis (the top pole at -Y, which is up);
// the texture wraps once around (U) and runs from pole to pole (V).
#include <cstdint>
#include <functional>

#include "objects/builder.h"

namespace forge::objects {

struct SphereShape {
  double Radius = 1000;
  std::int32_t Rings = 12;     // steps from pole to pole: 12 is 15 degrees
  std::int32_t Segments = 24;  // steps around: 24 is 15 degrees
  bool Inward = false;         // seen from inside (skies) rather than from outside
  double TexelsAround = 256;   // U at the end of one turn (the seam repeats the first column)
  double TexelsDown = 256;     // V at the bottom pole
  // Optional: the distance from the centre for a unit direction (displaced
  // spheres: stones, asteroids, landscapes of a moon). Radius when empty.
  std::function<double(Point3 direction)> RadiusAt;
  // Optional: the last ring drawn, for domes and caps (Rings draws the whole
  // sphere; Rings / 2 stops at the equator).
  std::int32_t LastRing = -1;
};

// (Rings + 1) x (Segments + 1) vertices at most; one triangle per step at the
// poles, two elsewhere.
ObjectBuilder MakeSphere(const SphereShape& shape);

}  // namespace forge::objects
