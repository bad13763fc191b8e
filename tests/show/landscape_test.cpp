// The landscape flight's frame on a small hand-built scene: the camera's
// paths, hold and flash jumps, the light and its strength, the sparks, the
// tremble and the logos, with every random draw checked against a second
// generator run beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "effects/colour_tables.h"
#include "effects/sprites.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/intro.h"
#include "show/landscape.h"
#include "show/meshes.h"
#include "show/random.h"
#include "show/sections.h"
#include "show/state.h"
#include "show_state_test.h"

namespace engine {
// Defined in namespace engine so that EXPECT_EQ finds them by argument-dependent lookup and prints
// both vectors when they differ.
bool operator==(const Vector3& a, const Vector3& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }
std::ostream& operator<<(std::ostream& out, const Vector3& v) {
  return out << "(" << v.X << ", " << v.Y << ", " << v.Z << ")";
}
}  // namespace engine

namespace {

using engine::Vector3;
using show::LandscapeMeshes;

// The show's generator, run from a copy of its state.
struct Draws {
  // Seeded with a copy of show::RandomState. Next takes the same step as the show and reduces the
  // state modulo n, so a test can predict each draw a frame makes.
  std::uint32_t State;
  std::int32_t Next(std::int32_t n) {
    State = show::NextRandomState(State);
    return static_cast<std::int32_t>(State % static_cast<std::uint32_t>(n));
  }
};

// Groups 1..9 of three vertices tremble, which is vertices 3..29; the rest of the 40 stay put.
constexpr std::int32_t TrembleVertices = 40;
// The look path's place for tick 3599 and the centre the light circles around.
constexpr Vector3 Knot{22146, -2806, 24138};

// The show's statics that the frame changes; the other tests of this program
// (the sequencer's walk through the chain) expect them as the program starts.
struct ShowStatics {
  // Copied when the fixture is built, before SetUp changes any of them.
  std::int32_t Ticks = show::LandscapeTicks, Decay = show::SpriteDecay;
  std::uint32_t RandomState = show::RandomState;
  std::vector<show::Rotation> Rotations{show::LandscapeRotations, show::LandscapeRotations + show::LandscapeObjectCount};
  bool Letterbox = frame::LetterboxMode, Camera = engine::CameraMode, Light = engine::LightEnabled;
  Vector3 CameraPos = engine::CameraPos, CameraTarget = engine::CameraTarget, LightPos = engine::LightPos;
  std::int32_t LightRange = engine::LightRange;
  effects::Sprite Glow = show::GlowSprite, Logo = show::LogoSprite;

