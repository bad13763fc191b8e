#include "show/warp.h"

#include <algorithm>

#include "engine/state.h"
#include "frame/frame_buffer.h"
#include "show/handlers.h"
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

// The level is one more quantity interpolated like the coordinates; each
// pixel is the source's palette index lit through WobbleShades at that level.
void WarpBlockShaded(Rgb565* target, const std::uint8_t* source, std::int32_t destX, std::int32_t destY,
                     std::int32_t x00, std::int32_t y00, std::int32_t x10, std::int32_t y10,
                     std::int32_t x01, std::int32_t y01, std::int32_t x11, std::int32_t y11,
                     std::int32_t s00, std::int32_t s10, std::int32_t s01, std::int32_t s11) {
  ShadedBlockSamples samples;
  ShadedBlockOffsets(x00, y00, x10, y10, x01, y01, x11, y11, s00, s10, s01, s11, samples);
  const Rgb565* shades = WobbleShades;
  WriteBlock(target + destY * frame::ScreenWidth + destX, frame::ScreenWidth, [&](std::int32_t k, std::int32_t r) {
    // Summed unsigned, so the index needs no sign extension.
    const std::uint64_t sample = samples.Sample[k][r];
    return shades[static_cast<std::uint32_t>(sample >> 40) + source[static_cast<std::uint32_t>(sample)]];
  });
}

// The tree's shape is the frame's state: ticks outside the timeline keep the
// last shape it set. The grid follows from WarpPhases alone.
void WarpFrame() {
  ApplyMorphTimeline(WarpTicks);
  if (!RasteriseFrames) return;
  frame::BeginFrame();
  ComputeWobbleGrid();
  // Blocks never overlap, so their order is free: row by row, the 16 view
  // lines a block row fills stay in the cache until its 40 blocks are done.
  for (std::int32_t j = 0; j < BlockRows; ++j)
    for (std::int32_t i = 0; i < BlockColumns; ++i)
      WarpBlockShaded(frame::ViewBase, WobbleImage, BlockSide * i, BlockSide * j, WarpGrid[i][j].X,
                      WarpGrid[i][j].Y, WarpGrid[i + 1][j].X, WarpGrid[i + 1][j].Y, WarpGrid[i][j + 1].X,
                      WarpGrid[i][j + 1].Y, WarpGrid[i + 1][j + 1].X, WarpGrid[i + 1][j + 1].Y,
                      ShadeGrid[i][j], ShadeGrid[i + 1][j], ShadeGrid[i][j + 1], ShadeGrid[i + 1][j + 1]);
  ClearBelowBlocks();
  DrawTree(CurrentTree);
  frame::PresentFrame();
}

}  // namespace show
