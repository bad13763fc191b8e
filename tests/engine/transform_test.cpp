/*
 * Checks the fixed-point transform engine against exact integer results: trig tables on a
 * 4096-step turn scaled to 512, the Newton integer root, rotation, normalisation and cross
 * product, then mesh projection, box culling, the camera basis, shading and sprite projection. The
 * engine reads shared globals for screen size, camera and light, so the fixture pins a 640 by 360
 * view and clears camera and light state before every test. Most cases are tables of hand-traced
 * outputs. Randomised tests compare the engine with formulas written out here or with its own
 * one-at-a-time path, and one feeds full 32-bit values so a sanitizer build catches undefined
 * behaviour.
 */
#include "engine/transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

#include "engine/poly_list.h"
#include "engine/state.h"
#include "frame/frame_buffer.h"

namespace engine {
namespace {

class TransformTest : public ::testing::Test {
 protected:
  // InitEngine runs before the globals are set, so the values set here win over any it leaves. A
  // 640 by 360 view puts the centre at (320, 180), and every expected screen position below is
  // written as an offset from it.
  void SetUp() override {
    InitEngine();
    savedWidth = frame::ScreenWidth;
    savedHeight = frame::ViewHeight;
    frame::ScreenWidth = 640;
    frame::ViewHeight = 360;  // centre (320, 180)
    CameraMode = false;
    CameraPos = {};
    CameraTarget = {};
    LightEnabled = false;
    LightPos = {};
    mesh = std::make_unique<Mesh>();
  }
  // Screen size goes back to its saved values and the camera and light flags are switched off.
  // Positions and LightRange stay as the test left them.
  void TearDown() override {
    frame::ScreenWidth = savedWidth;
    frame::ViewHeight = savedHeight;
    CameraMode = false;
    LightEnabled = false;
  }

  // One vertex at the origin of the mesh, placed at pos without rotation.
  ProjectedVertex ProjectOne(Vector3 vertex, Vector3 pos) {
    // Angles are zero, so the vertex is only moved by pos. Slot 0 is read whether or not the
    // engine wrote it; the behind-viewer tests prime it first to see which happened.
    mesh->VertexCount = 1;
    mesh->Vertices[0] = vertex;
    TransformMesh(*mesh, 0, 0, 0, pos.X, pos.Y, pos.Z);
    return mesh->Projected[0];
  }

