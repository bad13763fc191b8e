#pragma once
// The mesh of source coordinates that the twirl and the grid warp share:
// 41 columns by 24 rows of points, stored column by column. Point (i, j) says
// which source pixel lands on view pixel (16 i, 16 j).
#include <cstdint>
#include <cstring>

#include "shell/rgb565.h"

namespace show {

constexpr std::int32_t GridColumns = 41;
constexpr std::int32_t GridRows = 24;
constexpr std::int32_t BlockSide = 16;
constexpr std::int32_t BlockColumns = 40;  // blocks across the view
constexpr std::int32_t BlockRows = 22;     // blocks down: view lines 0..351
constexpr std::int32_t SourceStride = 640;  // pixels (or bytes) per source row

struct GridPoint {
  std::int32_t X = 0, Y = 0;
};

extern GridPoint WarpGrid[GridColumns][GridRows];

// Clears view lines 352..359, which the 22 block rows do not reach.
void ClearBelowBlocks();

// Walks one 16 x 16 block whose source coordinates (and brightness levels)
// are interpolated from its four corners: top-left 00, top-right 10,
// bottom-left 01, bottom-right 11. sample(offset, level) gives the pixel for
// the source offset (row * 640 + column) and the level; pixels are stored two
// per 32-bit word, the lower-addressed one first. No clipping.
//
// Format notes on the stepping: every 8.8 quantity is a value times 256, and
// the value is the quantity shifted right by 8 (floor, also for negative
// steps). Down the block the side accumulators start at the corners and grow
// by (bottom - top) * 16 per row, so row r's ends are corner + floor(r * d / 16).
// Along a row the source offset advances by the whole parts of the steps, and
// by one more pixel or row whenever the byte that collects the fractional
// parts carries. After k pixels that is exactly floor(k * step / 256), with
// no multiplication or division per pixel.
template <typename Sample>
inline void StepBlock(Rgb565* target, std::int32_t rowPitch, std::int32_t x00, std::int32_t y00,
                      std::int32_t x10, std::int32_t y10, std::int32_t x01, std::int32_t y01, std::int32_t x11,
                      std::int32_t y11, std::int32_t s00, std::int32_t s10, std::int32_t s01, std::int32_t s11,
                      Sample sample) {
  std::int32_t leftX = x00 * 256, leftY = y00 * 256, rightX = x10 * 256, rightY = y10 * 256;
  std::int32_t leftS = s00 * 256, rightS = s10 * 256;
  const std::int32_t leftStepX = (x01 - x00) * 16, leftStepY = (y01 - y00) * 16;
  const std::int32_t rightStepX = (x11 - x10) * 16, rightStepY = (y11 - y10) * 16;
  const std::int32_t leftStepS = (s01 - s00) * 16, rightStepS = (s11 - s10) * 16;
  for (std::int32_t r = 0; r < BlockSide; ++r) {
    const std::int32_t xl = leftX >> 8, yl = leftY >> 8, sl = leftS >> 8;
    const std::int32_t stepX = ((rightX >> 8) - xl) * 16, stepY = ((rightY >> 8) - yl) * 16;
    const std::int32_t stepS = ((rightS >> 8) - sl) * 16;
    const std::int32_t advance = (stepX >> 8) + (stepY >> 8) * SourceStride;
    const std::uint32_t fractionX = static_cast<std::uint32_t>(stepX) & 255;
    const std::uint32_t fractionY = static_cast<std::uint32_t>(stepY) & 255;
    std::int32_t offset = yl * SourceStride + xl;
    std::int32_t level = sl * 256;
    std::uint32_t carryX = 0, carryY = 0;
    const auto next = [&]() {
      const Rgb565 pixel = sample(offset, level >> 8);
      level += stepS;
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
      std::memcpy(target + k, &pair, sizeof pair);
    }
    leftX += leftStepX;
    leftY += leftStepY;
    rightX += rightStepX;
    rightY += rightStepY;
    leftS += leftStepS;
    rightS += rightStepS;
    target += rowPitch;
  }
}

}  // namespace show
