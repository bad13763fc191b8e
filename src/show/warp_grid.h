#pragma once
// The mesh of source coordinates that the twirl and the grid warp share:
// 41 columns by 24 rows of points, stored column by column. Point (i, j) says
// which source pixel lands on view pixel (16 i, 16 j).
#include <cstdint>
#include <cstring>

#include <emmintrin.h>  // SSE2, which every x86-64 processor has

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

// What each pixel of one 16 x 16 block samples: the source offset
// (row * 640 + column) and, for the shaded blocks, the start of its
// shade-table row (level * 256). Indexed [k][r] for pixel k of block line r:
// the positions are worked out for eight lines at a time.
struct BlockSamples {
  std::uint32_t Offset[BlockSide][BlockSide];
  std::uint16_t Shade[BlockSide][BlockSide];
};

// The mapping of a block: line r runs from its left end
// (xl, yl) = corner 00 + floor(r * (corner 01 - corner 00) / 16) to its right
// end (xr, yr) = corner 10 + floor(r * (corner 11 - corner 10) / 16), and its
// pixel k samples (xl + floor(k * (xr - xl) / 16), yl + floor(k * (yr - yl) / 16)).
// These are exactly the positions that 8.8 stepping reaches (side
// accumulators growing by (bottom - top) * 16 per line, a line's offset
// advancing by the whole parts of its steps plus the carries of byte-sized
// fraction accumulators): after n steps, floor(n * difference / 16). Here they
// are computed directly, eight lines per set of 16-bit lanes.
//
// Every coordinate lies in 0..639, so every difference lies within +-639 and
// every product with a step count 0..15 within +-9585: all fit 16 bits, and
// an arithmetic shift by 4 floors negative products too.

// corner0 + floor(r * (corner1 - corner0) / 16) for the lines r of lanes.
inline __m128i LineEnds(std::int32_t corner0, std::int32_t corner1, __m128i lanes) {
  const __m128i difference = _mm_set1_epi16(static_cast<std::int16_t>(corner1 - corner0));
  return _mm_add_epi16(_mm_set1_epi16(static_cast<std::int16_t>(corner0)),
                       _mm_srai_epi16(_mm_mullo_epi16(lanes, difference), 4));
}

inline __m128i LinesLow() { return _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7); }
inline __m128i LinesHigh() { return _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15); }

// Fills samples.Offset. Column and row of each line are kept side by side in
// pairs of 16-bit lanes, and within a line the step count times the line's
// width and height grows by that width and height per pixel, so no
// multiplication is needed along it. Each (column, row) pair becomes
// column + 640 * row in one multiply-add.
inline void BlockOffsets(std::int32_t x00, std::int32_t y00, std::int32_t x10, std::int32_t y10, std::int32_t x01,
                         std::int32_t y01, std::int32_t x11, std::int32_t y11, BlockSamples& samples) {
  const __m128i weights = _mm_set1_epi32(SourceStride << 16 | 1);
  for (std::int32_t half = 0; half < 2; ++half) {
    const __m128i lines = half == 0 ? LinesLow() : LinesHigh();
    const __m128i xl = LineEnds(x00, x01, lines), yl = LineEnds(y00, y01, lines);
    const __m128i width = _mm_sub_epi16(LineEnds(x10, x11, lines), xl);
    const __m128i height = _mm_sub_epi16(LineEnds(y10, y11, lines), yl);
    // Lines 0..3 and 4..7 of this half.
    const __m128i startLow = _mm_unpacklo_epi16(xl, yl), startHigh = _mm_unpackhi_epi16(xl, yl);
    const __m128i sizeLow = _mm_unpacklo_epi16(width, height), sizeHigh = _mm_unpackhi_epi16(width, height);
    __m128i kSizeLow = _mm_setzero_si128(), kSizeHigh = _mm_setzero_si128();
    for (std::int32_t k = 0; k < BlockSide; ++k) {
      const __m128i low = _mm_add_epi16(startLow, _mm_srai_epi16(kSizeLow, 4));
      const __m128i high = _mm_add_epi16(startHigh, _mm_srai_epi16(kSizeHigh, 4));
      std::uint32_t* out = samples.Offset[k] + 8 * half;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_madd_epi16(low, weights));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_madd_epi16(high, weights));
      kSizeLow = _mm_add_epi16(kSizeLow, sizeLow);
      kSizeHigh = _mm_add_epi16(kSizeHigh, sizeHigh);
    }
  }
}

// Fills samples.Shade from the corner levels (0..255) the same way; level * 256
// fits an unsigned 16-bit lane.
inline void BlockShades(std::int32_t s00, std::int32_t s10, std::int32_t s01, std::int32_t s11,
                        BlockSamples& samples) {
  for (std::int32_t half = 0; half < 2; ++half) {
    const __m128i lines = half == 0 ? LinesLow() : LinesHigh();
    const __m128i sl = LineEnds(s00, s01, lines);
    const __m128i range = _mm_sub_epi16(LineEnds(s10, s11, lines), sl);
    __m128i kRange = _mm_setzero_si128();
    for (std::int32_t k = 0; k < BlockSide; ++k) {
      const __m128i shade = _mm_slli_epi16(_mm_add_epi16(sl, _mm_srai_epi16(kRange, 4)), 8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(samples.Shade[k] + 8 * half), shade);
      kRange = _mm_add_epi16(kRange, range);
    }
  }
}

// Writes the block's 16 lines of 16 pixels, pixel(k, r) giving each; each
// eight pixels are collected in a vector register and stored at once.
template <typename Pixel>
inline void WriteBlock(Rgb565* target, std::int32_t rowPitch, Pixel pixel) {
  for (std::int32_t r = 0; r < BlockSide; ++r, target += rowPitch)
    for (std::int32_t k = 0; k < BlockSide; k += 8) {
      __m128i eight = _mm_cvtsi32_si128(pixel(k, r));
      eight = _mm_insert_epi16(eight, pixel(k + 1, r), 1);
      eight = _mm_insert_epi16(eight, pixel(k + 2, r), 2);
      eight = _mm_insert_epi16(eight, pixel(k + 3, r), 3);
      eight = _mm_insert_epi16(eight, pixel(k + 4, r), 4);
      eight = _mm_insert_epi16(eight, pixel(k + 5, r), 5);
      eight = _mm_insert_epi16(eight, pixel(k + 6, r), 6);
      eight = _mm_insert_epi16(eight, pixel(k + 7, r), 7);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + k), eight);
    }
}

}  // namespace show
