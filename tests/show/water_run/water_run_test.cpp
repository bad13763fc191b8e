// The water section run once through all its 3600 ticks on the forged data,
// headless, one tick and one frame per step as the --shot driver runs it. The
// tests below share that one run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/asset_check.h"
#include "assets/asset_file.h"
#include "effects/colour_tables.h"
#include "effects/sprites.h"
#include "effects/water_ripple.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/sections.h"
#include "show/state.h"
#include "show/water.h"

namespace {

using namespace show;

constexpr std::int32_t Ticks = 3600;
// Section tick 210: the last letter of the first word is in the air over the
// water (its timer 160), its mirror image well apart from it.
constexpr std::int32_t MirrorTick = 210;

struct RunResult {
  bool Loaded = false;
  std::string Failure;
  std::int32_t MostFaces = 0;      // faces of the scene's meshes in one frame
  std::int32_t DroppedFrames = 0;  // frames whose polygon list overflowed
  // Ticks each letter of each word spends on the surface inside the splash bounds.
  std::array<std::array<std::int32_t, WaterSceneSlots>, GreetingWords> Landings{};
  std::int32_t ClosingSplashTick = 0;
  engine::Vector3 ClosingPosition;
  std::int32_t ClosingLeft = 0, ClosingRight = 0, ClosingTop = 0, ClosingBottom = 0;
  std::int32_t MirrorPixels = 0, MirrorBlended = 0;
};

RunResult Result;

Rgb565 Blended(Rgb565 pixel, Rgb565 colour) { return static_cast<Rgb565>(((pixel >> 1) & 0x7BEF) + colour); }

// The pixels around the mirror image's projected centre: each must be the
// ripple's own pixel blended once or twice with the mirror's colour.
void CheckMirror(RunResult& r) {
  const std::int32_t i = LetterCount - 1;
  const engine::Vector3 p = WaterPositions[i];
  const std::int32_t depth = MirrorDepthSum - p.Z;
  const std::int32_t cx = (p.X * 512) / depth + 320, cy = (p.Y * 512) / depth + 180;
  const Rgb565 colour = WaterScene[i].Texture.Ramp[0];
  // After the step the fields changed places: RippleNext is the surface the
  // frame was lit from.
  const std::int32_t* surface = effects::RippleNext;
  for (std::int32_t y = cy - 3; y <= cy + 3; ++y)
    for (std::int32_t x = cx - 3; x <= cx + 3; ++x) {
      const std::int32_t k = y * 640 + x;
      const std::int32_t level =
          std::clamp(surface[k - 640] + surface[k - 1] - surface[k + 640] - surface[k + 1] + 167, 0, 255);
      const Rgb565 water = effects::WaterShades[level * 256 + effects::WaterImage[k]];
      const Rgb565 seen = frame::FrameBuffer[(60 + y) * 640 + x];
      ++r.MirrorPixels;
      if (seen == Blended(water, colour) || seen == Blended(Blended(water, colour), colour)) ++r.MirrorBlended;
    }
}

void NoSink(const Rgb565*, std::int32_t) {}

void RunSection() {
  const char* data = std::getenv("QV_DATA");
  const std::string archive = std::string(data != nullptr ? data : QV_DATA_DIR) + "/qvane.dat";
  frame::InitFrameBuffer();
  frame::SetBlitSink(NoSink);
  frame::LetterboxMode = true;
  engine::InitEngine();
  effects::BuildAddTable();
  effects::BuildGreyRamp();
  assets::ForgetAssetFailure();
  assets::Archive* opened = assets::OpenArchive(archive, 0);
  if (opened == nullptr) {
    Result.Failure = archive + " cannot be opened";
    return;
  }
  LoadWaterAssets();
  assets::CloseArchive(opened);
  if (assets::FirstAssetFailure().Code != 0) {
    Result.Failure = assets::AssetFailureMessage(assets::FirstAssetFailure());
    return;
  }
  Result.Loaded = true;
  // As the tunnel leaves the engine: direct view, no light.
  engine::CameraMode = false;
  engine::LightEnabled = false;

  for (std::int32_t tick = 1; tick <= Ticks; ++tick) {
    WaterTicks = tick;
    AdvanceWater();
    if (GreetingIndex < GreetingWords)
      for (std::int32_t i = 0; i < LetterCount; ++i) {
        const engine::Vector3 p = WaterPositions[i];
        if (p.Z != SurfaceDepth) continue;
        const std::int32_t sx = (p.X * 512) / p.Z + 320, sy = (p.Y * 512) / p.Z + 180;
        if (sx > 206 && sx < 634 && sy > 6 && sy < 354) ++Result.Landings[GreetingIndex][i];
      }
    if (GreetingIndex == ClosingStage && LetterTimers[0] == -1 && Result.ClosingSplashTick == 0)
      Result.ClosingSplashTick = tick;

    std::int32_t faces = 0;
    for (std::int32_t i = 0; i < LetterCount; ++i) faces += WaterScene[i].FaceCount;
    Result.MostFaces = std::max(Result.MostFaces, faces);
    WaterFrame();
    Result.DroppedFrames += engine::PolyDropped > 0;
    if (tick == MirrorTick) CheckMirror(Result);
  }
  Result.ClosingPosition = WaterPositions[0];
  const engine::Mesh& closing = WaterScene[0];
  Result.ClosingLeft = Result.ClosingTop = 100000;
  Result.ClosingRight = Result.ClosingBottom = -100000;
  for (std::int32_t v = 0; v < closing.VertexCount; ++v) {
    Result.ClosingLeft = std::min(Result.ClosingLeft, closing.Projected[v].SX);
    Result.ClosingRight = std::max(Result.ClosingRight, closing.Projected[v].SX);
    Result.ClosingTop = std::min(Result.ClosingTop, closing.Projected[v].SY);
    Result.ClosingBottom = std::max(Result.ClosingBottom, closing.Projected[v].SY);
  }
}

class WaterRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool ran = false;
    if (!ran) RunSection();
    ran = true;
  }
  void SetUp() override { ASSERT_TRUE(Result.Loaded) << Result.Failure; }
};

