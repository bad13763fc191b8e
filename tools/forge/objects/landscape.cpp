#include "objects/landscape.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "objects/landscape_props.h"
#include "show/landscape.h"
#include "show/meshes.h"

namespace forge::objects {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double MystTexelsPerUnit = 256.0 / 900.0;

Point3 World(const engine::Vector3& v) { return {double(v.X), double(v.Y), double(v.Z)}; }

// Stands the object (its origin at its foot) on the ground at (x, z), sunk a
// little so that it never floats on a slope.
void StandOnGround(ObjectBuilder& object, const Terrain& ground, double x, double z, double sink) {
  Translate(object, {x, -(GroundAltitude(ground, x, z) - sink), z});
}

// A place beside the track at tick t: lateral units to the right of the
// camera's heading (negative: to the left).
Point3 BesideTrack(const std::vector<CameraAtTick>& track, std::int32_t t, double lateral, double ahead = 0) {
  const Point3 here = World(track.at(t).Position), next = World(track.at(t + 20).Position);
  const Point3 heading = Normalised(Point3{next.X - here.X, 0, next.Z - here.Z});
  const Point3 right{-heading.Z, 0, heading.X};
  return here + right * lateral + heading * ahead;
}

ObjectBuilder Menhir(double height, double width, std::uint32_t seed) {
  const double lean = 0.08 * std::sin(seed * 1.7);
  ObjectBuilder stone = MakeLathe({{-60, width}, {height * 0.45, width * 0.92}, {height * 0.85, width * 0.62}, {height, width * 0.2}},
                                  4, 2 * 256, MystTexelsPerUnit, 0.05 * std::cos(seed * 2.3));
  for (Point3& p : stone.Positions) p.X += -p.Y * lean;
  TurnAboutUp(stone, seed * 0.9);
  return stone;
}

ObjectBuilder StoneCircle(const Terrain& ground, Point3 centre) {
  ObjectBuilder circle;
  constexpr std::int32_t Stones = 9;
  for (std::int32_t k = 0; k < Stones; ++k) {
    const double a = 2 * Pi * k / Stones;
    ObjectBuilder stone = Menhir(1050 + 250 * std::sin(k * 2.7), 160, std::uint32_t(k + 3));
    TurnAboutUp(stone, a);
    StandOnGround(stone, ground, centre.X + 2300 * std::cos(a), centre.Z + 2300 * std::sin(a), 60);
    Append(circle, stone);
  }
  return circle;
}

ObjectBuilder Arch(const Terrain& ground, Point3 foot, double turn) {
  constexpr double Span = 900, Height = 1100;
  ObjectBuilder arch;
  for (const double side : {-1.0, 1.0}) {
    ObjectBuilder pillar = MakeLathe({{-80, 130}, {Height * 0.5, 115}, {Height, 120}}, 4, 256, MystTexelsPerUnit);
    Translate(pillar, {side * Span / 2, 0, 0});
    Append(arch, pillar);
  }
  ObjectBuilder lintel = MakeBox({Span / 2 + 190, 90, 150}, MystTexelsPerUnit);
  Translate(lintel, {0, -(Height + 80), 0});
  Append(arch, lintel);
  TurnAboutUp(arch, turn);
  StandOnGround(arch, ground, foot.X, foot.Z, 60);
  return arch;
}

ObjectBuilder Tower(const Terrain& ground, Point3 foot) {
  ObjectBuilder tower = MakeLathe({{-100, 300},
                                   {400, 280},
                                   {900, 260},
                                   {1300, 250},
                                   {1360, 330},
                                   {1500, 330},
                                   {1520, 200},
                                   {2000, 0}},
                                  10, 3 * 256, MystTexelsPerUnit);
  StandOnGround(tower, ground, foot.X, foot.Z, 80);
  return tower;
}

ObjectBuilder Obelisk(const Terrain& ground, Point3 foot) {
  ObjectBuilder obelisk = MakeLathe({{-80, 170}, {1300, 120}, {1380, 0}}, 4, 256, MystTexelsPerUnit);
  TurnAboutUp(obelisk, 0.4);
  StandOnGround(obelisk, ground, foot.X, foot.Z, 60);
  return obelisk;
}

ObjectBuilder StoneRow(const Terrain& ground, Point3 start, double turn) {
  ObjectBuilder row;
  for (std::int32_t k = 0; k < 5; ++k) {
    ObjectBuilder stone = Menhir(520 + 90 * k, 90 + 8 * k, std::uint32_t(20 + k));
    const double along = 380.0 * k;
    StandOnGround(stone, ground, start.X + along * std::cos(turn), start.Z + along * std::sin(turn), 40);
    Append(row, stone);
  }
  return row;
}

// A trembling object floats between its flash's camera and the knot, on the
// line of sight 2500 units before the knot and 1100 to 1500 to one side, so that the
// flash shows it in the view without hiding the knot, and so far from the
// light circling the knot that it adds little: the grey ramp keeps its
// shading instead of running to white.
ObjectBuilder Revealed(ObjectBuilder object, double size, std::int32_t flash, double side) {
  const Point3 knot = World(show::KnotPosition), camera = World(show::FlashCameras[flash]);
  const Point3 toCamera = Normalised(camera - knot);
  const Point3 right = Normalised(Point3{-toCamera.Z, 0, toCamera.X});
  const Point3 centre = knot + toCamera * 2500 + right * side;
  Translate(object, centre + Point3{0, size / 2, 0});
  return object;
}

}  // namespace

