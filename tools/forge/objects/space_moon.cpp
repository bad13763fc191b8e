// The moon, whole and damaged, as surfaces turned about the X axis through
// its centre: a profile in the half-plane (x along the axis, r away from it)
// swept once around. The strike comes along the X axis, so the crater and the
// bore are round about the same axis and the rings of the sweep follow them.
#include <cmath>
#include <numbers>
#include <vector>

#include "objects/space.h"
#include "random.h"

namespace forge::objects {

namespace {

constexpr std::int32_t Segments = 36;  // 10 degrees around the axis

struct ProfilePoint {
  double X = 0, R = 0;  // along the axis from the centre, and away from it
  double V = 0;         // texture row
  double Jitter = 0;    // largest random change of R, for broken rock
};

ProfilePoint OnSphere(double degrees, double radius, double jitter = 0) {
  const double theta = degrees * std::numbers::pi / 180;
  return {radius * std::cos(theta), radius * std::sin(theta), 255 * degrees / 180, jitter};
}

// A point of the bore or the crater's wall, in molten rock: a dull or a
// bright row of it.
ProfilePoint Inside(double x, double r, double jitter, bool bright = false) {
  return {x, r, bright ? MoonMoltenRow + 1 : MoonMoltenRow - 1, jitter};
}

// Sweeps the profile around the X axis. Each face shows the side to the
// left of the profile's direction (the outside of a sphere walked from the +X
// pole to the -X pole). Points on the axis make one triangle per step. A
// closed profile ends where it starts, and its last ring repeats the first
// one's broken edge so that no crack opens between them.
ObjectBuilder Revolve(const std::vector<ProfilePoint>& profile, bool closed, std::uint32_t seed) {
  ObjectBuilder object;
  Random random(seed);
  const std::int32_t columns = Segments + 1;
  const auto rows = static_cast<std::int32_t>(profile.size());
  std::vector<std::vector<double>> jitter(profile.size(), std::vector<double>(std::size_t(Segments)));
  for (std::size_t i = 0; i < profile.size(); ++i)
    for (double& j : jitter[i]) j = random.Signed() * profile[i].Jitter;
  if (closed) jitter.back() = jitter.front();
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const ProfilePoint& p = profile[i];
    for (std::int32_t s = 0; s <= Segments; ++s) {
      const double phi = 2 * std::numbers::pi * s / Segments;
      const double r = p.R + jitter[i][std::size_t(s % Segments)];
      AddVertex(object, MoonCentre + Point3{p.X, r * std::cos(phi), r * std::sin(phi)},
                {256.0 * s / Segments, p.V});
    }
  }
  for (std::int32_t i = 0; i + 1 < rows; ++i) {
    const ProfilePoint &p = profile[std::size_t(i)], &q = profile[std::size_t(i + 1)];
    for (std::int32_t s = 0; s < Segments; ++s) {
      const double phi = 2 * std::numbers::pi * (s + 0.5) / Segments;
      const Point3 out{q.R - p.R, -(q.X - p.X) * std::cos(phi), -(q.X - p.X) * std::sin(phi)};
      const std::int32_t a = i * columns + s, b = a + 1, c = a + columns, d = c + 1;
      if (p.R > 0.5) AddFaceFacing(object, a, b, c, out);
      if (q.R > 0.5) AddFaceFacing(object, b, d, c, out);
    }
  }
  return object;
}

}  // namespace

ObjectBuilder MakeMoon() {
  std::vector<ProfilePoint> profile;
  for (std::int32_t step = 0; step <= 24; ++step) profile.push_back(OnSphere(7.5 * step, MoonRadius));
  profile.front().V = MoonMoltenRows;
  return Revolve(profile, false, 1);
}

ObjectBuilder MakeDamagedMoon() {
  // The loop: the raised lip of the crater, over the moon's back to the small
  // broken exit, through the bore back towards the strike side, and up the
  // crater's wall to the lip again.
  std::vector<ProfilePoint> profile;
  profile.push_back(OnSphere(28, MoonRadius + 200, 140));
  profile.push_back(OnSphere(33, MoonRadius + 60, 90));
  for (double degrees = 39; degrees <= 159; degrees += 6) profile.push_back(OnSphere(degrees, MoonRadius));
  profile.push_back(OnSphere(163, MoonRadius + 90, 70));
  const double exitX = -(MoonRadius - 200);
  profile.push_back(Inside(exitX, BoreRadius + 60, 40));
  bool bright = true;
  for (double x = exitX + 350; x < 2200; x += 380, bright = !bright) profile.push_back(Inside(x, BoreRadius, 0, bright));
  profile.push_back(Inside(2300, BoreRadius + 40, 40));
  profile.push_back(Inside(2750, 1250, 110));
  profile.push_back(Inside(3100, 1560, 110));
  profile.push_back(profile.front());
  return Revolve(profile, true, 7);
}

}  // namespace forge::objects
