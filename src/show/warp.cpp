#include "show/warp.h"

#include <algorithm>
#include <cstring>

#include "engine/state.h"
#include "shell/frame_buffer.h"
#include "show/state.h"
#include "show/tree.h"
#include "show/twirl.h"

namespace show {

std::int32_t ShadeGrid[GridColumns][GridRows];

namespace {

inline std::int32_t Sin(std::int32_t angle) { return engine::SinTable[angle & 4095]; }
inline std::int32_t Cos(std::int32_t angle) { return engine::CosTable[angle & 4095]; }

}  // namespace

void ComputeWobbleGrid() {
  const std::int32_t p0 = WarpPhases[0], p1 = WarpPhases[1], p2 = WarpPhases[2], p3 = WarpPhases[3];
  // Each table value is divided before the sum (truncating), as the waves
  // are tuned to exactly these integer amplitudes.
  for (std::int32_t i = 0; i < GridColumns; ++i)
    for (std::int32_t j = 0; j < GridRows; ++j) {
      const std::int32_t a = 200 * i, b = 100 * j;
      const std::int32_t x = 16 * i + Sin(a + p0) / 25 + Cos(b + p2) / 30 + Sin(a + p1) / 35;
      const std::int32_t y = 16 * j + Cos(b + p1) / 25 + Sin(a + p3) / 30 + Cos(b + p0) / 35;
      const std::int32_t level = Sin(a + p0) / 15 + Cos(b + p2) / 20 + Sin(a + p1) / 25 + Cos(b + p1) / 15 +
                                 Sin(a + p3) / 20 + Cos(b + p0) / 25 + 100;
      WarpGrid[i][j].X = std::clamp(x, 0, 639);
      WarpGrid[i][j].Y = std::clamp(y, 0, 359);
      ShadeGrid[i][j] = std::clamp(level, 0, 255);
    }
}

// The geometry steps exactly as WarpBlock's (see there); the level is one
// more 8.8 quantity interpolated down the block's sides and along each row.
void WarpBlockShaded(Rgb565* target, const std::uint8_t* source, std::int32_t destX, std::int32_t destY,
                     std::int32_t x00, std::int32_t y00, std::int32_t x10, std::int32_t y10,
                     std::int32_t x01, std::int32_t y01, std::int32_t x11, std::int32_t y11,
                     std::int32_t s00, std::int32_t s10, std::int32_t s01, std::int32_t s11) {
  std::int32_t leftX = x00 * 256, leftY = y00 * 256, rightX = x10 * 256, rightY = y10 * 256;
  std::int32_t leftS = s00 * 256, rightS = s10 * 256;
  const std::int32_t leftStepX = (x01 - x00) * 16, leftStepY = (y01 - y00) * 16;
  const std::int32_t rightStepX = (x11 - x10) * 16, rightStepY = (y11 - y10) * 16;
  const std::int32_t leftStepS = (s01 - s00) * 16, rightStepS = (s11 - s10) * 16;
  Rgb565* row = target + destY * shell::ScreenWidth + destX;
  for (std::int32_t r = 0; r < BlockSide; ++r) {
    const std::int32_t xl = leftX >> 8, yl = leftY >> 8, sl = leftS >> 8;
    const std::int32_t stepX = ((rightX >> 8) - xl) * 16, stepY = ((rightY >> 8) - yl) * 16;
    const std::int32_t stepS = ((rightS >> 8) - sl) * 16;
    const std::int32_t advance = (stepX >> 8) + (stepY >> 8) * SourceStride;
    const std::uint32_t fractionX = static_cast<std::uint32_t>(stepX) & 255;
    const std::uint32_t fractionY = static_cast<std::uint32_t>(stepY) & 255;
    std::int32_t offset = yl * SourceStride + xl;
    std::int32_t shade = sl * 256;
    std::uint32_t carryX = 0, carryY = 0;
    auto next = [&]() {
      const Rgb565 pixel = WobbleShades[((shade >> 8) << 8) + source[offset]];
      shade += stepS;
      offset += advance;
      carryX += fractionX;
      carryY += fractionY;
      offset += static_cast<std::int32_t>(carryX >> 8) + static_cast<std::int32_t>(carryY >> 8) * SourceStride;
      carryX &= 255;
      carryY &= 255;
      return pixel;
    };
    for (std::int32_t k = 0; k < BlockSide; k += 2) {
      const Rgb565 first = next();
      const Rgb565 second = next();
      const std::uint32_t pair = std::uint32_t(first) | (std::uint32_t(second) << 16);
      std::memcpy(row + k, &pair, sizeof pair);
    }
    leftX += leftStepX;
    leftY += leftStepY;
    rightX += rightStepX;
    rightY += rightStepY;
    leftS += leftStepS;
    rightS += rightStepS;
    row += shell::ScreenWidth;
  }
}

void WarpFrame() {
  shell::BeginFrame();
  ComputeWobbleGrid();
  for (std::int32_t i = 0; i < BlockColumns; ++i)
    for (std::int32_t j = 0; j < BlockRows; ++j)
      WarpBlockShaded(shell::ViewBase, WobbleImage, BlockSide * i, BlockSide * j, WarpGrid[i][j].X,
                      WarpGrid[i][j].Y, WarpGrid[i + 1][j].X, WarpGrid[i + 1][j].Y, WarpGrid[i][j + 1].X,
                      WarpGrid[i][j + 1].Y, WarpGrid[i + 1][j + 1].X, WarpGrid[i + 1][j + 1].Y,
                      ShadeGrid[i][j], ShadeGrid[i + 1][j], ShadeGrid[i][j + 1], ShadeGrid[i + 1][j + 1]);
  ClearBelowBlocks();
  ApplyMorphTimeline(WarpTicks);
  DrawTree(CurrentTree);
  shell::PresentFrame();
}

}  // namespace show
