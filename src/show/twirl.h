#pragma once
// The twirl: a still picture redrawn every frame through a mesh of source
// coordinates that swirls around the middle of the view.
#include <cstdint>

#include "frame/rgb565.h"

namespace show {

extern Rgb565* TwirlImage;          // 640 x 480, only rows 0..359 sampled
extern std::uint8_t* WobbleImage;   // 640 x 480 palette indices (grid warp)
extern Rgb565* WobbleShades;        // shade table of the wobble picture's palette

void LoadTwirlAssets();
void ComputeTwirlGrid();
// One 16 x 16 block: bilinear source coordinates from the four corners
// (top-left, top-right, bottom-left, bottom-right) stepped in 8.8 fixed point.
// No clipping: the caller keeps the block in the view and the corners in the source.
void WarpBlock(Rgb565* target, const Rgb565* source, std::int32_t destX, std::int32_t destY,
               std::int32_t x00, std::int32_t y00, std::int32_t x10, std::int32_t y10, std::int32_t x01,
               std::int32_t y01, std::int32_t x11, std::int32_t y11);
void TwirlFrame();

}  // namespace show
