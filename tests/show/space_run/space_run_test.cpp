// The space section from its first frame to its frozen end with the forged
// data, one tick and one frame per step as the headless driver runs it. The
// run happens once; each test reads what it recorded. Run from the folder
// that holds qvane.dat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "assets/asset_check.h"
#include "assets/asset_file.h"
#include "effects/colour_tables.h"
#include "effects/sprites.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "objects/space.h"
#include "show/meshes.h"
#include "show/sections.h"
#include "show/sequencer.h"
#include "show/space.h"
#include "show/state.h"

namespace {

using namespace show;
namespace objects = forge::objects;

// A colour no picture of the scene holds: wherever it survives a frame,
// nothing was drawn.
constexpr Rgb565 Hole = 0xF81F;
constexpr std::int32_t MeshSlots = SpaceMeshCount;

struct FrameRecord {
  std::int32_t Tick = 0;
  engine::Vector3 CameraPos, CameraTarget;
  engine::Vector3 AsteroidPos;
  std::int32_t PolyCount = 0, PolyDropped = 0;
  std::int32_t Entries[MeshSlots] = {};  // PolyList entries per mesh
  std::int32_t Holes = 0;
  engine::ProjectedVertex StrikeSprite;  // the explosion's first sprite
  std::vector<Rgb565> View;              // kept for a few ticks only
};

struct SectionRun {
  bool Loaded = false;
  std::string Failure;
  double AsteroidRadius = 0;  // the largest distance of a vertex from its origin
  std::vector<FrameRecord> Frames;  // index = SpaceTicks
  std::vector<Rgb565> FrozenAgain;  // a second frame drawn at the frozen end
};

bool Keep(std::int32_t t) { return t == 3070; }

FrameRecord Draw() {
  Rgb565* view = frame::FrameBuffer + frame::LetterboxTop * frame::FrameWidth;
  const std::int32_t pixels = frame::FrameWidth * frame::ViewLines;
  std::fill(view, view + pixels, Hole);
  SpaceFrame();
  FrameRecord r;
  r.Tick = SpaceTicks.load();
  r.CameraPos = engine::CameraPos;
  r.CameraTarget = engine::CameraTarget;
  r.AsteroidPos = SpacePositions[AsteroidMesh];
  r.PolyCount = engine::PolyCount;
  r.PolyDropped = engine::PolyDropped;
  for (std::int32_t k = 0; k < engine::PolyCount; ++k) ++r.Entries[engine::PolyList[k].MeshIndex];
  r.Holes = static_cast<std::int32_t>(std::count(view, view + pixels, Hole));
  r.StrikeSprite = SpaceMeshes[ExplosionMesh].Projected[0];
  if (Keep(r.Tick)) r.View.assign(view, view + pixels);
  return r;
}

const SectionRun& TheRun() {
  static SectionRun run = [] {
    SectionRun r;
    frame::InitFrameBuffer();
    frame::SetBlitSink([](const Rgb565*, std::int32_t) {});
    engine::InitEngine();
    effects::BuildAddTable();
    effects::BuildGreyRamp();
    assets::ForgetAssetFailure();
    assets::Archive* archive = assets::OpenArchive("qvane.dat", 0);
    LoadSpaceAssets();
    if (archive != nullptr) assets::CloseArchive(archive);
    if (assets::FirstAssetFailure().Code != 0) {
      r.Failure = assets::AssetFailureMessage(assets::FirstAssetFailure());
      return r;
    }
    r.Loaded = true;
    const engine::Mesh& asteroid = SpaceMeshes[AsteroidMesh];
    for (std::int32_t i = 0; i < asteroid.VertexCount; ++i) {
      const engine::Vector3& v = asteroid.Vertices[i];
      r.AsteroidRadius = std::max(r.AsteroidRadius, std::sqrt(double(v.X) * v.X + double(v.Y) * v.Y + double(v.Z) * v.Z));
    }
    // What the water section's end leaves behind for the finale.
    engine::LightRange = 850;
    engine::LightPos = {1300, 0, 0};
    engine::CameraMode = true;
    engine::LightEnabled = true;
    frame::LetterboxMode = true;
    r.Frames.push_back(Draw());
    while (SpaceTicks.load() < SpaceLength) {
      SpaceTick();
      r.Frames.push_back(Draw());
    }
    for (int i = 0; i < 50; ++i) SpaceTick();
    r.FrozenAgain = Draw().View;
    return r;
  }();
  return run;
}

class SpaceRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const SectionRun& run = TheRun();
    ASSERT_TRUE(run.Loaded) << run.Failure << " (run from the folder that holds the forged qvane.dat)";
    ASSERT_EQ(run.Frames.size(), std::size_t(SpaceLength + 1));
  }
  static const FrameRecord& At(std::int32_t t) { return TheRun().Frames[std::size_t(t)]; }
};

