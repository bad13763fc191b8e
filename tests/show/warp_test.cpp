/*
 * Checks the wobble grid built from show::WarpPhases and the shaded block copier, which looks up
 * each source index at a brightness level in show::WobbleShades.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/state.h"
#include "show/twirl.h"
#include "show/warp.h"
#include "show_state_test.h"

namespace {

class WobbleGrid : public show_test::ShowStateTest {};

TEST_F(WobbleGrid, RestingPhases) {
  engine::InitTrigTables();
  for (auto& p : show::WarpPhases) p = 0;
  // With every phase at 0 the first point rests at 17,34 with shade 179.
  show::ComputeWobbleGrid();
  EXPECT_EQ(show::WarpGrid[0][0].X, 17);
  EXPECT_EQ(show::WarpGrid[0][0].Y, 34);
  EXPECT_EQ(show::ShadeGrid[0][0], 179);
  for (const show::GridPoint& p : show::WarpGrid[0]) {
    EXPECT_GE(p.X, 0);
    EXPECT_LE(p.X, 17);
  }
}

class WarpBlockShaded : public show_test::ShowStateTest {};

TEST_F(WarpBlockShaded, LevelRunsAcrossTheBlock) {
  frame::InitFrameBuffer();
  // Shade table whose entry is its own level, and a source of index 0.
  std::vector<Rgb565> shades(65536);
  // Entry level * 256 + index holds the level, so over a source of index 0 each pixel shows its
  // level.
  for (int i = 0; i < 65536; ++i) shades[i] = static_cast<Rgb565>(i >> 8);
  std::vector<std::uint8_t> source(640 * 360, 0);
  Rgb565* saved = show::WobbleShades;
  show::WobbleShades = shades.data();
  // Levels 0 and 255 from left to right make pixel k read k * 255 / 16, so pixel 8 reads 127.
  show::WarpBlockShaded(frame::FrameBuffer, source.data(), 0, 0, 0, 0, 16, 0, 0, 16, 16, 16, 0, 255, 0, 255);
  for (int r = 0; r < 16; ++r)
    for (int k = 0; k < 16; ++k) ASSERT_EQ(frame::FrameBuffer[r * 640 + k], k * 255 / 16) << r << "," << k;
  show::WarpBlockShaded(frame::FrameBuffer, source.data(), 16, 0, 0, 0, 16, 0, 0, 16, 16, 16, 77, 77, 77, 77);
  for (int r = 0; r < 16; ++r)
    for (int k = 0; k < 16; ++k) ASSERT_EQ(frame::FrameBuffer[r * 640 + 16 + k], 77);
  show::WobbleShades = saved;
}

}  // namespace
