// The tunnel's frame handler with a stand-in scene: no tube, a cloud of
// sparks, flat-coloured overlay pictures. What each tick moves, when each
// overlay shows, and how sparks are born again, in the generator's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/colour_tables.h"
#include "effects/sprites.h"
#include "engine/paths.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/intro.h"
#include "show/meshes.h"
#include "show/random.h"
#include "show/sections.h"
#include "show/state.h"
#include "show/tunnel.h"
#include "show_state_test.h"

namespace {

constexpr Rgb565 PortraitColour = 0x07E0;
constexpr Rgb565 CaptionColour = 0xF800;

struct TunnelScene : show_test::ShowStateTest {
  std::vector<Rgb565> glow = std::vector<Rgb565>(128 * 128, 0);  // sparks add nothing
  std::vector<Rgb565> glowPlate = std::vector<Rgb565>(210 * 95);
  std::vector<std::uint8_t> glowImage = std::vector<std::uint8_t>(210 * 96, 200);
  std::vector<Rgb565> portrait = std::vector<Rgb565>(136 * 398, PortraitColour);
  std::vector<Rgb565> caption = std::vector<Rgb565>(524 * 100, CaptionColour);

  void SetUp() override {
    ShowStateTest::SetUp();
    frame::InitFrameBuffer();
    frame::LetterboxMode = true;
    engine::InitEngine();
    engine::CameraMode = true;
    engine::LightEnabled = true;
    effects::BuildAddTable();
    effects::BuildGreyRamp();
    show::BuildTunnelPaths();
    show::GlowSprite = {128, 128, glow.data()};
    show::TunnelGlowImage = glowImage.data();
    show::TunnelGlowSprite = {210, 95, glowPlate.data()};
    show::PortraitSprite = {136, 398, portrait.data()};
    show::CaptionSprite = {524, 100, caption.data()};
    for (engine::Mesh& m : show::TunnelMeshes) {
      m.VertexCount = 0;
      m.FaceCount = 0;
    }
    engine::Mesh& sparks = show::TunnelMeshes[show::TunnelSparkMesh];
    sparks.DrawType = engine::SpriteCloud;
    sparks.VertexCount = show::TunnelSparkCount;
    for (std::int32_t i = 0; i < show::TunnelSparkCount; ++i) {
      sparks.Vertices[i] = {0, 0, 3000};
      sparks.TexCoords[i].U = 10000;  // none is born again unless a test says so
    }
    show::SpriteDecay = 0;
    for (engine::Vector3& p : show::TunnelPositions) p = {};
  }

  // One frame at tick t over a cleared frame buffer; returns how many values
  // the frame drew from the generator.
  std::int32_t Frame(std::int32_t t) {
    std::fill(frame::FrameBuffer, frame::FrameBuffer + frame::FrameWidth * frame::FrameHeight, Rgb565{0});
    show::TunnelTicks = t;
    const std::uint32_t before = show::RandomState;
    show::TunnelFrame();
    std::int32_t draws = 0;
    for (std::uint32_t s = before; s != show::RandomState; s = show::NextRandomState(s)) ++draws;
    return draws;
  }

