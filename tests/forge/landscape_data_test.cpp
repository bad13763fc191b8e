// The landscape's forged world checked with the show's own engine and camera:
// capacities, no cracks between the ground's tiles, the camera's distance from
// the ground and every object at every tick, faces turned to where they are
// seen from, the sky's steps, and each revealed object in the view of the
// flash that reveals it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "objects/landscape.h"
#include "show/landscape.h"
#include "show/meshes.h"

namespace {

using namespace forge::objects;

struct World {
  LandscapeWorld Built;
  std::unique_ptr<engine::Mesh[]> Meshes;
};

// Object space back to the world: the show turns every object a quarter
// about X, (x, y, z) -> (x, -z, y).
Point3 ToWorld(const engine::Vector3& v) { return {double(v.X), double(-v.Z), double(v.Y)}; }

Point3 Vertex(const engine::Mesh& mesh, std::int32_t index) { return ToWorld(mesh.Vertices[index]); }

// Unnormalised cross product of AB and AC: its length is twice the face's area and its direction
// follows the A, B, C winding. ToWorld is a proper rotation (determinant 1), so the winding's sign
// is kept.
Point3 Normal(const engine::Mesh& mesh, const engine::Face& f) {
  const Point3 a = Vertex(mesh, f.A);
  return Cross(Vertex(mesh, f.B) - a, Vertex(mesh, f.C) - a);
}

Point3 Centroid(const engine::Mesh& mesh, const engine::Face& f) {
  return (Vertex(mesh, f.A) + Vertex(mesh, f.B) + Vertex(mesh, f.C)) * (1.0 / 3);
}

// Starts inverted, so the first Add sets both corners. An empty box contains no point for any
// margin used here.
struct Box {
  Point3 Low{1e18, 1e18, 1e18}, High{-1e18, -1e18, -1e18};
  void Add(Point3 p) {
    Low = {std::min(Low.X, p.X), std::min(Low.Y, p.Y), std::min(Low.Z, p.Z)};
    High = {std::max(High.X, p.X), std::max(High.Y, p.Y), std::max(High.Z, p.Z)};
  }
  // Strict on every side, with the box grown by margin along each axis.
  bool Contains(Point3 p, double margin) const {
    return p.X > Low.X - margin && p.X < High.X + margin && p.Y > Low.Y - margin && p.Y < High.Y + margin &&
           p.Z > Low.Z - margin && p.Z < High.Z + margin;
  }
};

Box WorldBox(const engine::Mesh& mesh) {
  Box box;
  for (std::int32_t v = 0; v < mesh.VertexCount; ++v) box.Add(Vertex(mesh, v));
  return box;
}

// Vertex 0 of the dome is its zenith.
Point3 DomeCentre(const engine::Mesh& sky) { return Vertex(sky, 0) + Point3{0, SkyRadius, 0}; }

// No quarter turn here, unlike Vertex: the track and the show's positions are compared with
// ToWorld boxes as they stand.
Point3 At(const engine::Vector3& v) { return {double(v.X), double(v.Y), double(v.Z)}; }

// Altitude (-Y) of the ground tile's triangle under (x, z), or NaN.
double AltitudeUnder(const engine::Mesh& tile, double x, double z) {
  for (std::int32_t f = 0; f < tile.FaceCount; ++f) {
    const engine::Face& face = tile.Faces[f];
    const Point3 a = Vertex(tile, face.A), b = Vertex(tile, face.B), c = Vertex(tile, face.C);
    const double d = (b.Z - c.Z) * (a.X - c.X) + (c.X - b.X) * (a.Z - c.Z);
    const double wa = ((b.Z - c.Z) * (x - c.X) + (c.X - b.X) * (z - c.Z)) / d;
    const double wb = ((c.Z - a.Z) * (x - c.X) + (a.X - c.X) * (z - c.Z)) / d;
    const double wc = 1 - wa - wb;
    if (wa >= -1e-9 && wb >= -1e-9 && wc >= -1e-9) return -(a.Y * wa + b.Y * wb + c.Y * wc);
  }
  return std::nan("");
}

// Builds the world once per suite and shares it across every test. TearDownTestSuite deletes it.
// The flash test projects one of its meshes in place.
class LandscapeData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // LandscapeObjectMeshes fills the meshes from Built, so BuildLandscapeWorld must finish first.
    // The array's indices are the show's mesh numbers: terrain tiles from 0, stones from
    // FirstStoneMesh, and the sky and knot at their own numbers.
    world = new World{BuildLandscapeWorld(), std::make_unique<engine::Mesh[]>(show::LandscapeObjectCount)};
    LandscapeObjectMeshes(world->Built, std::span<engine::Mesh>(world->Meshes.get(), show::LandscapeObjectCount));
  }
  static void TearDownTestSuite() { delete world; }
  static const engine::Mesh& Mesh(std::int32_t m) { return world->Meshes[m]; }
  static World* world;
};

