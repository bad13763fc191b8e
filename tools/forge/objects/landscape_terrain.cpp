#include "objects/landscape_terrain.h"

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "show/landscape.h"

namespace forge::objects {

namespace {

double SmoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A smooth minimum that never exceeds the plain one: where the carved valley
// meets the hills, their crease is rounded off downward.
double SmoothMin(double a, double b, double width) {
  const double h = std::clamp(0.5 + 0.5 * (b - a) / width, 0.0, 1.0);
  return b + (a - b) * h - width * h * (1 - h);
}

double Noise(double x, double z, double scale, int octaves, std::uint32_t seed) {
  return Fractal(float(x / scale), float(z / scale), octaves, seed);
}

// The land before the valley is carved: rolling hills with higher ridges and
// a low basin under the knot. The tiles are left out past 16000 units of
// depth, so whatever stands high far from every camera would end in a cliff
// against the sky where its tile stops: away from the flight the land sinks
// to low rolling ground, whose cut edge stays below the horizon, in front of
// the sky dome's far land and mountains.
double NaturalAltitude(double x, double z, double cameraDistance) {
  const double ridges = std::clamp((Noise(x, z, 7000, 5, 811) - 0.28) / 0.46, 0.0, 1.0);
  const double hills = 900 + 4300 * std::pow(ridges, 1.4) + 700 * Noise(x, z, 1400, 4, 812);
  const double knotDistance = std::hypot(x - show::KnotPosition.X, z - show::KnotPosition.Z);
  const double basinFloor = 80 + 420 * Noise(x, z, 2200, 4, 813);
  const double near = basinFloor + (hills - basinFloor) * SmoothStep(4500, 9000, knotDistance);
  const double lowland = 350 + 450 * Noise(x, z, 2600, 4, 814);
  return near + (std::min(near, lowland) - near) * SmoothStep(5500, 11000, cameraDistance);
}

// The distance from (x, z) to the nearest place the camera passes, on the map.
double CameraDistance(double x, double z, const std::vector<CameraAtTick>& samples) {
  double nearest = 1e9;
  for (const CameraAtTick& s : samples) nearest = std::min(nearest, std::hypot(x - s.Position.X, z - s.Position.Z));
  return nearest;
}

// How high the ground may rise so that the flight keeps a horizon: from every
// place the camera passes before the knot draws its look, the ground ahead
// (within the view's width) stays below a line that climbs at SkyAngle under
// the top edge of the view, so that a band of sky shows at the top.
constexpr double ViewHalfHeight = 180.0 / 512;  // the top edge of the view, as a slope from its middle
constexpr double ViewHalfWidth = 320.0 / 512;
constexpr double SkyAngle = 0.12;  // radians of sky kept at the top of the view
constexpr double LookReach = 16000;  // no further: the tiles are not drawn past it
constexpr double OutsideSlope = 0.8;

double LookCeiling(double x, double z, const std::vector<CameraAtTick>& samples) {
  double ceiling = 1e9;
  for (const CameraAtTick& s : samples) {
    const double hx = s.Target.X - s.Position.X, hz = s.Target.Z - s.Position.Z;
    const double flat = std::hypot(hx, hz);
    if (flat < 1) continue;
    const double along = ((x - s.Position.X) * hx + (z - s.Position.Z) * hz) / flat;
    const double across = std::abs((x - s.Position.X) * hz - (z - s.Position.Z) * hx) / flat;
    // Outside the view's wedge and past the reach the line gives way at
    // OutsideSlope, so the land rises there in slopes, not in cliffs.
    const double ahead = std::clamp(along, 0.0, LookReach);
    const double outside = std::max(0.0, across - ahead * ViewHalfWidth - 800) + std::max(0.0, along - LookReach) +
                           std::max(0.0, -along);
    // Elevation of the look, then of the view's top edge less the sky kept.
    const double look = std::atan2(double(s.Position.Y - s.Target.Y), flat);
    const double top = look + std::atan(ViewHalfHeight) - SkyAngle;
    ceiling = std::min(ceiling, -s.Position.Y + ahead * std::tan(top) + OutsideSlope * outside);
  }
  // Relief that only lowers it, so that land cut down to the line still rolls.
  return ceiling - 600 * Noise(x, z, 1600, 4, 816);
}

// The highest the ground may rise at (x, z): a cone around every place the
// camera passes, flat for ValleyFloorHalfWidth and then rising at
// ValleySlope, TrackClearance below the camera, with a little relief that only
// lowers it.
double Ceiling(double x, double z, const std::vector<CameraAtTick>& samples) {
  double ceiling = 1e9;
  for (const CameraAtTick& s : samples) {
    const double d = std::hypot(x - s.Position.X, z - s.Position.Z);
    const double cone = -s.Position.Y - TrackClearance + ValleySlope * std::max(0.0, d - ValleyFloorHalfWidth);
    ceiling = std::min(ceiling, cone);
  }
  return ceiling - 260 * Noise(x, z, 900, 3, 815);
}

double PointX(std::int32_t i) { return TerrainWest + i * TerrainCell; }
double PointZ(std::int32_t j) { return TerrainSouth + j * TerrainCell; }

double Height(const Terrain& terrain, std::int32_t i, std::int32_t j) {
  return terrain.Heights[std::size_t(j) * TerrainPointsAcross + i];
}

}  // namespace

Terrain MakeTerrain(const std::vector<CameraAtTick>& track) {
  std::vector<CameraAtTick> samples, looks;
  for (const CameraAtTick& c : track) {
    if (c.Tick % 4 == 0 || show::FlashAt(c.Tick).MovesCamera) samples.push_back(c);
    if (c.Tick % 8 == 0 && c.Tick < show::FlightEnd) looks.push_back(c);
  }
  Terrain terrain;
  terrain.Heights.resize(std::size_t(TerrainPointsAcross) * TerrainPointsAcross);
  for (std::int32_t j = 0; j < TerrainPointsAcross; ++j)
    for (std::int32_t i = 0; i < TerrainPointsAcross; ++i) {
      const double x = PointX(i), z = PointZ(j);
      const double natural = NaturalAltitude(x, z, CameraDistance(x, z, samples));
      terrain.Heights[std::size_t(j) * TerrainPointsAcross + i] =
          SmoothMin(natural, std::min(Ceiling(x, z, samples), LookCeiling(x, z, looks)), 700);
    }
  return terrain;
}

// Each cell is cut along its diagonal from (i, j) to (i + 1, j + 1).
double GroundAltitude(const Terrain& terrain, double x, double z) {
  const double fx = std::clamp((x - TerrainWest) / TerrainCell, 0.0, TerrainPointsAcross - 1.000001);
  const double fz = std::clamp((z - TerrainSouth) / TerrainCell, 0.0, TerrainPointsAcross - 1.000001);
  const auto i = std::int32_t(fx), j = std::int32_t(fz);
  const double s = fx - i, t = fz - j;
  const double h00 = Height(terrain, i, j), h11 = Height(terrain, i + 1, j + 1);
  if (s >= t) return h00 + (Height(terrain, i + 1, j) - h00) * s + (h11 - Height(terrain, i + 1, j)) * t;
  return h00 + (Height(terrain, i, j + 1) - h00) * t + (h11 - Height(terrain, i, j + 1)) * s;
}

ObjectBuilder TerrainTile(const Terrain& terrain, std::int32_t i, std::int32_t j) {
  ObjectBuilder tile;
  constexpr std::int32_t n = TerrainCellsPerTile + 1;
  for (std::int32_t b = 0; b < n; ++b)
    for (std::int32_t a = 0; a < n; ++a) {
      const std::int32_t gi = i * TerrainCellsPerTile + a, gj = j * TerrainCellsPerTile + b;
      const double x = PointX(gi), z = PointZ(gj);
      AddVertex(tile, {x, -Height(terrain, gi, gj), z},
                {(x - TerrainWest) * TerrainTexelsPerUnit, (z - TerrainSouth) * TerrainTexelsPerUnit});
    }
  const Point3 up{0, -1, 0};
  for (std::int32_t b = 0; b < TerrainCellsPerTile; ++b)
    for (std::int32_t a = 0; a < TerrainCellsPerTile; ++a) {
      const std::int32_t p00 = b * n + a, p10 = p00 + 1, p01 = p00 + n, p11 = p01 + 1;
      AddFaceFacing(tile, p00, p10, p11, up);
      AddFaceFacing(tile, p00, p11, p01, up);
    }
  return tile;
}

}  // namespace forge::objects
