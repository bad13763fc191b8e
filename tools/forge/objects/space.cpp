#include "objects/space.h"

#include <cmath>
#include <numbers>

#include "objects/sphere.h"
#include "pictures/space_noise.h"

namespace forge::objects {

ObjectBuilder MakeEarth() {
  SphereShape shape;
  shape.Radius = EarthRadius;
  shape.Rings = 24;
  shape.Segments = 48;
  shape.TexelsDown = 255;
  return MakeSphere(shape);
}

ObjectBuilder MakeSky() {
  // The picture repeats six times around and three times from pole to pole,
  // so a star is a few pixels wide rather than a blurred square.
  SphereShape shape;
  shape.Radius = SkyRadius;
  shape.Inward = true;
  shape.TexelsAround = 256 * 6;
  shape.TexelsDown = 256 * 3;
  ObjectBuilder sky = MakeSphere(shape);
  // The show addresses a texel as V * 256 + U, so every lap of U past 256
  // reads one row further down: the picture is painted as a helix for it,
  // and V gives those rows back, so that both ends of a ring read one texel.
  for (TexturePoint& t : sky.TexCoords) t.V -= t.U / 256;
  Translate(sky, SkyCentre);
  return sky;
}

ObjectBuilder MakeAsteroid() {
  // The show ends with the asteroid a few of its own widths from the camera,
  // filling much of the view: steps of 6.4 degrees keep its outline from
  // showing straight runs, and the finest relief breaks it into rock.
  SphereShape shape;
  shape.Rings = 28;
  shape.Segments = 56;
  shape.TexelsDown = 255;
  shape.RadiusAt = [](Point3 d) {
    const float big = Fractal3(float(d.X * 1.3), float(d.Y * 1.3), float(d.Z * 1.3), 2, 41);
    const float small = Fractal3(float(d.X * 4), float(d.Y * 4), float(d.Z * 4), 3, 43);
    const float grit = Fractal3(float(d.X * 11), float(d.Y * 11), float(d.Z * 11), 2, 47);
    return AsteroidRadius * (0.72 + 0.45 * big + 0.09 * small + 0.05 * grit);
  };
  return MakeSphere(shape);
}

ObjectBuilder MakeSun() {
  // Faces the middle of the flight towards the moon, where the camera looks
  // its way.
  const Point3 viewer{70000, 0, -5000};
  const Point3 normal = Normalised(viewer - SunCentre);
  const Point3 right = Normalised(Cross(normal, Point3{0, -1, 0}));
  const Point3 up = Normalised(Cross(right, normal));
  const double h = SunSide / 2;
  ObjectBuilder sun;
  const std::int32_t a = AddVertex(sun, SunCentre - right * h - up * h, {0, 0});
  const std::int32_t b = AddVertex(sun, SunCentre + right * h - up * h, {255, 0});
  const std::int32_t c = AddVertex(sun, SunCentre - right * h + up * h, {0, 255});
  const std::int32_t d = AddVertex(sun, SunCentre + right * h + up * h, {255, 255});
  AddFaceFacing(sun, a, b, c, normal);
  AddFaceFacing(sun, b, d, c, normal);
  return sun;
}

Point3 MoonDirection(double u, double v) {
  const double theta = std::numbers::pi * v / 255;
  const double phi = 2 * std::numbers::pi * u / 256;
  return {std::cos(theta), std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi)};
}

}  // namespace forge::objects
