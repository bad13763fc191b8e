/*
 * Checks the twirl section's grid of source points and the copier that fills one 16 by 16 view
 * block from four corner points. ComputeTwirlGrid fills show::WarpGrid from show::TwirlTicks, so
 * each grid test sets the ticks first and resets them to 0 at the end for the tests that follow.
 * WarpBlock is compared with a pixel-by-pixel floored bilinear evaluation over a source whose
 * pixels encode their own position.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame/frame_buffer.h"
#include "show/state.h"
#include "show/twirl.h"
#include "show/warp_grid.h"
#include "show_state_test.h"

namespace {

struct GridCase {
  std::int32_t Ticks, I, J, X, Y;
};

class TwirlGrid : public show_test::ShowStateTest {};

TEST_F(TwirlGrid, WorkedPoints) {
  // At ticks 0 and 777 the middle point 20,11 lands on the picture centre 320,180.
  const GridCase cases[] = {
      {0, 20, 11, 320, 180}, {0, 0, 0, 354, 119},   {0, 40, 22, 286, 241}, {0, 21, 11, 320, 189},
      {300, 0, 0, 304, 145}, {300, 40, 0, 358, 185}, {777, 20, 11, 320, 180},
  };
  for (const GridCase& c : cases) {
    show::TwirlTicks = c.Ticks;
    show::ComputeTwirlGrid();
    EXPECT_EQ(show::WarpGrid[c.I][c.J].X, c.X) << "t " << c.Ticks << " point " << c.I << "," << c.J;
    EXPECT_EQ(show::WarpGrid[c.I][c.J].Y, c.Y) << "t " << c.Ticks << " point " << c.I << "," << c.J;
  }
  show::TwirlTicks = 0;
}

TEST_F(TwirlGrid, EveryPointInsideThePicture) {
  // Every seventh tick below 1290 is tried, and each grid point must stay within the 640 by 360
  // source.
  for (std::int32_t t = 0; t < 1290; t += 7) {
    show::TwirlTicks = t;
    show::ComputeTwirlGrid();
    for (const auto& column : show::WarpGrid)
      for (const show::GridPoint& p : column) {
        ASSERT_GE(p.X, 0);
        ASSERT_LE(p.X, 639);
        ASSERT_GE(p.Y, 0);
        ASSERT_LE(p.Y, 359);
      }
  }
  show::TwirlTicks = 0;
}

// A source whose pixel value encodes its position, so each written pixel
// tells which source pixel it came from.
std::vector<Rgb565> PositionPicture() {
  std::vector<Rgb565> source(640 * 360);
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) source[y * 640 + x] = static_cast<Rgb565>((y % 64) * 1024 + x % 1024);
  return source;
}

class WarpBlock : public show_test::ShowStateTest {};

TEST_F(WarpBlock, SamplesFloorOfTheBilinearCoordinates) {
  frame::InitFrameBuffer();
  const std::vector<Rgb565> source = PositionPicture();
  struct Corners {
    std::int32_t X00, Y00, X10, Y10, X01, Y01, X11, Y11;
  };
  const Corners cases[] = {
      {100, 10, 116, 10, 100, 26, 116, 26},  // identity
      {300, 40, 291, 47, 305, 50, 280, 33},  // turned, sheared and folded
      {600, 5, 500, 5, 600, 5, 500, 5},       // mirrored: right corners left of the left ones
      {0, 0, 639, 359, 639, 359, 0, 0},       // the widest steps, crossing the whole source
      {639, 359, 0, 0, 0, 0, 639, 359},       // the same backwards
  };
  for (const Corners& c : cases) {
    show::WarpBlock(frame::FrameBuffer, source.data(), 32, 48, c.X00, c.Y00, c.X10, c.Y10, c.X01, c.Y01, c.X11,
                    c.Y11);
    for (int r = 0; r < 16; ++r) {
      // Rounds toward minus infinity: -17 gives -2 where plain division gives -1, which the
      // mirrored and folded corners need.
      const auto floorDiv16 = [](std::int32_t v) { return v >= 0 ? v / 16 : -((-v + 15) / 16); };
      const std::int32_t xl = c.X00 + floorDiv16(r * (c.X01 - c.X00)), yl = c.Y00 + floorDiv16(r * (c.Y01 - c.Y00));
      const std::int32_t xr = c.X10 + floorDiv16(r * (c.X11 - c.X10)), yr = c.Y10 + floorDiv16(r * (c.Y11 - c.Y10));
      for (int k = 0; k < 16; ++k) {
        // Each pixel is floored between its row's two ends: with left 600 and right 500, pixel 1
        // takes u = 600 + floor(-100 / 16) = 593.
        const std::int32_t u = xl + floorDiv16(k * (xr - xl)), v = yl + floorDiv16(k * (yr - yl));
        ASSERT_EQ(frame::FrameBuffer[(48 + r) * 640 + 32 + k], source[v * 640 + u])
            << "corner " << c.X00 << " row " << r << " pixel " << k;
      }
    }
  }
}

}  // namespace
