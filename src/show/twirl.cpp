#include "show/twirl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "assets/asset_check.h"
#include "assets/images.h"
#include "effects/colour_tables.h"
#include "frame/frame_buffer.h"
#include "show/handlers.h"
#include "show/state.h"
#include "show/tree.h"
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
  // The grid warp's tree draws GlowSprite, loaded with the intro's pictures.
  PrepareTreeGlows();
}

void ClearBelowBlocks() {
  frame::FastZero(frame::ViewBase + BlockRows * BlockSide * frame::ScreenWidth,
                  static_cast<std::uint32_t>((360 - BlockRows * BlockSide) * frame::ScreenWidth * 2));
}

void ComputeTwirlGrid() {
  // Double precision and ties-to-even rounding (rint in the default rounding
  // mode) make the mesh identical on every machine. rint, not nearbyint: the
  // same result, but MinGW's nearbyint saves and restores the whole
  // floating-point state on every call, 20 times rint's cost.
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
      const double x = std::rint((dx * sn - dy * cs) * 100 / r + 320);
      const double y = std::rint((dx * cs + dy * sn) * 100 / r + 180);
      WarpGrid[i][j].X = static_cast<std::int32_t>(std::clamp(x, 0.0, 639.0));
      WarpGrid[i][j].Y = static_cast<std::int32_t>(std::clamp(y, 0.0, 359.0));
    }
}

void WarpBlock(Rgb565* target, const Rgb565* source, std::int32_t destX, std::int32_t destY,
               std::int32_t x00, std::int32_t y00, std::int32_t x10, std::int32_t y10, std::int32_t x01,
               std::int32_t y01, std::int32_t x11, std::int32_t y11) {
  BlockSamples samples;
  BlockOffsets(x00, y00, x10, y10, x01, y01, x11, y11, samples);
  WriteBlock(target + destY * frame::ScreenWidth + destX, frame::ScreenWidth,
             [&](std::int32_t k, std::int32_t r) { return source[samples.Offset[k][r]]; });
}

// The grid follows from TwirlTicks alone: the frame moves no state.
void TwirlFrame() {
  if (!RasteriseFrames) return;
  frame::BeginFrame();
  ComputeTwirlGrid();
  // Blocks never overlap, so their order is free: row by row, the 16 view
  // lines a block row fills stay in the cache until its 40 blocks are done.
  for (std::int32_t j = 0; j < BlockRows; ++j)
    for (std::int32_t i = 0; i < BlockColumns; ++i)
      WarpBlock(frame::ViewBase, TwirlImage, BlockSide * i, BlockSide * j, WarpGrid[i][j].X, WarpGrid[i][j].Y,
                WarpGrid[i + 1][j].X, WarpGrid[i + 1][j].Y, WarpGrid[i][j + 1].X, WarpGrid[i][j + 1].Y,
                WarpGrid[i + 1][j + 1].X, WarpGrid[i + 1][j + 1].Y);
  ClearBelowBlocks();
  frame::PresentFrame();
}

}  // namespace show