  void Restore() const {
    show::GlowSprite = Glow;
    show::LogoSprite = Logo;
    // LogoImages points into this fixture's logo buffers, so the pointers are cleared before those
    // buffers go away.
    std::fill(show::LogoImages, show::LogoImages + show::LogoCount, nullptr);
    show::LandscapeTicks = Ticks;
    show::SpriteDecay = Decay;
    show::RandomState = RandomState;
    std::copy(Rotations.begin(), Rotations.end(), show::LandscapeRotations);
    frame::LetterboxMode = Letterbox;
    engine::CameraMode = Camera;
    engine::LightEnabled = Light;
    engine::CameraPos = CameraPos;
    engine::CameraTarget = CameraTarget;
    engine::LightPos = LightPos;
    engine::LightRange = LightRange;
  }
};

class LandscapeFrames : public show_test::ShowStateTest {
 protected:
  // The frame changes program-wide statics, so each test puts them back for the sequencer's tests.
  void TearDown() override { statics.Restore(); }
  void SetUp() override {
    ShowStateTest::SetUp();
    frame::InitFrameBuffer();
    frame::LetterboxMode = true;
    engine::InitEngine();
    effects::BuildAddTable();
    effects::BuildGreyRamp();
    engine::CameraMode = true;
    engine::LightEnabled = true;
    show::BuildCameraPaths();
    show::BuildLogoPaths();
    // Each logo is 200 by 100 with every byte 200, so a drawn logo shows up on a black view.
    logos.assign(show::LogoCount, std::vector<std::uint8_t>(200 * 100, 200));
    for (std::int32_t i = 0; i < show::LogoCount; ++i) show::LogoImages[i] = logos[i].data();
    logoPixels.assign(200 * 99, 0);
    show::LogoSprite = {200, 99, logoPixels.data()};
    glow.assign(128 * 128, 0x0841);
    show::GlowSprite = {128, 128, glow.data()};
    // An empty world but for the trembling objects (no faces: only their
    // vertices matter) and the sprite cloud as the loader leaves it.
    for (std::int32_t m = 0; m < show::LandscapeMeshCount; ++m) {
      engine::Mesh& mesh = LandscapeMeshes[m];
      mesh.VertexCount = mesh.FaceCount = 0;
      mesh.CullByBox = false;
      mesh.DrawType = engine::PolyTextureFlat;
    }
    // Each tremble mesh gets distinct vertices, and TrembleBackup keeps the copy the frame starts
    // from.
    for (std::int32_t k = 0; k < show::TrembleMeshCount; ++k) {
      engine::Mesh& mesh = LandscapeMeshes[show::FirstTrembleMesh + k];
      mesh.VertexCount = TrembleVertices;
      for (std::int32_t v = 0; v < TrembleVertices; ++v) mesh.Vertices[v] = {20000 + 10 * v, -2000 - k, 24000 - v};
      show::TrembleBackup[k] = mesh;
    }
    engine::Mesh& cloud = LandscapeMeshes[show::LandscapeSparkMesh];
    cloud.DrawType = engine::SpriteCloud;
    cloud.VertexCount = 4;
    // Spark lives as the test reads them back: 1700 for the first four, 1000 for the rest.
    for (std::int32_t k = 0; k < show::SparkCloudSize; ++k) cloud.TexCoords[k].U = k < 4 ? 1700 : 1000;
    for (std::int32_t m = 0; m < show::LandscapeObjectCount; ++m) show::LandscapeRotations[m] = {1024, 0, 0};
    show::SpriteDecay = 0;
    // A known start state makes each frame's draws reproducible by Draws.
    show::RandomState = show::RandomStartState;
  }

  // Sets the flight's tick count and draws one frame, with no tick handler run between.
  static void FrameAt(std::int32_t t) {
    show::LandscapeTicks = t;
    show::LandscapeFrame();
  }

  // Draws a frame takes from the generator.
  static std::int32_t DrawsOfFrameAt(std::int32_t t) {
    // Counts how far a replica must step from the state before the frame to reach the state after
    // it. Next(1) only advances the state. It gives -1 if 1000 steps never meet.
    const std::uint32_t before = show::RandomState;
    FrameAt(t);
    Draws replica{before};
    for (std::int32_t n = 0; n < 1000; ++n) {
      if (replica.State == show::RandomState) return n;
      replica.Next(1);
    }
    return -1;
  }