World* LandscapeData::world = nullptr;

TEST_F(LandscapeData, EveryObjectFitsItsMeshAndNamesOnlyItsVertices) {
  for (std::int32_t m = 0; m < show::LandscapeObjectCount; ++m) {
    const engine::Mesh& mesh = Mesh(m);
    EXPECT_LE(mesh.VertexCount, engine::MaxVertices) << m;
    EXPECT_LE(mesh.FaceCount, engine::MaxFaces) << m;
    EXPECT_GT(mesh.FaceCount, 0) << m;
    EXPECT_EQ(mesh.TexCoordCount, m < show::FirstTrembleMesh ? mesh.VertexCount : 0) << m;
    for (std::int32_t f = 0; f < mesh.FaceCount; ++f) {
      const engine::Face& face = mesh.Faces[f];
      ASSERT_LT(std::max({face.A, face.B, face.C}), mesh.VertexCount) << "object " << m << " face " << f;
    }
  }
  for (std::int32_t m = show::FirstTrembleMesh; m < show::FirstTrembleMesh + show::TrembleMeshCount; ++m)
    EXPECT_GE(Mesh(m).VertexCount, 30) << m;
  const Box knot = WorldBox(Mesh(show::KnotMesh));
  const double across = std::max({knot.High.X - knot.Low.X, knot.High.Y - knot.Low.Y, knot.High.Z - knot.Low.Z});
  EXPECT_GT(across, 600);
  EXPECT_LT(across, 800);
}

TEST_F(LandscapeData, NeighbouringTilesShareTheirEdgePointsExactly) {
  // Collects the vertices lying on one line of raw object coordinates and sorts them, so two tiles
  // compare regardless of vertex order. Raw Y becomes world Z under ToWorld, so north edges are
  // found by Y.
  auto edge = [](const engine::Mesh& tile, bool alongX, std::int32_t at) {
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> points;
    for (std::int32_t v = 0; v < tile.VertexCount; ++v) {
      const engine::Vector3& p = tile.Vertices[v];
      if ((alongX ? p.X : p.Y) == at) points.emplace_back(p.X, p.Y, p.Z);
    }
    std::sort(points.begin(), points.end());
    return points;
  };
  for (std::int32_t j = 0; j < TerrainTilesAcross; ++j)
    for (std::int32_t i = 0; i < TerrainTilesAcross; ++i) {
      // Tiles are numbered row by row: column i runs east, row j runs north.
      const engine::Mesh& tile = Mesh(j * TerrainTilesAcross + i);
      if (i + 1 < TerrainTilesAcross) {
        const auto x = std::int32_t(TerrainWest + (i + 1) * TerrainTileSide);
        const auto mine = edge(tile, true, x);
        // One point per cell boundary: for example, 8 cells give 9 points.
        EXPECT_EQ(mine.size(), std::size_t(TerrainCellsPerTile + 1));
        EXPECT_EQ(mine, edge(Mesh(j * TerrainTilesAcross + i + 1), true, x)) << "tiles " << i << "," << j << " east";
      }
      if (j + 1 < TerrainTilesAcross) {
        const auto z = std::int32_t(TerrainSouth + (j + 1) * TerrainTileSide);
        const auto mine = edge(tile, false, z);
        EXPECT_EQ(mine.size(), std::size_t(TerrainCellsPerTile + 1));
        EXPECT_EQ(mine, edge(Mesh((j + 1) * TerrainTilesAcross + i), false, z)) << "tiles " << i << "," << j << " north";
      }
    }
}

