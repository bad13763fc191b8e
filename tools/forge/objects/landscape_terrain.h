#pragma once
// The landscape's ground: one heightfield over a square of 8 x 8 tiles. Hills
// and ridges of fractal relief around the flight, a low basin around the knot
// and low rolling land far from every camera, with a valley carved along the
// camera's track so that the camera always keeps its distance from the ground
// below it, and the ground ahead of the flight's look kept low enough for sky
// to show at the top of the view.
#include <cstdint>
#include <vector>

#include "objects/builder.h"
#include "objects/landscape_track.h"

namespace forge::objects {

constexpr std::int32_t TerrainTilesAcross = 8;
constexpr std::int32_t TerrainCellsPerTile = 22;
constexpr std::int32_t TerrainPointsAcross = TerrainTilesAcross * TerrainCellsPerTile + 1;
constexpr double TerrainWest = -5000;   // world X of the first column
constexpr double TerrainSouth = -2000;  // world Z of the first row
constexpr double TerrainTileSide = 5500;
constexpr double TerrainCell = TerrainTileSide / TerrainCellsPerTile;
constexpr double TerrainTexelsPerUnit = 256.0 / 1800.0;  // the land picture repeats every 1800 units

// Ground below the camera's track, in world units up (altitude = -Y).
constexpr double TrackClearance = 650;  // under the camera at any tick, at least this
constexpr double ValleyFloorHalfWidth = 400;
constexpr double ValleySlope = 0.75;

struct Terrain {
  // Altitude (up, = -Y) of grid point (column i, row j) at Heights[j * TerrainPointsAcross + i].
  std::vector<double> Heights;
};

Terrain MakeTerrain(const std::vector<CameraAtTick>& track);

// Altitude of the ground surface as the tiles' triangles make it, anywhere
// inside the square.
double GroundAltitude(const Terrain& terrain, double x, double z);

// Tile (column i, row j) in world space: its grid points, the land texture
// laid flat from above, faces turned up. Neighbouring tiles share their edge
// points exactly.
ObjectBuilder TerrainTile(const Terrain& terrain, std::int32_t i, std::int32_t j);

}  // namespace forge::objects