LandscapeWorld BuildLandscapeWorld() {
  LandscapeWorld world;
  world.Track = LandscapeCameraTrack();
  world.Ground = MakeTerrain(world.Track);
  const Terrain& ground = world.Ground;
  const auto& track = world.Track;
  std::vector<ObjectBuilder>& objects = world.Objects;

  for (std::int32_t j = 0; j < TerrainTilesAcross; ++j)
    for (std::int32_t i = 0; i < TerrainTilesAcross; ++i) objects.push_back(TerrainTile(ground, i, j));

  // Boulders on the valley's sides, where the camera sees them coming.
  constexpr std::int32_t StoneTicks[8] = {140, 430, 720, 1010, 1330, 1640, 1960, 2270};
  for (std::int32_t k = 0; k < 8; ++k) {
    const double radius = 330 + 60 * (k % 3);
    ObjectBuilder stone = MakeStone(radius, radius * 1.1, std::uint32_t(900 + k));
    TurnAboutUp(stone, k * 1.3);
    const Point3 at = BesideTrack(track, StoneTicks[k], (k % 2 ? 1 : -1) * (1050 + 120 * (k % 3)), 900);
    StandOnGround(stone, ground, at.X, at.Z, radius * 0.2);
    objects.push_back(stone);
  }

  // Scenery: a circle of standing stones under the knot, an arch, a tower, a
  // row of standing stones and an obelisk beside the valley.
  objects.push_back(StoneCircle(ground, World(show::KnotPosition)));
  objects.push_back(Arch(ground, BesideTrack(track, 880, 1500, 1200), 0.3));
  objects.push_back(Tower(ground, BesideTrack(track, 1480, -1900, 1500)));
  objects.push_back(StoneRow(ground, BesideTrack(track, 1990, 1400, 1200), 1.2));
  objects.push_back(Obelisk(ground, BesideTrack(track, 330, 1300, 1300)));

  ObjectBuilder sky = MakeSkyDome(SkyRadius);
  Translate(sky, {17500, -1500, 19000});
  objects.push_back(sky);

  objects.push_back(MakeTorusKnot(2, 3, 220, 110, 52));

  objects.push_back(Revealed(MakeCrystalCluster(1000), 1000, 0, 1500));
  objects.push_back(Revealed(MakeCairn(1100), 1100, 1, -1500));
  objects.push_back(Revealed(MakeHoledStone(1000), 1000, 3, 1500));
  objects.push_back(Revealed(MakeCarvedColumn(1100), 1100, 2, -1100));
  return world;
}

void LandscapeObjectMeshes(const LandscapeWorld& world, std::span<engine::Mesh> meshes) {
  if (world.Objects.size() != std::size_t(show::LandscapeObjectCount) ||
      meshes.size() < std::size_t(show::LandscapeObjectCount))
    throw std::runtime_error("the landscape needs " + std::to_string(show::LandscapeObjectCount) + " objects");
  for (std::int32_t m = 0; m < show::LandscapeObjectCount; ++m) {
    ObjectBuilder object = world.Objects[m];
    TurnToObjectSpace(object);
    const bool textured = m < show::FirstTrembleMesh;
    ToMesh(object, meshes[m], textured, ("landscape object " + std::to_string(m)).c_str());
  }
}

}  // namespace forge::objects
