#pragma once
// The grid warp: the wobble picture waving like a flag under travelling sine
// waves, lit by moving bands, with the morphing tree drawn over it.
#include <cstdint>

#include "frame/rgb565.h"
#include "show/warp_grid.h"

namespace show {

extern std::int32_t ShadeGrid[GridColumns][GridRows];  // brightness levels 0..255

void ComputeWobbleGrid();
// Like WarpBlock, but the source is an 8-bit picture and each pixel is lit
// through WobbleShades at a level interpolated from the four corner levels.
void WarpBlockShaded(Rgb565* target, const std::uint8_t* source, std::int32_t destX, std::int32_t destY,
                     std::int32_t x00, std::int32_t y00, std::int32_t x10, std::int32_t y10,
                     std::int32_t x01, std::int32_t y01, std::int32_t x11, std::int32_t y11,
                     std::int32_t s00, std::int32_t s10, std::int32_t s01, std::int32_t s11);
void WarpFrame();

}  // namespace show