TEST_F(LandscapeData, CameraKeepsClearOfTheGroundAndEveryObjectAtEveryTick) {
  std::vector<Box> tiles;
  for (std::int32_t m = 0; m < show::TerrainTiles; ++m) tiles.push_back(WorldBox(Mesh(m)));
  std::vector<std::pair<std::int32_t, Box>> objects;
  for (std::int32_t m = show::FirstStoneMesh; m < show::LandscapeObjectCount; ++m)
    if (m != show::SkyMesh && m != show::KnotMesh) objects.emplace_back(m, WorldBox(Mesh(m)));
  double lowest = 1e9;
  for (const CameraAtTick& c : world->Built.Track) {
    const Point3 eye = At(c.Position);
    double ground = std::nan("");
    // Takes the first tile whose XZ bounds hold the eye; the loop stops once an altitude is found.
    // If a tile's faces miss the point, the next tile is tried.
    for (std::int32_t m = 0; m < show::TerrainTiles && std::isnan(ground); ++m)
      if (eye.X >= tiles[m].Low.X && eye.X <= tiles[m].High.X && eye.Z >= tiles[m].Low.Z && eye.Z <= tiles[m].High.Z)
        ground = AltitudeUnder(Mesh(m), eye.X, eye.Z);
    ASSERT_FALSE(std::isnan(ground)) << "no ground under the camera at tick " << c.Tick;
    // -eye.Y is the camera's altitude, so the camera must stay at least 250 units above the
    // ground.
    ASSERT_GE(-eye.Y - ground, 250) << "tick " << c.Tick;
    lowest = std::min(lowest, -eye.Y - ground);
    for (const auto& [m, box] : objects) {
      // The trembling objects' vertices move by up to 200 units either way.
      const double margin = m >= show::FirstTrembleMesh ? 450 : 250;
      ASSERT_FALSE(box.Contains(eye, margin)) << "object " << m << " at tick " << c.Tick;
    }
    // 400 covers half the knot's widest extent, which the first test keeps under 800, plus the
    // same 250 clearance.
    ASSERT_GT(Length(eye - At(show::KnotPosition)), 400 + 250) << "the knot at tick " << c.Tick;
  }
  std::printf("lowest camera above the ground: %.0f\n", lowest);
}

TEST_F(LandscapeData, FacesTurnTowardsWhereTheyAreSeenFrom) {
  // Up is -Y, so a ground face is seen from above only when its normal's Y is negative.
  for (std::int32_t m = 0; m < show::TerrainTiles; ++m)
    for (std::int32_t f = 0; f < Mesh(m).FaceCount; ++f)
      ASSERT_LT(Normal(Mesh(m), Mesh(m).Faces[f]).Y, 0) << "tile " << m << " face " << f << " looks down";
  const engine::Mesh& sky = Mesh(show::SkyMesh);
  const Point3 centre = DomeCentre(sky);
  // Sky faces must point back toward the dome's centre, where they are seen from.
  for (std::int32_t f = 0; f < sky.FaceCount; ++f)
    ASSERT_LT(Dot(Normal(sky, sky.Faces[f]), Centroid(sky, sky.Faces[f]) - centre), 0) << "sky face " << f << " looks out";
  // Only meshes from FirstStoneMesh up to FirstMystMesh are stones; their faces must point away
  // from their box's middle.
  for (std::int32_t m = show::FirstStoneMesh; m < show::FirstMystMesh; ++m) {
    const Box box = WorldBox(Mesh(m));
    const Point3 middle = (box.Low + box.High) * 0.5;
    for (std::int32_t f = 0; f < Mesh(m).FaceCount; ++f)
      ASSERT_GE(Dot(Normal(Mesh(m), Mesh(m).Faces[f]), Centroid(Mesh(m), Mesh(m).Faces[f]) - middle), 0)
          << "stone " << m << " face " << f << " looks in";
  }
}

