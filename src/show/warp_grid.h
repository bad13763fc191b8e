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

// The source offsets (row * 640 + column) and shade-table row starts
// (level * 256) of the 16 samples of one block line.
struct LineSamples {
  std::uint32_t Offset[BlockSide];
  std::uint32_t Shade[BlockSide];
};

// a + floor(n * (b - a) / 16): the value n of 16 steps from a towards b.
// b - a lies within +-639 and n within 0..15, so the product fits easily; the
// arithmetic shift floors negative products too.
constexpr std::int32_t Sixteenth(std::int32_t a, std::int32_t b, std::int32_t n) { return a + ((n * (b - a)) >> 4); }

// Sample k of the line from (xl, yl) to (xr, yr) sits at source column
// xl + floor(k * (xr - xl) / 16) and row yl + floor(k * (yr - yl) / 16), and
// its level is sl + floor(k * (sr - sl) / 16). Every k * difference lies
// within +-15 * 639, so eight of them are formed at once in 16-bit lanes and
// floored by an arithmetic shift. Column and row steps are then interleaved
// in pairs and multiplied-and-added by (1, 640): one 32-bit offset each.
// Levels stay within 0..255, so level * 256 fits an unsigned 16-bit lane and
// is widened with zeros.
inline void SampleLine(std::int32_t xl, std::int32_t yl, std::int32_t xr, std::int32_t yr, std::int32_t sl,
                       std::int32_t sr, LineSamples& line) {
  const __m128i dx = _mm_set1_epi16(static_cast<std::int16_t>(xr - xl));
  const __m128i dy = _mm_set1_epi16(static_cast<std::int16_t>(yr - yl));
  const __m128i ds = _mm_set1_epi16(static_cast<std::int16_t>(sr - sl));
  const __m128i start = _mm_set1_epi32(yl * SourceStride + xl);
  const __m128i level = _mm_set1_epi16(static_cast<std::int16_t>(sl));
  const __m128i rowWeights = _mm_set1_epi32(SourceStride << 16 | 1);
  const __m128i zero = _mm_setzero_si128();
  for (std::int32_t half = 0; half < 2; ++half) {
    const __m128i k = _mm_add_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(static_cast<std::int16_t>(8 * half)));
    const __m128i columns = _mm_srai_epi16(_mm_mullo_epi16(k, dx), 4);
    const __m128i rows = _mm_srai_epi16(_mm_mullo_epi16(k, dy), 4);
    const __m128i low = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(columns, rows), rowWeights), start);
    const __m128i high = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(columns, rows), rowWeights), start);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line.Offset + 8 * half), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line.Offset + 8 * half + 4), high);
    const __m128i shades = _mm_slli_epi16(_mm_add_epi16(_mm_srai_epi16(_mm_mullo_epi16(k, ds), 4), level), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line.Shade + 8 * half), _mm_unpacklo_epi16(shades, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line.Shade + 8 * half + 4), _mm_unpackhi_epi16(shades, zero));
  }
}

// Walks one 16 x 16 block whose source coordinates (and brightness levels)
// are interpolated from its four corners: top-left 00, top-right 10,
// bottom-left 01, bottom-right 11. sample(offset, shade) gives the pixel for
// the source offset (row * 640 + column) and the level times 256; pixels are stored two
// per 32-bit word, the lower-addressed one first. No clipping.
//
// The 8.8 stepping this mapping is defined by (side accumulators growing by
// (bottom - top) * 16 per row, a row's offset advancing by the whole parts of
// its steps plus the carries of byte-sized fraction accumulators) lands on
// exactly floor(n * difference / 16) after n steps. That value is computed
// here directly, which takes the serial carry chain out of the pixel loop.
template <typename Sample>
inline void StepBlock(Rgb565* target, std::int32_t rowPitch, std::int32_t x00, std::int32_t y00,
                      std::int32_t x10, std::int32_t y10, std::int32_t x01, std::int32_t y01, std::int32_t x11,
                      std::int32_t y11, std::int32_t s00, std::int32_t s10, std::int32_t s01, std::int32_t s11,
                      Sample sample) {
  LineSamples line;
  for (std::int32_t r = 0; r < BlockSide; ++r, target += rowPitch) {
    SampleLine(Sixteenth(x00, x01, r), Sixteenth(y00, y01, r), Sixteenth(x10, x11, r), Sixteenth(y10, y11, r),
               Sixteenth(s00, s01, r), Sixteenth(s10, s11, r), line);
    for (std::int32_t k = 0; k < BlockSide; k += 2) {
      const std::uint32_t pair = std::uint32_t(sample(line.Offset[k], line.Shade[k])) |
                                 (std::uint32_t(sample(line.Offset[k + 1], line.Shade[k + 1])) << 16);
      std::memcpy(target + k, &pair, sizeof pair);
    }
  }
}

}  // namespace show
