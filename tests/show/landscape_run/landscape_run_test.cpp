// The landscape flight run once through all its 5145 ticks on the forged
// world, headless, as the clock runs it: one tick, then one frame. Before
// each frame the view is filled with a colour the world never draws, so any
// pixel still holding it afterwards is a hole in the world (a face dropped at
// the viewer's plane, a gap between tiles, sky missing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "assets/asset_check.h"
#include "assets/asset_file.h"
#include "effects/sprites.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/intro.h"
#include "show/landscape.h"
#include "show/meshes.h"
#include "show/sections.h"
#include "show/sequencer.h"
#include "show/state.h"

namespace {

constexpr Rgb565 Hole = 0xF81F;  // pure magenta: no texture of the world has it
constexpr std::int32_t ViewPixels = 640 * 360;

struct RunResult {
  std::string LoadFailure;
  std::int32_t MostPolygons = 0;
  std::int32_t MostPolygonsTick = 0;
  std::int32_t DroppedTicks = 0;
  std::int32_t FirstDroppedTick = -1;
  std::int32_t HoleTicks = 0;
  std::int32_t FirstHoleTick = -1;
  std::int32_t MostHolePixels = 0;
  std::int32_t KnotOnScreenTicks = 0;  // of the last 300
};

RunResult RunSection() {
  RunResult result;
  frame::InitFrameBuffer();
  engine::InitEngine();
  effects::BuildAddTable();
  assets::ForgetAssetFailure();
  assets::Archive* archive = assets::OpenArchive("qvane.dat", 0);
  show::LoadIntroAssets();
  show::LoadLandscapeAssets();
  if (archive != nullptr) assets::CloseArchive(archive);
  if (assets::FirstAssetFailure().Code != 0) {
    result.LoadFailure = assets::AssetFailureMessage(assets::FirstAssetFailure());
    return result;
  }
  show::PrerenderLandscape();
  show::LandscapeTicks = 0;
  show::SpriteDecay = 0;
  for (std::int32_t tick = 1; tick < show::LandscapeLength; ++tick) {
    show::LandscapeTick();
    Rgb565* view = frame::FrameBuffer + frame::LetterboxTop * 640;
    std::fill(view, view + ViewPixels, Hole);
    show::LandscapeFrame();
    if (engine::PolyCount > result.MostPolygons) {
      result.MostPolygons = engine::PolyCount;
      result.MostPolygonsTick = tick;
    }
    if (engine::PolyDropped > 0 && result.DroppedTicks++ == 0) result.FirstDroppedTick = tick;
    const auto holes = static_cast<std::int32_t>(std::count(view, view + ViewPixels, Hole));
    if (holes > 0 && result.HoleTicks++ == 0) result.FirstHoleTick = tick;
    result.MostHolePixels = std::max(result.MostHolePixels, holes);
    if (tick >= show::LandscapeLength - 300 && show::LandscapeMeshes[show::KnotMesh].Visible) {
      const engine::ProjectedVertex& centre = show::LandscapeMeshes[show::KnotMesh].Projected[0];
      if (centre.Depth > 0 && centre.SX >= 0 && centre.SX < 640 && centre.SY >= 0 && centre.SY < 360)
        ++result.KnotOnScreenTicks;
    }
  }
  return result;
}

class LandscapeRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { result = new RunResult(RunSection()); }
  static void TearDownTestSuite() { delete result; }
  void SetUp() override {
    if (!result->LoadFailure.empty()) GTEST_SKIP() << "the forged data is missing: " << result->LoadFailure;
  }
  static RunResult* result;
};

RunResult* LandscapeRun::result = nullptr;

TEST_F(LandscapeRun, NoPolygonIsDropped) {
  EXPECT_EQ(result->DroppedTicks, 0) << "first at tick " << result->FirstDroppedTick;
  RecordProperty("most_polygons", result->MostPolygons);
  std::printf("most polygons in one frame: %d (tick %d)\n", result->MostPolygons, result->MostPolygonsTick);
}

TEST_F(LandscapeRun, EveryPixelOfEveryFrameIsDrawn) {
  EXPECT_EQ(result->HoleTicks, 0) << "first at tick " << result->FirstHoleTick << ", at most "
                                  << result->MostHolePixels << " pixels";
}

TEST_F(LandscapeRun, TheKnotIsInTheViewDuringTheLastApproach) {
  EXPECT_EQ(result->KnotOnScreenTicks, 300);
}

}  // namespace
