#pragma once
// Lookup tables of ready Rgb565 colours built from palette pictures at load
// time, so that the renderers light a pixel with one table lookup, and two
// small filters that write grey pixels through GreyRamp.
#include <cstdint>

#include "frame/rgb565.h"

namespace effects {

constexpr std::int32_t ShadeLevels = 256;
constexpr std::int32_t ShadeTableEntries = ShadeLevels * 256;  // level * 256 + palette index
constexpr std::int32_t RampEntries = 256;

// Grey level i at each channel's precision; filled by BuildGreyRamp.
extern Rgb565 GreyRamp[256];
void BuildGreyRamp();

// Converts byteCount / 2 palette indices into Rgb565 pixels through the
// current Palette; byteCount is the size of out in bytes.
void IndexedToRgb565(const std::uint8_t* indexed, Rgb565* out, std::int32_t byteCount);

// Fills ShadeTableEntries entries from the current Palette: row level holds
// every palette colour scaled by round(1.025^(level + 2)) / 64, saturated per
// channel, so row 166 is just below the picture's own colours.
void BuildShadeTable(Rgb565* table);

// Fills RampEntries greys that grow by 2.5 percent per entry from almost black
// to white.
void BuildRamp(Rgb565* ramp);

// out[k] := GreyRamp[unsigned average of data[k .. k + w - 1]] for k < count;
// reads count + w - 1 bytes. Nothing is written when w <= 0.
void BoxAverageToGrey(Rgb565* out, const std::uint8_t* data, std::int32_t w, std::int32_t count);

// out[k] := GreyRamp[a[k] + (((b[k] - a[k]) * t) >> 8)]: t = 0 gives a,
// t = 256 gives b; t stays within 0..256.
void CrossfadeGrey(Rgb565* out, const std::uint8_t* a, const std::uint8_t* b, std::int32_t t,
                   std::int32_t count);

}  // namespace effects
