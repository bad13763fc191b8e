#include "effects/colour_tables.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "assets/images.h"

namespace effects {

Rgb565 GreyRamp[256];

void BuildGreyRamp() {
  for (std::int32_t i = 0; i < 256; ++i) GreyRamp[i] = static_cast<Rgb565>(((i >> 3) << 11) | ((i >> 2) << 5) | (i >> 3));
}

// Red and blue keep the upper five of their six palette bits, green all six.
void IndexedToRgb565(const std::uint8_t* indexed, Rgb565* out, std::int32_t byteCount) {
  Rgb565 colours[256];
  for (std::int32_t j = 0; j < 256; ++j) {
    const std::uint8_t* p = &assets::Palette[3 * j];
    colours[j] = static_cast<Rgb565>(((p[0] >> 1) << 11) | (p[1] << 5) | (p[2] >> 1));
  }
  const std::int32_t count = byteCount / 2;
  for (std::int32_t k = 0; k < count; ++k) out[k] = colours[indexed[k]];
}

// Row level scales the palette by R / 64 with R = round(1.025^(level + 2)):
// R is 1 up to level 14, so those rows are black, 64 would give the picture's
// own colours and above it the channels saturate one by one. R comes from
// repeated multiplication in double, each product stored before the next, and
// rounds to nearest with ties to even (the default mode that nearbyint uses).
void BuildShadeTable(Rgb565* table) {
  double b = 1.025;
  for (std::int32_t level = 0; level < ShadeLevels; ++level) {
    b *= 1.025;
    const std::int32_t r = static_cast<std::int32_t>(std::nearbyint(b));
    Rgb565* row = table + level * 256;
    for (std::int32_t index = 0; index < 256; ++index) {
      const std::uint8_t* p = &assets::Palette[3 * index];
      const std::int32_t red = std::min(31, (p[0] * r) >> 7);
      const std::int32_t green = std::min(63, (p[1] * r) >> 6);
      const std::int32_t blue = std::min(31, (p[2] * r) >> 7);
      row[index] = static_cast<Rgb565>((red << 11) | (green << 5) | blue);
    }
  }
}

// The same growth as the shade rows, one step behind: entry i uses
// round(1.025^(i + 1)) as a grey with green at twice the precision.
void BuildRamp(Rgb565* ramp) {
  double b = 1.025;
  for (std::int32_t i = 0; i < RampEntries; ++i) {
    const std::int32_t r = static_cast<std::int32_t>(std::nearbyint(b));
    const std::int32_t half = std::min(31, r / 2);
    ramp[i] = static_cast<Rgb565>((half << 11) | (std::min(63, r) << 5) | half);
    b *= 1.025;
  }
}

// Every window is summed afresh; the windows are a handful of bytes wide.
void BoxAverageToGrey(Rgb565* out, const std::uint8_t* data, std::int32_t w, std::int32_t count) {
  if (w <= 0) return;
  const std::uint32_t width = static_cast<std::uint32_t>(w);
  for (std::int32_t k = 0; k < count; ++k) {
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < width; ++i) sum += data[k + i];
    out[k] = GreyRamp[sum / width];
  }
}

// The shift floors, so a fade from bright to dark rounds down like one from
// dark to bright: (-255 * 128) >> 8 is -128.
void CrossfadeGrey(Rgb565* out, const std::uint8_t* a, const std::uint8_t* b, std::int32_t t,
                   std::int32_t count) {
  assert(t >= 0 && t <= 256);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t from = a[k];
    out[k] = GreyRamp[from + (((b[k] - from) * t) >> 8)];
  }
}

}  // namespace effects