  // Screen size as found before the test, restored in TearDown.
  std::int32_t savedWidth = 0, savedHeight = 0;
  // Rebuilt in every SetUp, so arrays written by one test do not carry into the next.
  std::unique_ptr<Mesh> mesh;
};

// A full turn is 4096 steps and 512 stands for one: angle 1024 gives sine 512 and cosine 0, and
// 341, just under a twelfth of a turn, gives 256. Index 4096 is read as well and must equal angle
// 0, so the tables hold one entry past a full turn.
TEST_F(TransformTest, TrigTablesAndStartUp) {
  struct Case {
    std::int32_t angle, sine, cosine;
  };
  const Case cases[] = {{0, 0, 512},       {1, 1, 512},      {341, 256, 444},  {512, 362, 362},
                        {1024, 512, 0},    {2048, 0, -512},  {3072, -512, 0},  {4095, -1, 512},
                        {4096, 0, 512}};
  for (const Case& c : cases) {
    EXPECT_EQ(SinTable[c.angle], c.sine) << c.angle;
    EXPECT_EQ(CosTable[c.angle], c.cosine) << c.angle;
  }
  EXPECT_EQ(LightRange, 100);
}

// ISqrt returns where its Newton iteration stops, which is the floor of the root or one above it:
// 8 gives 3 where the floor is 2, and 63 gives 8. NormalizeVector inherits these overshoots. The
// top inputs check that no step overflows: 4294967295 still gives 65535.
TEST(ISqrtTest, NewtonResultWithItsOvershoot) {
  struct Case {
    std::uint32_t n, root;
  };
  // 8, 48, 63, 120 stop one above the floor of the root.
  const Case cases[] = {{0, 0},     {1, 1},       {2, 1},         {3, 1},         {4, 2},
                        {8, 3},     {15, 3},      {16, 4},        {48, 7},        {63, 8},
                        {120, 11},  {10000, 100}, {65025, 255},   {65536, 256},   {262144, 512},
                        {2147483648u, 46340},     {4294967294u, 65535}, {4294967295u, 65535}};
  for (const Case& c : cases) EXPECT_EQ(ISqrt(c.n), c.root) << c.n;
}

// Screen position is the centre plus X * 512 / Z, and C++ division truncates toward zero: 100 *
// 512 / 1000 = 51.2 gives 51, and -51.2 gives -51, so negative offsets mirror positive ones. Depth
// is the placed Z. Z = 1 with X = 3 gives an offset of 1536, far off screen, and it is stored
// unclipped.
TEST_F(TransformTest, DirectProjectionTruncatesTowardZero) {
  struct Case {
    Vector3 vertex, pos;
    ProjectedVertex expected;
  };
  const Case cases[] = {
      {{100, 50, 0}, {0, 0, 1000}, {320 + 51, 180 + 25, 1000}},
      {{-100, -50, 0}, {0, 0, 1000}, {320 - 51, 180 - 25, 1000}},
      {{-1, -1, 0}, {0, 0, 1000}, {320, 180, 1000}},  // -0.512 truncates to 0, not -1
      {{0, 0, 0}, {640, -360, 512}, {320 + 640, 180 - 360, 512}},
      {{3, 0, 1}, {0, 0, 0}, {320 + 1536, 180, 1}},
  };
  for (const Case& c : cases) {
    const ProjectedVertex p = ProjectOne(c.vertex, c.pos);
    EXPECT_EQ(p.SX, c.expected.SX);
    EXPECT_EQ(p.SY, c.expected.SY);
    EXPECT_EQ(p.Depth, c.expected.Depth);
  }
}

// Depths of 0 and below are still written to Depth, but SX, SY and the shade keep the values
// primed here. The light is on, which shows the shade is skipped for such vertices as well.
TEST_F(TransformTest, VertexAtOrBehindTheViewerKeepsPositionAndShade) {
  LightEnabled = true;
  for (const std::int32_t z : {0, -1, -5000}) {
    mesh->Projected[0] = {7, 8, 99};
    mesh->Shades[0] = 42;
    const ProjectedVertex p = ProjectOne({0, 0, z}, {0, 0, 0});
    EXPECT_EQ(p.Depth, z);
    EXPECT_EQ(p.SX, 7);
    EXPECT_EQ(p.SY, 8);
    EXPECT_EQ(mesh->Shades[0], 42);
  }
}

// Rotation goes about X, then Y, then Z, each component as a sum of two table products followed by
// one division by 512. At angle 512, where sine and cosine are both 362, (0, 1, -1) gets Y = (362
// + 362) / 512 = 1, while rounding each product on its own would give 0. Angle 4096 must act as
// angle 0.
TEST_F(TransformTest, RotationOrderAndRounding) {
  struct Case {
    Vector3 in;
    std::int32_t ax, ay, az;
    Vector3 out;
  };
  const Case cases[] = {
      {{0, 512, 0}, 1024, 0, 0, {0, 0, 512}},      // quarter turn about X
      {{0, 512, 0}, 1024, 1024, 0, {512, 0, 0}},   // X first, then Y
      {{512, 0, 0}, 0, 1024, 1024, {0, 0, -512}},  // Y first, then Z
      {{0, 512, 0}, 0, 0, 1024, {-512, 0, 0}},
      {{100, 200, 300}, 0, 0, 0, {100, 200, 300}},
      {{0, 1, -1}, 512, 0, 0, {0, 1, 0}},  // (362 + 362) / 512: one division per sum
      {{0, -1, -1}, 512, 0, 0, {0, 0, -1}},  // -724 / 512 truncates to -1
      {{1000, 0, 0}, 0, 0, 4096, {1000, 0, 0}},
  };
  for (const Case& c : cases) {
    Vector3 v = c.in;
    RotateVector(v, c.ax, c.ay, c.az);
    EXPECT_EQ(v.X, c.out.X) << c.ax << " " << c.ay << " " << c.az;
    EXPECT_EQ(v.Y, c.out.Y) << c.ax << " " << c.ay << " " << c.az;
    EXPECT_EQ(v.Z, c.out.Z) << c.ax << " " << c.ay << " " << c.az;
  }
}

// Rotation happens in mesh space before the position is added, so depth is 512 + 1000 and both
// screen offsets divide by 1512, not by 1000.
TEST_F(TransformTest, MeshRotatesThenMoves) {
  mesh->VertexCount = 1;
  mesh->Vertices[0] = {0, 512, 0};
  TransformMesh(*mesh, 1024, 0, 0, 10, 20, 1000);
  // (0, 512, 0) turns to (0, 0, 512) and is then placed at (10, 20, 1000).
  EXPECT_EQ(mesh->Projected[0].Depth, 1512);
  EXPECT_EQ(mesh->Projected[0].SX, 320 + 10 * 512 / 1512);
  EXPECT_EQ(mesh->Projected[0].SY, 180 + 20 * 512 / 1512);
}

// Each component becomes component * 512 / ISqrt(squared length): (3, 4, 0) gives 1536 / 5 = 307
// and 2048 / 5 = 409. For (2, 2, 0) the squared length is 8, ISqrt gives 3, and 1024 / 3 = 341.
// The zero vector stays zero. 100000 squared passes 32 bits, yet the result must still be 512.
TEST(VectorTest, NormalizeAndCross) {
  struct NormalizeCase {
    Vector3 in, out;
  };
  const NormalizeCase normalize[] = {
      {{0, 0, 100}, {0, 0, 512}},
      {{3, 4, 0}, {307, 409, 0}},
      {{-3, -4, 0}, {-307, -409, 0}},  // truncation toward zero
      {{2, 2, 0}, {341, 341, 0}},      // ISqrt(8) = 3, not 2
      {{0, 0, 0}, {0, 0, 0}},
      {{100000, 0, 0}, {512, 0, 0}},  // squared length beyond 32 bits
      {{60000, -80000, 0}, {307, -409, 0}},
  };
  for (const NormalizeCase& c : normalize) {
    Vector3 v = c.in;
    NormalizeVector(v);
    EXPECT_EQ(v.X, c.out.X) << c.in.X << "," << c.in.Y << "," << c.in.Z;
    EXPECT_EQ(v.Y, c.out.Y) << c.in.X << "," << c.in.Y << "," << c.in.Z;
    EXPECT_EQ(v.Z, c.out.Z) << c.in.X << "," << c.in.Y << "," << c.in.Z;
  }

  // The result is a × b with each component divided by 512, so inputs of length 512 give output of
  // length 512. For (3, 0, 0) × (0, 0, 300) the Y term is -900, and -900 / 512 truncates to -1.
  // The output is the first argument.
  struct CrossCase {
    Vector3 a, b, out;
  };
  const CrossCase cross[] = {
      {{0, 0, 512}, {0, -512, 0}, {512, 0, 0}},
      {{0, 0, 512}, {512, 0, 0}, {0, 512, 0}},
      {{512, 0, 0}, {0, -512, 0}, {0, 0, -512}},
      {{1, 0, 0}, {0, -300, 0}, {0, 0, 0}},  // -300 / 512 truncates to 0
      {{3, 0, 0}, {0, 0, 300}, {0, -1, 0}},  // -900 / 512
  };
  for (const CrossCase& c : cross) {
    Vector3 out;
    CrossProduct(out, c.a, c.b);
    EXPECT_EQ(out.X, c.out.X);
    EXPECT_EQ(out.Y, c.out.Y);
    EXPECT_EQ(out.Z, c.out.Z);
  }
}

// A camera at the origin aiming along +Z must match the direct path exactly for 200 random
// vertices, so its basis comes out as axes of exactly 512 and adds no rounding. Slot 0 is cleared
// before the second pass so stale data cannot satisfy the check on it.
TEST_F(TransformTest, CameraLookingAlongZEqualsDirectView) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int32_t> coordinate(-2000, 2000);
  mesh->VertexCount = 200;
  for (std::int32_t i = 0; i < mesh->VertexCount; ++i)
    mesh->Vertices[i] = {coordinate(random), coordinate(random), coordinate(random)};
  TransformMesh(*mesh, 300, 1200, 4000, 5, -7, 1500);
  auto direct = std::make_unique<ProjectedVertex[]>(MaxVertices);
  std::copy(mesh->Projected, mesh->Projected + MaxVertices, direct.get());