// Each face spans one step up and one step around: its two shorter sides.
TEST_F(LandscapeData, SkyIsSteppedInFifteenDegreesAtMost) {
  const engine::Mesh& sky = Mesh(show::SkyMesh);
  const Point3 centre = DomeCentre(sky);
  for (std::int32_t f = 0; f < sky.FaceCount; ++f) {
    const engine::Face& face = sky.Faces[f];
    const std::int32_t corners[3] = {face.A, face.B, face.C};
    double sides[3];
    for (std::int32_t k = 0; k < 3; ++k) {
      // Angles are measured between directions from the dome's centre, so they are independent of
      // radius.
      const Point3 a = Normalised(Vertex(sky, corners[k]) - centre);
      const Point3 b = Normalised(Vertex(sky, corners[(k + 1) % 3]) - centre);
      // The clamp keeps rounding from pushing the dot product past ±1, which would make acos
      // return NaN.
      sides[k] = std::acos(std::clamp(Dot(a, b), -1.0, 1.0)) * 180 / 3.14159265358979;
    }
    // After sorting, sides[1] is the longer of the two steps; the largest side is the diagonal and
    // is not limited.
    std::sort(sides, sides + 3);
    ASSERT_LE(sides[1], 15.01) << "face " << f;
  }
}

// The show addresses a texel as V * 256 + U, so U past 256 carries into V:
// where the dome's ring closes, two vertices at one place must address the
// same texel or the sky shows a seam there.
TEST_F(LandscapeData, SkyVerticesAtOnePlaceReadOneTexel) {
  const engine::Mesh& sky = Mesh(show::SkyMesh);
  std::int32_t pairs = 0;
  for (std::int32_t a = 0; a < sky.VertexCount; ++a)
    for (std::int32_t b = a + 1; b < sky.VertexCount; ++b) {
      const engine::Vector3& p = sky.Vertices[a];
      const engine::Vector3& q = sky.Vertices[b];
      if (p.X != q.X || p.Y != q.Y || p.Z != q.Z) continue;
      // The zenith's vertices meet in one point, and no face spans them.
      const engine::Vector3& zenith = sky.Vertices[0];
      if (p.X == zenith.X && p.Y == zenith.Y && p.Z == zenith.Z) continue;
      const engine::TexCoord& ta = sky.TexCoords[a];
      const engine::TexCoord& tb = sky.TexCoords[b];
      // Example: U 256 with V 3 gives 1024, the same texel as U 0 with V 4. The mask keeps
      // addresses within 65536 texels.
      EXPECT_EQ((ta.V * 256 + ta.U) & 0xFFFF, (tb.V * 256 + tb.U) & 0xFFFF) << "sky vertices " << a << " and " << b;
      ++pairs;
    }
  // This proves the ring's seam exists, so the check above did not pass vacuously.
  EXPECT_GT(pairs, 0);
}

TEST_F(LandscapeData, EachFlashShowsTheObjectItReveals) {
  frame::InitFrameBuffer();
  frame::ViewHeight = frame::ViewLines;
  engine::InitEngine();
  engine::CameraMode = true;
  engine::LightEnabled = false;
  for (std::int32_t n = 0; n < 5; ++n) {
    // Ticks 3600, 3650, 3700, 3750 and 3800. Track is read directly by tick number.
    const std::int32_t tick = 3600 + 50 * n;
    engine::CameraPos = world->Built.Track[tick].Position;
    engine::CameraTarget = world->Built.Track[tick].Target;
    // This ties the forged track to the show's own FlashCameras table for flash n.
    ASSERT_EQ(engine::CameraPos.X, show::FlashCameras[n].X);
    engine::Mesh& mesh = world->Meshes[show::FlashReveals[n]];
    // The knot is drawn at KnotPosition; every other revealed object is drawn at the origin.
    const engine::Vector3 at = show::FlashReveals[n] == show::KnotMesh ? show::KnotPosition : engine::Vector3{};
    engine::TransformMesh(mesh, show::FirstAngle, 0, 0, at.X, at.Y, at.Z);
    std::int32_t inView = 0;
    for (std::int32_t v = 0; v < mesh.VertexCount; ++v) {
      const engine::ProjectedVertex& p = mesh.Projected[v];
      // A vertex counts as in view only if it is in front of the eye and inside the 640 by 360
      // view.
      if (p.Depth > 0 && p.SX >= 0 && p.SX < 640 && p.SY >= 0 && p.SY < 360) ++inView;
    }
    EXPECT_EQ(inView, mesh.VertexCount) << "flash " << n << " shows " << inView << " of the "
                                        << mesh.VertexCount << " points of object " << show::FlashReveals[n];
  }
  frame::ViewHeight = frame::FrameHeight;
  // Camera mode is reset so that later suites start from the engine's default.
  engine::CameraMode = false;
}

}  // namespace