  const ShowStatics statics;
  std::vector<std::vector<std::uint8_t>> logos;
  std::vector<Rgb565> logoPixels, glow;
};

TEST_F(LandscapeFrames, CameraStartsAtTheFlightsFirstKeyLookingFiftyTicksAhead) {
  FrameAt(0);
  EXPECT_EQ(engine::CameraPos, (Vector3{2490, -780, 4360}));
  EXPECT_EQ(engine::CameraTarget, (Vector3{2443, -1050, 4596}));
}

TEST_F(LandscapeFrames, CameraHoldsItsLastPlaceUntilTheFirstFlash) {
  FrameAt(3549);
  const Vector3 position = engine::CameraPos, target = engine::CameraTarget;
  EXPECT_EQ(target, Knot);  // the look path's place for tick 3599
  // Ticks 3550..3589 hold the camera and its target still, with the light off.
  for (std::int32_t t = 3550; t <= 3589; ++t) {
    FrameAt(t);
    ASSERT_EQ(engine::CameraPos, position) << "tick " << t;
    ASSERT_EQ(engine::CameraTarget, target) << "tick " << t;
    ASSERT_EQ(engine::LightRange, 0) << "tick " << t;
  }
  // By 3851 the camera has moved to another place while it still looks at the knot.
  FrameAt(3851);
  EXPECT_EQ(engine::CameraPos, (Vector3{16641, -10000, 29326}));
  EXPECT_EQ(engine::CameraTarget, target);
}

class LandscapeFlashes : public show_test::ShowStateTest {};

TEST_F(LandscapeFlashes, LightAndCameraFollowTheTable) {
  struct Case {
    std::int32_t Tick, Range, Flash;  // Flash -1: the camera stays
  };
  // Flash is an index into FlashCameras, and -1 means the step leaves the camera alone. The range
  // is 0 before 3590 and from 5160, 100 from 3811, and rising to 6000 at 5159.
  const Case cases[] = {{3589, 0, -1},   {3590, 375, 0},  {3600, 750, 0},  {3601, 750, 0},  {3610, 394, 0},
                        {3611, 0, -1},   {3639, 0, -1},   {3640, 375, 1},  {3660, 394, 1},  {3661, 0, -1},
                        {3700, 750, 2},  {3750, 750, 3},  {3789, 0, -1},   {3800, 750, 4},  {3810, 394, 4},
                        {3811, 100, -1}, {5100, 100, -1}, {5101, 101, -1}, {5144, 375, -1}, {5159, 6000, -1},
                        {5160, 0, -1},   {0, 0, -1}};
  for (const Case& c : cases) {
    const show::FlashStep step = show::FlashAt(c.Tick);
    EXPECT_EQ(step.LightRange, c.Range) << "tick " << c.Tick;
    EXPECT_EQ(step.MovesCamera, c.Flash >= 0) << "tick " << c.Tick;
    if (c.Flash >= 0) {
      EXPECT_EQ(step.Camera, show::FlashCameras[c.Flash]) << "tick " << c.Tick;
    }
  }
}

// Tick 3600 is flash 0's peak, with range 750 and the camera on its flash position.
TEST_F(LandscapeFrames, EachFlashUncoversItsObjectAfterItsMiddleTick) {
  FrameAt(3600);
  EXPECT_EQ(engine::LightRange, 750);
  EXPECT_EQ(engine::CameraPos, (Vector3{28207, -6000, 29621}));
  // Hidden objects by tick, in the order 78..82.
  struct Case {
    std::int32_t Tick;
    // Indexed by mesh number minus 78.
    bool Visible[5];
  };
  const Case cases[] = {{3600, {false, false, false, false, false}}, {3601, {false, true, false, false, false}},
                        {3650, {false, true, false, false, false}},  {3651, {false, true, true, false, false}},
                        {3701, {false, true, true, false, true}},    {3751, {false, true, true, true, true}},
                        {3800, {false, true, true, true, true}},     {3801, {true, true, true, true, true}}};
  for (const Case& c : cases) {
    FrameAt(c.Tick);
    for (std::int32_t m = 78; m <= 82; ++m)
      EXPECT_EQ(LandscapeMeshes[m].Visible, c.Visible[m - 78]) << "mesh " << m << " at tick " << c.Tick;
  }
  // Past flash 0's last tick, 3610, the light goes out again.
  FrameAt(3611);
  EXPECT_EQ(engine::LightRange, 0);
}

TEST_F(LandscapeFrames, TheLogoDrawsOnceMoreWhileTicksLastOverFourLogos) {
  // The sparks stay alive, so a frame draws 108 numbers for the tremble and
  // one for a logo's smear.
  EXPECT_EQ(DrawsOfFrameAt(1999), 109);
  EXPECT_EQ(DrawsOfFrameAt(2000), 108);
  // Logo 1 stands at (100, 300): the view there was black before the frame.
  std::memset(frame::FrameBuffer, 0, 640 * 480 * 2);
  FrameAt(250);
  // The view begins at row 60 under the letterbox, so logo 1's place at view row 300 is buffer row
  // 360.
  EXPECT_NE(frame::FrameBuffer[(60 + 300) * 640 + 100], 0);
  EXPECT_EQ(frame::FrameBuffer[(60 + 200) * 640 + 100], 0);
}

TEST_F(LandscapeFrames, ABurntOutSparkIsBornAgainAroundTheLightInTheSameFrame) {
  engine::Mesh& cloud = LandscapeMeshes[show::LandscapeSparkMesh];
  cloud.TexCoords[7].U = 3;
  show::SpriteDecay = 5;
  Draws replica{show::RandomState};
  const std::int32_t t = 100;
  FrameAt(t);
  // The light: (1500, 0, 0) turned by (t * 10) about Y, then (t * 2) about Z.
  const std::int32_t s2 = engine::SinTable[1000], c2 = engine::CosTable[1000];
  const std::int32_t s3 = engine::SinTable[200], c3 = engine::CosTable[200];
  const std::int32_t x2 = 1500 * c2 / 512, z2 = -1500 * s2 / 512;
  const Vector3 light{x2 * c3 / 512 + Knot.X, x2 * s3 / 512 + Knot.Y, z2 + Knot.Z};
  EXPECT_EQ(engine::LightPos, light);
  // Drawn in the order the frame draws them: x, y, z, then size. Any other order predicts
  // different sparks.
  const std::int32_t x = replica.Next(80), y = replica.Next(80), z = replica.Next(80), size = replica.Next(100);
  // Each offset is from 0 to 79, minus 40, so -40..39 around the light.
  EXPECT_EQ(cloud.Vertices[7], (Vector3{light.X - 40 + x, light.Y - 40 + y, light.Z - 40 + z}));
  EXPECT_EQ(cloud.TexCoords[7].U, 400 + size);
  // Spark 8 loses the decay of 5 (1000 to 995); spark 7 had only 3 left, so it was reborn with 400
  // plus its size draw.
  EXPECT_EQ(cloud.TexCoords[8].U, 995);
  EXPECT_EQ(cloud.TexCoords[0].U, 1700);
  EXPECT_EQ(show::SpriteDecay, 0);
}

TEST_F(LandscapeFrames, TrembleStartsFromTheLoadedVerticesEveryFrame) {
  for (const std::int32_t t : {2500, 2501}) {
    // A fresh replica for each of two ticks in a row: if the offsets piled up instead of starting
    // from TrembleBackup, the second tick would fail.
    Draws replica{show::RandomState};
    FrameAt(t);
    for (std::int32_t k = 0; k < show::TrembleMeshCount; ++k) {
      std::vector<Vector3> expected(show::TrembleBackup[k].Vertices,
                                    show::TrembleBackup[k].Vertices + TrembleVertices);
      for (std::int32_t g = 1; g <= 9; ++g) {
        // 200 minus a draw from 0..399 gives an offset from -199 to 200.
        const std::int32_t dx = 200 - replica.Next(400), dy = 200 - replica.Next(400), dz = 200 - replica.Next(400);
        // The three vertices of group g share one offset.
        for (std::int32_t v = 3 * g; v < 3 * g + 3; ++v) expected[v] = {expected[v].X + dx, expected[v].Y + dy, expected[v].Z + dz};
      }
      for (std::int32_t v = 0; v < TrembleVertices; ++v)
        ASSERT_EQ(LandscapeMeshes[show::FirstTrembleMesh + k].Vertices[v], expected[v])
            << "mesh " << show::FirstTrembleMesh + k << " vertex " << v << " at tick " << t;
    }
  }
}

}  // namespace