TEST_F(WaterRun, NoFrameOverflowsThePolygonList) {
  EXPECT_LE(Result.MostFaces, engine::MaxPolys);
  EXPECT_EQ(Result.DroppedFrames, 0);
}

// Every letter of every word lands in view and slides through the water area,
// splashing on every tick it spends there: over 100 ticks each.
TEST_F(WaterRun, EveryLetterSplashesInView) {
  for (std::int32_t w = 0; w < GreetingWords; ++w)
    for (std::int32_t i = 0; i < GreetingTable[w][0]; ++i) EXPECT_GE(Result.Landings[w][i], 100) << w << " " << i;
}

TEST_F(WaterRun, ClosingEmblemRestsInTheWaterAreaAfterItsSplashes) {
  EXPECT_EQ(Result.ClosingSplashTick, 2989);
  EXPECT_EQ(Result.ClosingPosition.Z, 735);
  EXPECT_GT(Result.ClosingLeft, effects::RippleLeft);
  EXPECT_LT(Result.ClosingRight, effects::RippleRight);
  EXPECT_GT(Result.ClosingTop, 0);
  EXPECT_LT(Result.ClosingBottom, 359);
  EXPECT_GT(Result.ClosingRight - Result.ClosingLeft, 150);  // about 250 units at depth 735
}

TEST_F(WaterRun, MirrorImageIsBlendedIntoTheWater) {
  EXPECT_EQ(Result.MirrorPixels, 49);
  // The letter's slab is 20 units thick: its mirrored walls take some of
  // the pixels around the image's centre.
  EXPECT_GE(Result.MirrorBlended, 20);
}

}  // namespace