  CameraMode = true;
  CameraPos = {0, 0, 0};
  CameraTarget = {0, 0, 100};
  mesh->Projected[0] = {};
  TransformMesh(*mesh, 300, 1200, 4000, 5, -7, 1500);
  for (std::int32_t i = 0; i < mesh->VertexCount; ++i) {
    EXPECT_EQ(mesh->Projected[i].SX, direct[i].SX) << i;
    EXPECT_EQ(mesh->Projected[i].SY, direct[i].SY) << i;
    EXPECT_EQ(mesh->Projected[i].Depth, direct[i].Depth) << i;
  }
}

// Vertices are taken relative to CameraPos, then measured along right, up and forward axes of
// length 512 built from the direction to the target. Looking along +x, (1000, 20, -100) has
// forward 1000 and right -100 * -512 / 512 = 100, so the screen offsets are 100 * 512 / 1000 = 51
// and 20 * 512 / 1000 = 10.
TEST_F(TransformTest, CameraPlacementAndDirection) {
  CameraMode = true;
  struct Case {
    Vector3 cameraPos, cameraTarget, vertex;
    ProjectedVertex expected;
  };
  const Case cases[] = {
      // Camera moved back: the mesh position is taken relative to it.
      {{0, 0, -1000}, {0, 0, 0}, {100, 50, 0}, {320 + 51, 180 + 25, 1000}},
      // Looking along +x: right is (0, 0, -512), up (0, 512, 0).
      {{0, 0, 0}, {100, 0, 0}, {1000, 20, -100}, {320 + 51, 180 + 10, 1000}},
      // Target equal to the position: zero basis, depth 0, nothing projected.
      {{5, 5, 5}, {5, 5, 5}, {100, 50, 1000}, {-1, -1, 0}},
  };
  for (const Case& c : cases) {
    CameraPos = c.cameraPos;
    CameraTarget = c.cameraTarget;
    // Primed so that the degenerate case shows depth 0 written while the screen position is kept.
    mesh->Projected[0] = {-1, -1, -1};
    const ProjectedVertex p = ProjectOne(c.vertex, {0, 0, 0});
    EXPECT_EQ(p.SX, c.expected.SX);
    EXPECT_EQ(p.SY, c.expected.SY);
    EXPECT_EQ(p.Depth, c.expected.Depth);
  }
}

// The mesh is rejected only when all eight corners fail the same limit: depth 0 or below, SX below
// 0, SX 640 or more, SY below 0, SY 360 or more, or depth beyond 16000. Corners that fail
// different limits, such as four left and four behind, keep it visible.
TEST_F(TransformTest, BoxTestCountsEachLimit) {
  struct Case {
    const char* name;
    Vector3 corners[2];  // four corners at each
    bool visible;
  };
  // Mesh placed at the origin, direct view: centre (320, 180), width 640,
  // height 360; at z = 512 a corner's screen offset equals its x and y.
  const Case cases[] = {
      {"all behind", {{0, 0, -10}, {0, 0, 0}}, false},
      {"four left, four behind", {{-1000, 0, 100}, {0, 0, -10}}, true},
      {"all left", {{-1000, 0, 100}, {-321, 0, 512}}, false},  // SX -1
      {"left edge inside", {{-1000, 0, 100}, {-320, 0, 512}}, true},  // SX 0
      {"all right", {{1000, 0, 100}, {320, 0, 512}}, false},  // SX 640
      {"right edge inside", {{1000, 0, 100}, {319, 0, 512}}, true},
      {"all above", {{0, -1000, 100}, {0, -181, 512}}, false},  // SY -1
      {"top edge inside", {{0, -1000, 100}, {0, -180, 512}}, true},
      {"all below", {{0, 1000, 100}, {0, 180, 512}}, false},  // SY 360
      {"bottom edge inside", {{0, 1000, 100}, {0, 179, 512}}, true},
      {"all far", {{0, 0, 16001}, {0, 0, 20000}}, false},
      {"far limit itself", {{0, 0, 16000}, {0, 0, 20000}}, true},
      {"left and right", {{-1000, 0, 100}, {1000, 0, 100}}, true},
      {"straddles the view", {{-100, -100, 100}, {100, 100, 300}}, true},
  };
  for (const Case& c : cases) {
    // Corners 0 to 3 take the first point and 4 to 7 the second.
    for (std::int32_t k = 0; k < 8; ++k) mesh->BoundBox[k] = c.corners[k / 4];
    mesh->CullByBox = true;
    // Primed to the opposite answer, so a flag that is never written fails the check.
    mesh->Visible = !c.visible;
    mesh->VertexCount = 1;
    mesh->Vertices[0] = {0, 0, 100};
    mesh->Projected[0] = {-7, -7, -7};
    TransformMesh(*mesh, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(mesh->Visible, c.visible) << c.name;
    // A culled mesh leaves its vertices alone.
    EXPECT_EQ(mesh->Projected[0].Depth, c.visible ? 100 : -7) << c.name;

    // With box culling off, Visible is set true whatever the corners are.
    mesh->CullByBox = false;
    TransformMesh(*mesh, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(mesh->Visible) << c.name;
  }
}

// The corner (0, 100, 0) has depth 0 unrotated. A quarter turn about X gives depth 100, and moving
// to Z = -200 gives -100.
TEST_F(TransformTest, BoxCornersAreRotatedAndPlaced) {
  for (Vector3& corner : mesh->BoundBox) corner = {0, 100, 0};
  mesh->CullByBox = true;
  // Unrotated the corners sit on the viewer's plane; a quarter turn about X
  // swings them in front, the placement behind.
  TransformMesh(*mesh, 0, 0, 0, 0, 0, 0);
  EXPECT_FALSE(mesh->Visible);
  TransformMesh(*mesh, 1024, 0, 0, 0, 0, 0);
  EXPECT_TRUE(mesh->Visible);
  TransformMesh(*mesh, 1024, 0, 0, 0, 0, -200);
  EXPECT_FALSE(mesh->Visible);
}

// Shade is a fog base of max(0, 180 - depth / 256) plus LightRange minus ISqrt(squared distance /
// 256). The light term is added only when it is not negative, and the sum is capped at 255. Depth
// 46080 drops the base to 0. At depth 2560 the base is 170, and a light 160 away gives ISqrt(100)
// = 10, so range 50 adds 40 and range 9 adds nothing.
TEST_F(TransformTest, CameraModeShade) {
  CameraMode = true;
  CameraTarget = {0, 0, 100};
  LightEnabled = true;
  struct Case {
    std::int32_t depth;
    Vector3 light;
    std::int32_t range;
    std::uint8_t shade;
  };
  const Case cases[] = {
      {255, {0, 0, 100000}, 100, 180},       // light out of range: depth fog only
      {256, {0, 0, 100000}, 100, 179},
      {46079, {0, 0, 1000000}, 100, 1},
      {46080, {0, 0, 1000000}, 100, 0},
      {60000, {0, 0, 1000000}, 100, 0},      // fog below 0 is raised to 0
      {2560, {160, 0, 2560}, 50, 170 + 40},  // dist ISqrt(25600 / 256) = 10
      {2560, {160, 0, 2560}, 10, 170 + 0},
      {2560, {160, 0, 2560}, 9, 170},        // v < 0
      {2560, {160, 0, 2560}, -5, 170},
      {1000, {0, 0, 1000}, 100, 255},        // 177 + 100 capped
      {1000, {65536, 0, 1000}, 100, 177},    // squared distance 2^32 must not wrap to 0
  };
  for (const Case& c : cases) {
    LightPos = c.light;
    LightRange = c.range;
    ProjectOne({0, 0, c.depth}, {0, 0, 0});
    EXPECT_EQ(mesh->Shades[0], c.shade) << c.depth << " " << c.light.X << " " << c.range;
  }
}

// Lighting uses world positions: the vertex at (1000, 0, 1000) sits on the light, so the full
// range 10 is added. The camera-relative position (0, 0, 1000) would be 1000 away from the light,
// giving a negative term and shade 177.
TEST_F(TransformTest, CameraModeLightsWorldPositions) {
  CameraMode = true;
  CameraPos = {1000, 0, 0};
  CameraTarget = {1000, 0, 100};
  LightEnabled = true;
  LightPos = {1000, 0, 1000};
  LightRange = 10;
  ProjectOne({0, 0, 0}, {1000, 0, 1000});
  EXPECT_EQ(mesh->Projected[0].Depth, 1000);
  EXPECT_EQ(mesh->Shades[0], 177 + 10);  // the light sits on the vertex
}

// Without a camera there is no fog. Shade is 255 minus ISqrt(squared distance / 16), or 0 once
// that root passes 255. (0, 0, -500) placed at depth 1000 is 500 from the light: 250000 / 16 =
// 15625, root 125.
TEST_F(TransformTest, DirectModeShade) {
  LightEnabled = true;
  LightPos = {0, 0, 1000};
  struct Case {
    Vector3 vertex;
    std::uint8_t shade;
  };
  const Case cases[] = {
      {{0, 0, 0}, 255},
      {{16, 0, 0}, 251},      // 255 - ISqrt(256 / 16)
      {{0, -16, 0}, 251},
      {{0, 0, -500}, 255 - 125},
      {{1020, 0, 0}, 0},      // ISqrt(65025) = 255
      {{1021, 0, 0}, 0},      // 256 and beyond: dark
      {{65536, 0, 0}, 0},     // squared distance 2^32 must not wrap to 0
  };
  for (const Case& c : cases) {
    ProjectOne(c.vertex, {0, 0, 1000});
    EXPECT_EQ(mesh->Shades[0], c.shade) << c.vertex.X << "," << c.vertex.Y << "," << c.vertex.Z;
  }
}

// The cut-off that skips the root far from the light must give the same
// shades as the full formula everywhere.
TEST_F(TransformTest, ShadeMatchesFormulaAcrossDistances) {
  // Adding 3001 to Z keeps every vertex in front of the viewer, so each one is shaded. Negative
  // ranges exercise the case where the light adds nothing. With coordinates within 3000 the
  // squared distance stays far below 2^32, so the unsigned cast in the formula cannot wrap.
  LightEnabled = true;
  std::mt19937 random(11);
  std::uniform_int_distribution<std::int32_t> coordinate(-3000, 3000);
  std::uniform_int_distribution<std::int32_t> range(-20, 300);
  for (const bool camera : {false, true}) {
    CameraMode = camera;
    CameraTarget = {0, 0, 100};
    for (std::int32_t round = 0; round < 2000; ++round) {
      const Vector3 v{coordinate(random), coordinate(random), coordinate(random) + 3001};
      LightPos = {coordinate(random), coordinate(random), coordinate(random)};
      LightRange = range(random);
      ProjectOne(v, {0, 0, 0});
      const std::int64_t dx = LightPos.X - v.X, dy = LightPos.Y - v.Y, dz = LightPos.Z - v.Z;
      const auto squared = static_cast<std::uint32_t>(dx * dx + dy * dy + dz * dz);
      std::int32_t expected;
      if (camera) {
        const std::int32_t base = std::max(0, 180 - v.Z / 256);
        const std::int32_t rest = LightRange - static_cast<std::int32_t>(ISqrt(squared / 256));
        expected = rest < 0 ? base : std::min(255, base + rest);
      } else {
        const std::int32_t dist = static_cast<std::int32_t>(ISqrt(squared / 16));
        expected = dist <= 255 ? 255 - dist : 0;
      }
      ASSERT_EQ(mesh->Shades[0], expected) << camera << " " << round;
    }
  }
}

// Sprite i gets its centre in entry i and a corner in entry i + VertexCount. The corner is
// (coordinate - 10 - size / 2) * 512 / depth, with size taken from TexCoords[i].U. With size 0 at
// (100, 50, 500), that is 90 * 512 / 500 = 92 and 40 * 512 / 500 = 40. Size 101 halves to 50 like
// 100, and -3 halves to -1.
TEST_F(TransformTest, SpritesProjectCentreAndCorner) {
  struct Case {
    bool camera;
    Vector3 vertex;
    std::int32_t size;
    ProjectedVertex centre;
    std::int32_t cornerX, cornerY;
  };
  const Case cases[] = {
      // (0 - 10 - 50) * 512 / 1000 = -30.72 -> -30
      {false, {0, 0, 1000}, 100, {320, 180, 1000}, 290, 150},
      {false, {0, 0, 1000}, 101, {320, 180, 1000}, 290, 150},
      {false, {100, 50, 500}, 0, {320 + 102, 180 + 51, 500}, 320 + 92, 180 + 40},
      {false, {0, 0, 1000}, -3, {320, 180, 1000}, 320 - 4, 180 - 4},  // h = -1
      {true, {0, 0, 0}, 100, {320, 180, 1000}, 290, 150},
  };
  for (const Case& c : cases) {
    CameraMode = c.camera;
    CameraPos = {0, 0, -1000};
    CameraTarget = {0, 0, 0};
    mesh->DrawType = SpriteCloud;
    mesh->VertexCount = 2;
    mesh->Vertices[0] = c.vertex;
    mesh->TexCoords[0].U = c.size;
    mesh->Vertices[1] = {0, 0, -1};  // behind the viewer
    mesh->Projected[1] = {9, 9, 9};
    mesh->Projected[3] = {9, 9, 77};
    TransformSprites(*mesh);
    EXPECT_EQ(mesh->Projected[0].SX, c.centre.SX);
    EXPECT_EQ(mesh->Projected[0].SY, c.centre.SY);
    EXPECT_EQ(mesh->Projected[0].Depth, c.centre.Depth);
    EXPECT_EQ(mesh->Projected[2].SX, c.cornerX);
    EXPECT_EQ(mesh->Projected[2].SY, c.cornerY);
    EXPECT_EQ(mesh->Projected[2].Depth, 0);  // a corner's depth is never written
    const ProjectedVertex& behind = mesh->Projected[1];
    // In camera mode this vertex is 999 in front of the camera at z = -1000, so only the direct
    // case leaves its slots untouched.
    EXPECT_EQ(behind.Depth, c.camera ? 999 : -1);
    if (!c.camera) {
      EXPECT_EQ(behind.SX, 9);
      EXPECT_EQ(mesh->Projected[3].SX, 9);
      EXPECT_EQ(mesh->Projected[3].Depth, 77);
    }
  }
}

TEST_F(TransformTest, SpriteCloudStaysInsideTheRecord) {
  // The marker in Faces must survive the oversized counts, showing that neither call writes there.
  // A corner value of 320 - 51 comes from -10 * 512 / 100 = -51.2, truncated.
  mesh->DrawType = SpriteCloud;
  for (Vector3& v : mesh->Vertices) v = {0, 0, 100};
  for (Face& f : mesh->Faces) f = {0xABCD, 0xABCD, 0xABCD};
  // 850 sprites use entries 0..1699.
  mesh->VertexCount = MaxSprites;
  TransformSprites(*mesh);
  EXPECT_EQ(mesh->Projected[MaxSprites + MaxSprites - 1].SX, 320 - 51);
  // A larger cloud keeps only the sprites whose corner entry fits.
  mesh->VertexCount = 1000;
  TransformSprites(*mesh);
  EXPECT_EQ(mesh->Projected[1700].SX, 320 - 51);
  // With 1000 sprites the corners start at 1000, so the corner of sprite 700 lands in 1700, while
  // entry 700 still holds a centre.
  EXPECT_EQ(mesh->Projected[700].Depth, 100);
  EXPECT_EQ(mesh->Faces[0].A, 0xABCD);
  mesh->VertexCount = 5000;
  TransformSprites(*mesh);
  TransformMesh(*mesh, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(mesh->Faces[0].A, 0xABCD);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Coordinates anywhere in the 32-bit range give some result but never
// undefined behaviour (the sanitizer build aborts on any).
TEST_F(TransformTest, ExtremeCoordinatesStayDefined) {
  // Every entry point runs on random full-range values, including sizes and random projected slots
  // fed to CollectPolygons in both flat and sprite mode. The only result checked directly is that
  // a normalised vector stays within 512.
  std::mt19937 random(5);
  std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<std::int32_t> angle(0, 4096);
  const auto vector = [&] { return Vector3{any(random), any(random), any(random)}; };
  LightEnabled = true;
  mesh->VertexCount = 500;
  mesh->FaceCount = 400;
  mesh->CullByBox = false;
  for (std::int32_t i = 0; i < mesh->VertexCount; ++i) {
    mesh->Vertices[i] = vector();
    mesh->TexCoords[i].U = any(random);
  }
  // Indices i, i + 1 and i + 2 stay below the 500 vertices.
  for (std::int32_t i = 0; i < mesh->FaceCount; ++i)
    mesh->Faces[i] = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1),
                      static_cast<std::uint16_t>(i + 2)};
  for (std::int32_t round = 0; round < 40; ++round) {
    CameraMode = round % 2 == 0;
    CameraPos = vector();
    CameraTarget = vector();
    LightPos = vector();
    LightRange = any(random);
    const Vector3 pos = vector();
    TransformMesh(*mesh, angle(random), angle(random), angle(random), pos.X, pos.Y, pos.Z);
    for (std::int32_t i = 0; i < mesh->VertexCount; ++i)
      mesh->Projected[i] = {any(random), any(random), any(random) & 0x7FFFFFFF};
    mesh->DrawType = PolyFlat;
    CollectPolygons(mesh.get(), 1);
    mesh->DrawType = SpriteCloud;
    TransformSprites(*mesh);
    CollectPolygons(mesh.get(), 1);
    Vector3 v = vector();
    NormalizeVector(v);
    EXPECT_LE(std::abs(v.X), 512);
    Vector3 out;
    CrossProduct(out, vector(), vector());
    RotateVector(v, angle(random), angle(random), angle(random));
  }
}

// Vertices taken eight at a time give exactly what one at a time gives: the
// wrapping products, the truncating divisions, vertices behind the viewer
// keeping last frame's position and shade, the fog and the light's roots.
// Scenes from the show's scale (the light in and out of reach) to coordinates
// anywhere in 32 bits, in camera and direct mode, lit and unlit, with counts
// that leave a remainder for the single loop.
TEST_F(TransformTest, EightAtATimeEqualsOneAtATime) {
  // Each round the same primed mesh is copied, the copy goes through the one-at-a-time path and
  // the original through the eight-at-a-time path, and every slot and shade must match. Sizes
  // cycle through 3000, 60000 and INT32_MAX, and camera and light are each off in some rounds.
  std::mt19937 random(8);
  std::uniform_int_distribution<std::int32_t> angle(0, 4096);
  const auto vector = [&](std::int32_t size) {
    std::uniform_int_distribution<std::int32_t> pick(-size, size);
    return Vector3{pick(random), pick(random), pick(random)};
  };
  auto other = std::make_unique<Mesh>();
  for (std::int32_t round = 0; round < 240; ++round) {
    const std::int32_t size = round % 3 == 0 ? 3000 : round % 3 == 1 ? 60000 : INT32_MAX;
    CameraMode = round % 4 != 3;
    LightEnabled = round % 5 != 4;
    CameraPos = vector(size);
    CameraTarget = vector(size);
    // Odd rounds put the light on the camera.
    LightPos = round % 2 == 0 ? vector(size) : CameraPos;
    LightRange = std::uniform_int_distribution<std::int32_t>(-5, 3000)(random);
    // Counts run from 1 to 251. Round 10 gives 1 + 10 + 3 * 37 = 122, which is fifteen groups of
    // eight with 2 left for the single loop.
    mesh->VertexCount = 1 + round % 29 + (round % 7) * 37;
    mesh->CullByBox = false;
    for (std::int32_t i = 0; i < mesh->VertexCount; ++i) {
      mesh->Vertices[i] = vector(size / 2);
      mesh->Projected[i] = {i, -i, 7};  // kept where a vertex is behind the viewer
      mesh->Shades[i] = static_cast<std::uint8_t>(i);
    }
    *other = *mesh;
    const Vector3 pos = vector(size / 2);
    const std::int32_t ax = angle(random), ay = angle(random), az = angle(random);
    UseVectorTransform(false);
    TransformMesh(*other, ax, ay, az, pos.X, pos.Y, pos.Z);
    UseVectorTransform(true);
    TransformMesh(*mesh, ax, ay, az, pos.X, pos.Y, pos.Z);
    for (std::int32_t i = 0; i < mesh->VertexCount; ++i) {
      SCOPED_TRACE(testing::Message() << "round " << round << " vertex " << i);
      ASSERT_EQ(mesh->Projected[i].SX, other->Projected[i].SX);
      ASSERT_EQ(mesh->Projected[i].SY, other->Projected[i].SY);
      ASSERT_EQ(mesh->Projected[i].Depth, other->Projected[i].Depth);
      ASSERT_EQ(mesh->Shades[i], other->Shades[i]);
    }
  }
}

}  // namespace
}  // namespace engine
