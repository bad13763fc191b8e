#pragma once
// The water surface: a height field on the pixel grid advanced by the
// two-buffer wave scheme once per frame, and the water picture lit by the
// surface's slope while it is advanced. The water section allocates and clears
// the fields and sets the picture and its shade table before the first step.
#include <cstdint>

#include "frame/rgb565.h"

namespace effects {

constexpr std::int32_t RippleWidth = 640;
constexpr std::int32_t RippleHeight = 360;
// The stepped and drawn rectangle; its one-point border is read, never written.
constexpr std::int32_t RippleLeft = 224;
constexpr std::int32_t RippleRight = 638;  // inclusive
constexpr std::int32_t RippleTop = 1;
constexpr std::int32_t RippleBottom = 358;  // inclusive
// Shade row of a flat surface: a little brighter than the picture itself.
constexpr std::int32_t FlatLevel = 167;

// RippleWidth x RippleHeight heights each. RippleLast is the newest surface;
// RippleNext holds the one before it, receives the next one during a step and
// takes the water section's disturbances between steps.
extern std::int32_t* RippleLast;
extern std::int32_t* RippleNext;
extern const std::uint8_t* WaterImage;  // RippleWidth x RippleHeight palette indices
extern const Rgb565* WaterShades;      // shade table of WaterImage's palette

// One step over the active area: new heights into RippleNext, lit pixels into
// the same area of ViewBase, then the two fields change places.
void WaterRippleStep();

// The same step's heights without the pixels: the fields end exactly as
// WaterRippleStep leaves them, the view untouched.
void WaterRippleAdvance();

}  // namespace effects
