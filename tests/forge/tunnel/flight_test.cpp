// The tunnel flown through every tick with the forged data: the show's own
// loader, tick handler and frame handler, headless, one tick then one frame,
// as the shot driver runs it. The flight is run once and its record shared
// by the tests below.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "assets/asset_check.h"
#include "assets/asset_file.h"
#include "effects/sprites.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/intro.h"
#include "show/meshes.h"
#include "show/random.h"
#include "show/sequencer.h"
#include "show/sections.h"
#include "show/state.h"
#include "show/tunnel.h"

namespace {

// A colour none of the tunnel's pictures, lights or sparks produce: a pixel
// that still holds it after a frame was not drawn by that frame.
constexpr Rgb565 Unpainted = 0xF81F;
constexpr std::int32_t Frames = show::TunnelLength;  // frames after ticks 1..2700 show t = 1..2699, then 2700

struct FrameRecord {
  std::int32_t Tick = 0;
  std::int32_t Polygons = 0;
  std::int32_t Dropped = 0;
  std::int32_t Unpainted = 0;
  std::int32_t BallFaces = 0;
  std::int32_t FlyerFaces = 0;
  engine::Vector3 Camera, Ball;
};

struct Flight {
  std::string LoadFailure;
  std::int32_t SparksAsDrawn = 0;  // sparks whose loaded place and size replay the generator
  std::vector<FrameRecord> Records;
};

std::int32_t CountFaces(std::int32_t mesh) {
  std::int32_t n = 0;
  for (std::int32_t k = 0; k < engine::PolyCount; ++k) n += engine::PolyList[k].MeshIndex == mesh;
  return n;
}

Flight Fly() {
  Flight flight;
  frame::InitFrameBuffer();
  engine::InitEngine();
  effects::BuildAddTable();
  if (chdir(QV_DATA_DIR) != 0) {
    flight.LoadFailure = "no data folder " QV_DATA_DIR;
    return flight;
  }
  assets::ForgetAssetFailure();
  assets::Archive* archive = assets::OpenArchive("qvane.dat", 0);
  show::LoadIntroAssets();
  std::uint32_t state = show::RandomState;
  show::LoadTunnelAssets();
  if (archive != nullptr) assets::CloseArchive(archive);
  if (assets::FirstAssetFailure().Code != 0) {
    flight.LoadFailure = assets::AssetFailureMessage(assets::FirstAssetFailure());
    return flight;
  }
  auto draw = [&state](std::int32_t n) {
    state = show::NextRandomState(state);
    return static_cast<std::int32_t>(state % static_cast<std::uint32_t>(n));
  };
  const engine::Mesh& sparks = show::TunnelMeshes[show::TunnelSparkMesh];
  for (std::int32_t i = 0; i < show::TunnelSparkCount; ++i) {
    const std::int32_t x = draw(250) - 125, y = draw(250) - 125, z = draw(250) + 2875, size = draw(170);
    const engine::Vector3& v = sparks.Vertices[i];
    flight.SparksAsDrawn += v.X == x && v.Y == y && v.Z == z && sparks.TexCoords[i].U == size;
  }
  // What the grid warp's end hands over to the tunnel.
  frame::LetterboxMode = true;
  engine::LightRange = 90;
  engine::CameraMode = true;
  engine::LightEnabled = true;
  show::SpriteDecay = 0;

  for (std::int32_t f = 0; f < Frames; ++f) {
    if (f > 0) show::TunnelTick();
    std::fill(frame::FrameBuffer, frame::FrameBuffer + frame::FrameWidth * frame::FrameHeight, Unpainted);
    show::TunnelFrame();
    FrameRecord r;
    r.Tick = show::TunnelTicks;
    r.Polygons = engine::PolyCount;
    r.Dropped = engine::PolyDropped;
    const Rgb565* view = frame::FrameBuffer + frame::LetterboxTop * frame::FrameWidth;
    r.Unpainted = static_cast<std::int32_t>(std::count(view, view + frame::FrameWidth * frame::ViewLines, Unpainted));
    r.BallFaces = CountFaces(show::TunnelBallMesh);
    r.FlyerFaces = CountFaces(show::TunnelFlyByMesh);
    r.Camera = engine::CameraPos;
    r.Ball = show::TunnelPositions[show::TunnelBallMesh];
    flight.Records.push_back(r);
  }
  return flight;
}

const Flight& TheFlight() {
  static const Flight flight = Fly();
  return flight;
}

TEST(TunnelFlight, LoadsTheForgedData) { EXPECT_EQ(TheFlight().LoadFailure, ""); }

// Around the ball's first place, X, Y, Z and size drawn in that order.
TEST(TunnelFlight, LoaderScattersSparksAroundTheFirstLight) {
  EXPECT_EQ(TheFlight().SparksAsDrawn, show::TunnelSparkCount);
}

TEST(TunnelFlight, EveryPolygonFitsThePolygonList) {
  for (const FrameRecord& r : TheFlight().Records) {
    EXPECT_EQ(r.Dropped, 0) << "tick " << r.Tick;
    EXPECT_LE(r.Polygons, engine::MaxPolys) << "tick " << r.Tick;
  }
}

// The view is never cleared: a pixel no polygon covers would keep the last
// frame's colour and smear. The fillers keep whole pixels per edge and row,
// so a few single pixels along edges where faces of different distances meet
// may stay open; a gap in the geometry opens hundreds.
constexpr std::int32_t MaxPinholes = 8;
TEST(TunnelFlight, TubeAndSkyCoverTheWholeView) {
  std::int32_t worst = 0, worstTick = -1;
  for (const FrameRecord& r : TheFlight().Records)
    if (r.Unpainted > worst) worst = r.Unpainted, worstTick = r.Tick;
  EXPECT_LE(worst, MaxPinholes) << worst << " pixels left unpainted at tick " << worstTick;
}

TEST(TunnelFlight, BallLeadsTheCameraOnScreen) {
  for (const FrameRecord& r : TheFlight().Records) {
    if (r.Tick < show::TunnelBallStop) {
      EXPECT_GT(r.BallFaces, 0) << "tick " << r.Tick;
    }
  }
}

TEST(TunnelFlight, FlyerPassesThroughTheView) {
  std::int32_t seen = 0, first = -1, last = -1;
  for (const FrameRecord& r : TheFlight().Records) {
    if (r.FlyerFaces == 0) continue;
    EXPECT_GT(r.Tick, show::TunnelFlyByStart) << "the flyer shows before it starts";
    ++seen;
    if (first < 0) first = r.Tick;
    last = r.Tick;
  }
  EXPECT_GE(first, show::TunnelFlyByStart + 1);
  EXPECT_LE(first, show::TunnelFlyByStart + 20);
  EXPECT_EQ(last, show::TunnelLength - 1);  // it stays in view where it stops
  EXPECT_EQ(seen, last - first + 1) << "the flyer leaves the view on its way";
}

}  // namespace
