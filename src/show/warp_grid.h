#pragma once
// The mesh of source coordinates that the twirl and the grid warp share:
// 41 columns by 24 rows of points, stored column by column. Point (i, j) says
// which source pixel lands on view pixel (16 i, 16 j).
#include <cstdint>
#include <cstring>

#include <emmintrin.h>  // SSE2, which every x86-64 processor has

#include "frame/rgb565.h"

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
// (row * 640 + column), indexed [k][r] for pixel k of block line r: the
// positions are worked out for eight lines at a time.
struct BlockSamples {
  std::uint32_t Offset[BlockSide][BlockSide];
};

// The same for the shaded blocks, with each pixel's level (0..255) in bits
// 48..55, so that one load fetches both and sample >> 40 is the start of its
// shade-table row (level * 256).
struct ShadedBlockSamples {
  std::uint64_t Sample[BlockSide][BlockSide];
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
// an arithmetic shift by 4 floors negative products too. The shade levels
// (0..255) are interpolated the same way.

// corner0 + floor(r * (corner1 - corner0) / 16) for the lines r of lanes.
inline __m128i LineEnds(std::int32_t corner0, std::int32_t corner1, __m128i lanes) {
  const __m128i difference = _mm_set1_epi16(static_cast<std::int16_t>(corner1 - corner0));
  return _mm_add_epi16(_mm_set1_epi16(static_cast<std::int16_t>(corner0)),
                       _mm_srai_epi16(_mm_mullo_epi16(lanes, difference), 4));
}

// Lines 0..7 (half 0) or 8..15 (half 1) of a block.
inline __m128i HalfLines(std::int32_t half) {
  return half == 0 ? _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7) : _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
}

// The source offsets of eight block lines, pixel after pixel. Column and row
// of each line are kept side by side in pairs of 16-bit lanes, and within a
// line the step count times the line's width and height grows by that width
// and height per pixel, so no multiplication is needed along it. Each
// (column, row) pair becomes column + 640 * row in one multiply-add.
class LineOffsets {
 public:
  LineOffsets(std::int32_t x00, std::int32_t y00, std::int32_t x10, std::int32_t y10, std::int32_t x01,
              std::int32_t y01, std::int32_t x11, std::int32_t y11, __m128i lines) {
    const __m128i xl = LineEnds(x00, x01, lines), yl = LineEnds(y00, y01, lines);
    const __m128i width = _mm_sub_epi16(LineEnds(x10, x11, lines), xl);
    const __m128i height = _mm_sub_epi16(LineEnds(y10, y11, lines), yl);
    startLow_ = _mm_unpacklo_epi16(xl, yl);
    startHigh_ = _mm_unpackhi_epi16(xl, yl);
    sizeLow_ = _mm_unpacklo_epi16(width, height);
    sizeHigh_ = _mm_unpackhi_epi16(width, height);
  }

  // The offsets of the next pixel (k = 0 first) on the first four lines (low)
  // and the last four (high), one 32-bit lane each.
  void Next(__m128i& low, __m128i& high) {
    const __m128i weights = _mm_set1_epi32(SourceStride << 16 | 1);
    low = _mm_madd_epi16(_mm_add_epi16(startLow_, _mm_srai_epi16(kSizeLow_, 4)), weights);
    high = _mm_madd_epi16(_mm_add_epi16(startHigh_, _mm_srai_epi16(kSizeHigh_, 4)), weights);
    kSizeLow_ = _mm_add_epi16(kSizeLow_, sizeLow_);
    kSizeHigh_ = _mm_add_epi16(kSizeHigh_, sizeHigh_);
  }

 private:
  __m128i startLow_, startHigh_, sizeLow_, sizeHigh_;
  __m128i kSizeLow_ = _mm_setzero_si128(), kSizeHigh_ = _mm_setzero_si128();
};

inline void BlockOffsets(std::int32_t x00, std::int32_t y00, std::int32_t x10, std::int32_t y10, std::int32_t x01,
                         std::int32_t y01, std::int32_t x11, std::int32_t y11, BlockSamples& samples) {
  for (std::int32_t half = 0; half < 2; ++half) {
    LineOffsets offsets(x00, y00, x10, y10, x01, y01, x11, y11, HalfLines(half));
    for (std::int32_t k = 0; k < BlockSide; ++k) {
      __m128i low, high;
      offsets.Next(low, high);
      std::uint32_t* out = samples.Offset[k] + 8 * half;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), high);
    }
  }
}

// Fills samples from the corners' positions and levels (0..255).
inline void ShadedBlockOffsets(std::int32_t x00, std::int32_t y00, std::int32_t x10, std::int32_t y10,
                               std::int32_t x01, std::int32_t y01, std::int32_t x11, std::int32_t y11,
                               std::int32_t s00, std::int32_t s10, std::int32_t s01, std::int32_t s11,
                               ShadedBlockSamples& samples) {
  const __m128i zero = _mm_setzero_si128();
  for (std::int32_t half = 0; half < 2; ++half) {
    const __m128i lines = HalfLines(half);
    LineOffsets offsets(x00, y00, x10, y10, x01, y01, x11, y11, lines);
    const __m128i sl = LineEnds(s00, s01, lines);
    const __m128i range = _mm_sub_epi16(LineEnds(s10, s11, lines), sl);
    __m128i kRange = zero;
    for (std::int32_t k = 0; k < BlockSide; ++k) {
      __m128i low, high;
      offsets.Next(low, high);
      const __m128i level = _mm_add_epi16(sl, _mm_srai_epi16(kRange, 4));
      kRange = _mm_add_epi16(kRange, range);
      // Offset and level of each line side by side, two 64-bit samples per
      // store: the level lands in bits 48..55, so sample >> 40 is level * 256.
      const __m128i shadeLow = _mm_unpacklo_epi16(zero, level), shadeHigh = _mm_unpackhi_epi16(zero, level);
      __m128i* out = reinterpret_cast<__m128i*>(samples.Sample[k] + 8 * half);
      _mm_storeu_si128(out, _mm_unpacklo_epi32(low, shadeLow));
      _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(low, shadeLow));
      _mm_storeu_si128(out + 2, _mm_unpacklo_epi32(high, shadeHigh));
      _mm_storeu_si128(out + 3, _mm_unpackhi_epi32(high, shadeHigh));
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
