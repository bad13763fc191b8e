#include "show/twirl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "assets/asset_check.h"
#include "assets/images.h"
#include "effects/colour_tables.h"
#include "shell/frame_buffer.h"
#include "show/state.h"
#include "show/warp_grid.h"

namespace show {

Rgb565* TwirlImage = nullptr;
std::uint8_t* WobbleImage = nullptr;
Rgb565* WobbleShades = nullptr;
GridPoint WarpGrid[GridColumns][GridRows];

namespace {

constexpr std::int32_t PictureWidth = 640;
constexpr std::int32_t PictureHeight = 480;
constexpr std::int32_t ShadeEntries = 65536;

// Two pixels per 32-bit store, the lower-addressed one first.
inline void StorePair(Rgb565* destination, Rgb565 first, Rgb565 second) {
  const std::uint32_t pair = std::uint32_t(first) | (std::uint32_t(second) << 16);
  std::memcpy(destination, &pair, sizeof pair);
}

}  // namespace

void LoadTwirlAssets() {
  TwirlImage = new Rgb565[PictureWidth * PictureHeight]();
  assets::LoadTga16(std::span<Rgb565>(TwirlImage, PictureWidth * PictureHeight), "2d\\twirl.vrk", false);
  assets::CheckAsset("2d\\twirl.vrk");
  WobbleImage = new std::uint8_t[PictureWidth * PictureHeight]();
  assets::LoadPcx(std::span<std::uint8_t>(WobbleImage, PictureWidth * PictureHeight), "2d\\wobble.pcx");
  assets::CheckAsset("2d\\wobble.pcx");
  // Built from the palette the wobble picture just left, before any other
  // picture replaces it.
  WobbleShades = new Rgb565[ShadeEntries]();
  effects::BuildShadeTable(WobbleShades);
}

void ClearBelowBlocks() {
  shell::FastZero(shell::ViewBase + BlockRows * BlockSide * shell::ScreenWidth,
                  static_cast<std::uint32_t>((360 - BlockRows * BlockSide) * shell::ScreenWidth * 2));
}

void ComputeTwirlGrid() {
  // Double precision and ties-to-even rounding (the default rounding mode of
  // nearbyint) make the mesh identical on every machine.
  const double t = TwirlTicks;
  const double twist = std::sin(t * 0.006) * 0.4;
  const double scale = std::sin(t * 0.025) + 1.0;
  for (std::int32_t i = 0; i < GridColumns; ++i)
    for (std::int32_t j = 0; j < GridRows; ++j) {
      const double dx = i - 20, dy = j - 11;
      const double r = std::sqrt(dx * dx + dy * dy) * scale + 10;
      // The sine and cosine take different phase speeds on purpose: the pair
      // is no pure rotation, so the mesh also shears and pulses.
      const double sn = std::sin(twist * r + t * 0.0001);
      const double cs = std::cos(twist * r + t * 0.01);
      const double x = std::nearbyint((dx * sn - dy * cs) * 100 / r + 320);
      const double y = std::nearbyint((dx * cs + dy * sn) * 100 / r + 180);
      WarpGrid[i][j].X = static_cast<std::int32_t>(std::clamp(x, 0.0, 639.0));
      WarpGrid[i][j].Y = static_cast<std::int32_t>(std::clamp(y, 0.0, 359.0));
    }
}

// Format notes on the stepping: every 8.8 quantity here is a pixel coordinate
// times 256, and a coordinate is its value shifted right by 8 (floor, also
// for negative steps). Along a row the source offset advances by the whole
// parts of the steps, and by one more pixel or row whenever the byte that
// collects the fractional parts carries. The sum over k pixels is then exactly
// floor(k * step / 256), with no multiplication or division per pixel.
void WarpBlock(Rgb565* target, const Rgb565* source, std::int32_t destX, std::int32_t destY,
               std::int32_t x00, std::int32_t y00, std::int32_t x10, std::int32_t y10, std::int32_t x01,
               std::int32_t y01, std::int32_t x11, std::int32_t y11) {
  std::int32_t leftX = x00 * 256, leftY = y00 * 256, rightX = x10 * 256, rightY = y10 * 256;
  const std::int32_t leftStepX = (x01 - x00) * 16, leftStepY = (y01 - y00) * 16;
  const std::int32_t rightStepX = (x11 - x10) * 16, rightStepY = (y11 - y10) * 16;
  Rgb565* row = target + destY * shell::ScreenWidth + destX;
  for (std::int32_t r = 0; r < BlockSide; ++r) {
    const std::int32_t xl = leftX >> 8, yl = leftY >> 8;
    const std::int32_t stepX = ((rightX >> 8) - xl) * 16, stepY = ((rightY >> 8) - yl) * 16;
    const std::int32_t advance = (stepX >> 8) + (stepY >> 8) * SourceStride;
    const std::uint32_t fractionX = static_cast<std::uint32_t>(stepX) & 255;
    const std::uint32_t fractionY = static_cast<std::uint32_t>(stepY) & 255;
    std::int32_t offset = yl * SourceStride + xl;
    std::uint32_t carryX = 0, carryY = 0;
    auto next = [&]() {
      const Rgb565 pixel = source[offset];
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
      StorePair(row + k, first, second);
    }
    leftX += leftStepX;
    leftY += leftStepY;
    rightX += rightStepX;
    rightY += rightStepY;
    row += shell::ScreenWidth;
  }
}

void TwirlFrame() {
  shell::BeginFrame();
  ComputeTwirlGrid();
  for (std::int32_t i = 0; i < BlockColumns; ++i)
    for (std::int32_t j = 0; j < BlockRows; ++j)
      WarpBlock(shell::ViewBase, TwirlImage, BlockSide * i, BlockSide * j, WarpGrid[i][j].X, WarpGrid[i][j].Y,
                WarpGrid[i + 1][j].X, WarpGrid[i + 1][j].Y, WarpGrid[i][j + 1].X, WarpGrid[i][j + 1].Y,
                WarpGrid[i + 1][j + 1].X, WarpGrid[i + 1][j + 1].Y);
  ClearBelowBlocks();
  shell::PresentFrame();
}

}  // namespace show
