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

// The land before the valley is carved: rolling hills with higher ridges, a
// low basin under the knot and mountains that close the world at its border.
double NaturalAltitude(double x, double z) {
  const double ridges = std::clamp((Noise(x, z, 7000, 5, 811) - 0.28) / 0.46, 0.0, 1.0);
  const double hills = 900 + 4300 * std::pow(ridges, 1.4) + 700 * Noise(x, z, 1400, 4, 812);
  const double knotDistance = std::hypot(x - show::KnotPosition.X, z - show::KnotPosition.Z);
  const double basinFloor = 80 + 420 * Noise(x, z, 2200, 4, 813);
  double altitude = basinFloor + (hills - basinFloor) * SmoothStep(4500, 9000, knotDistance);
  const double east = TerrainWest + TerrainTilesAcross * TerrainTileSide;
  const double north = TerrainSouth + TerrainTilesAcross * TerrainTileSide;
  const double border = std::min({x - TerrainWest, east - x, z - TerrainSouth, north - z});
  const double wall = 1 - SmoothStep(0, 9000, border);
  altitude += 6500 * wall * wall * (0.6 + 0.8 * Noise(x, z, 3000, 3, 814));
  return altitude;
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
  std::vector<CameraAtTick> samples;
  for (const CameraAtTick& c : track)
    if (c.Tick % 4 == 0 || show::FlashAt(c.Tick).MovesCamera) samples.push_back(c);
  Terrain terrain;
  terrain.Heights.resize(std::size_t(TerrainPointsAcross) * TerrainPointsAcross);
  for (std::int32_t j = 0; j < TerrainPointsAcross; ++j)
    for (std::int32_t i = 0; i < TerrainPointsAcross; ++i) {
      const double x = PointX(i), z = PointZ(j);
      terrain.Heights[std::size_t(j) * TerrainPointsAcross + i] =
          SmoothMin(NaturalAltitude(x, z), Ceiling(x, z, samples), 700);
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