TEST_F(SpaceRun, NoPolygonIsDroppedAndTheSkyIsBehindEveryPixel) {
  for (const FrameRecord& f : TheRun().Frames) {
    ASSERT_EQ(f.PolyDropped, 0) << "tick " << f.Tick;
    ASSERT_LE(f.PolyCount, engine::MaxPolys) << "tick " << f.Tick;
    ASSERT_EQ(f.Holes, 0) << "tick " << f.Tick << ": pixels left undrawn";
  }
}

double Distance(const engine::Vector3& a, objects::Point3 b) {
  return objects::Length(objects::Point3{double(a.X), double(a.Y), double(a.Z)} - b);
}

// Margins cover the broken rims and the faces' flat chords.
TEST_F(SpaceRun, TheCameraIsNeverInsideAnObject) {
  const double asteroid = TheRun().AsteroidRadius;
  ASSERT_GT(asteroid, 500);
  for (const FrameRecord& f : TheRun().Frames) {
    SCOPED_TRACE(f.Tick);
    const engine::Vector3& c = f.CameraPos;
    EXPECT_GT(Distance(c, {0, 0, 0}), objects::EarthRadius + 1000);
    EXPECT_LT(Distance(c, objects::SkyCentre), objects::SkyRadius * 0.8);
    EXPECT_GT(Distance(c, {double(f.AsteroidPos.X), double(f.AsteroidPos.Y), double(f.AsteroidPos.Z)}),
              asteroid + 500);
    const double fromMoon = Distance(c, objects::MoonCentre);
    const double fromAxis = std::hypot(double(c.Y), double(c.Z));
    if (f.Tick < MoonDamagedFrom) {
      EXPECT_GT(fromMoon, objects::MoonRadius + 1000);
    } else {
      // The damaged moon may be passed through its bore only.
      EXPECT_TRUE(fromMoon > objects::MoonRadius + 600 || fromAxis < objects::BoreRadius - 400)
          << "camera at " << c.X << ", " << c.Y << ", " << c.Z;
    }
  }
}

// The bore is the asteroid's way through: it flies along the X axis and
// must fit inside it, turning as it goes.
TEST_F(SpaceRun, TheAsteroidStrikesAtTheExplosionAndFitsThroughTheBore) {
  EXPECT_EQ(At(StrikeStart).AsteroidPos.X, 85000);
  EXPECT_EQ(At(StrikeStart).AsteroidPos.Y, 0);
  EXPECT_EQ(At(StrikeStart).AsteroidPos.Z, 0);
  EXPECT_LT(TheRun().AsteroidRadius, objects::BoreRadius - 50);
}

TEST_F(SpaceRun, TheStorysObjectsAreOnScreenWhenItNeedsThem) {
  EXPECT_GT(At(300).Entries[EarthMesh], 400) << "the earth at tick 300";
  EXPECT_GT(At(1900).Entries[MoonMesh], 300) << "the moon at tick 1900";
  EXPECT_GT(At(2400).Entries[AsteroidMesh], 100) << "the asteroid passing the camera";
  EXPECT_GT(At(2700).Entries[MoonMesh], 300) << "the damaged moon";
  const FrameRecord& strike = At(StrikeStart);
  EXPECT_EQ(strike.Entries[ExplosionMesh], 6);
  EXPECT_GT(strike.StrikeSprite.Depth, 0);
  EXPECT_GE(strike.StrikeSprite.SX, 160);
  EXPECT_LT(strike.StrikeSprite.SX, 480);
  EXPECT_GE(strike.StrikeSprite.SY, 90);
  EXPECT_LT(strike.StrikeSprite.SY, 270);
  EXPECT_EQ(At(ExplosionEnd).Entries[ExplosionMesh], 0);
  // The sun shows during the flight to the moon.
  std::int32_t sunFrames = 0;
  for (std::int32_t t = 700; t < 1900; ++t) sunFrames += At(t).Entries[SunMesh] == 2;
  EXPECT_GT(sunFrames, 600);
}

TEST_F(SpaceRun, FromTick2200To2500OnlyTheTargetMoves) {
  for (std::int32_t t = SpaceFlightEnd + 1; t <= SpaceReturnStart; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(At(t).CameraPos.X, At(SpaceFlightEnd).CameraPos.X);
    EXPECT_EQ(At(t).CameraPos.Y, At(SpaceFlightEnd).CameraPos.Y);
    EXPECT_EQ(At(t).CameraPos.Z, At(SpaceFlightEnd).CameraPos.Z);
    EXPECT_EQ(At(t).CameraTarget.X, At(t - 1).CameraTarget.X - 100);
  }
}

// At the end the message is below the view, so every later frame is the
// same picture.
TEST_F(SpaceRun, TheFrozenEndDrawsTheSameFrameAgain) {
  const FrameRecord& last = At(SpaceLength);
  EXPECT_EQ(SpaceTicks.load(), SpaceLength);
  ASSERT_FALSE(last.View.empty());
  EXPECT_TRUE(last.View == TheRun().FrozenAgain);
}

}  // namespace