  static Rgb565 ViewPixel(std::int32_t x, std::int32_t y) {
    return frame::FrameBuffer[(frame::LetterboxTop + y) * frame::FrameWidth + x];
  }
};

engine::Vector3 Track(std::int32_t t) {
  engine::Vector3 v;
  engine::PathEval(show::TunnelPath, t, v.X, v.Y, v.Z);
  return v;
}

void ExpectAt(const engine::Vector3& v, std::int32_t x, std::int32_t y, std::int32_t z, const char* what) {
  EXPECT_EQ(v.X, x) << what;
  EXPECT_EQ(v.Y, y) << what;
  EXPECT_EQ(v.Z, z) << what;
}

TEST_F(TunnelScene, FirstFrameLooksDownTheTrackAtTheBall) {
  Frame(0);
  ExpectAt(engine::CameraPos, 0, 0, 0, "camera");
  ExpectAt(engine::CameraTarget, 0, 0, 2400, "target");
  ExpectAt(show::TunnelPositions[show::TunnelBallMesh], 0, 0, 3200, "ball");
  ExpectAt(engine::LightPos, 0, 0, 3200, "light");
}

// The camera stops at 2160, ball and target at 2350; the flyer runs 100 ticks
// behind the clock from 2261 to 2549 and then stays.
TEST_F(TunnelScene, EachMoverStopsOnItsTick) {
  Frame(2159);
  const engine::Vector3 lastCamera = Track(2159);
  ExpectAt(engine::CameraPos, lastCamera.X, lastCamera.Y, lastCamera.Z, "camera at 2159");
  Frame(2200);
  ExpectAt(engine::CameraPos, lastCamera.X, lastCamera.Y, lastCamera.Z, "camera at 2200");
  const engine::Vector3 target = Track(2275);
  ExpectAt(engine::CameraTarget, target.X, target.Y, target.Z, "target at 2200");

  Frame(2349);
  const engine::Vector3 ball = Track(2449);
  Frame(2400);
  ExpectAt(show::TunnelPositions[show::TunnelBallMesh], ball.X, ball.Y, ball.Z, "ball at 2400");
  ExpectAt(engine::LightPos, ball.X, ball.Y, ball.Z, "light at 2400");

  engine::Vector3& flyer = show::TunnelPositions[show::TunnelFlyByMesh];
  flyer = {-100000, 0, 0};
  Frame(2260);
  ExpectAt(flyer, -100000, 0, 0, "flyer at 2260");
  for (const std::int32_t t : {2261, 2549}) {
    Frame(t);
    const engine::Vector3 expected = Track(t - 100);
    ExpectAt(flyer, expected.X, expected.Y, expected.Z, t == 2261 ? "flyer at 2261" : "flyer at 2549");
  }
  Frame(2550);
  ExpectAt(flyer, Track(2449).X, Track(2449).Y, Track(2449).Z, "flyer at 2550");
}

// The glow plate draws one value (its smear window) per frame in which it shows.
TEST_F(TunnelScene, OverlaysShowBetween500And1200) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{500, 0}, {501, 1}, {900, 1}, {1199, 1}, {1200, 0}};
  for (const auto& [t, draws] : cases) EXPECT_EQ(Frame(t), draws) << "tick " << t;
}

TEST_F(TunnelScene, OverlaysRestBesideEachOther) {
  Frame(700);  // path time 200: both near their resting places
  std::int32_t x = 0, y = 0, z = 0;
  engine::PathEval(show::PortraitPath, 200, x, y, z);
  EXPECT_EQ(ViewPixel(x, y), PortraitColour);
  EXPECT_EQ(ViewPixel(x - 68, y), PortraitColour) << "the portrait is 136 wide, centred on its path";
  EXPECT_EQ(ViewPixel(x - 69, y), 0);
  EXPECT_NE(ViewPixel(512, 290), 0) << "glow plate";
  EXPECT_EQ(ViewPixel(320, 180), 0) << "nothing in the middle";
}

TEST_F(TunnelScene, CaptionBlinksBetween1000And1500) {
  const std::pair<std::int32_t, bool> cases[] = {{1000, false}, {1001, true},  {1014, true},  {1015, false},
                                                 {1035, false}, {1050, true},  {1499, true},  {1500, false}};
  for (const auto& [t, shown] : cases) {
    Frame(t);
    EXPECT_EQ(ViewPixel(320, 180) == CaptionColour, shown) << "tick " << t;
  }
}

// Sparks shrink by the ticks' decay; those at 0 or below are born again
// around the light, X, Y, Z and size drawn in that order, spark by spark.
TEST_F(TunnelScene, SparksAreBornAgainAroundTheLight) {
  engine::Mesh& sparks = show::TunnelMeshes[show::TunnelSparkMesh];
  sparks.TexCoords[0].U = 0;  // the loader can give a spark size 0
  sparks.TexCoords[1].U = 3;
  sparks.TexCoords[2].U = 10;
  show::SpriteDecay = 3;
  std::uint32_t state = show::RandomState;
  auto draw = [&state](std::int32_t n) {
    state = show::NextRandomState(state);
    return static_cast<std::int32_t>(state % static_cast<std::uint32_t>(n));
  };
  struct Birth {
    std::int32_t X, Y, Z, Size;
  };
  Birth expected[2];
  for (Birth& b : expected) {
    b.X = -125 + draw(250);
    b.Y = -125 + draw(250);
    b.Z = 3200 - 125 + draw(250);
    b.Size = 120 + draw(50);
  }
  EXPECT_EQ(Frame(0), 8);
  for (int i = 0; i < 2; ++i) {
    ExpectAt(sparks.Vertices[i], expected[i].X, expected[i].Y, expected[i].Z, "reborn spark");
    EXPECT_EQ(sparks.TexCoords[i].U, expected[i].Size);
  }
  EXPECT_EQ(sparks.TexCoords[2].U, 7);
  EXPECT_EQ(sparks.TexCoords[3].U, 10000 - 3);
  EXPECT_EQ(show::SpriteDecay, 0);
}

}  // namespace
