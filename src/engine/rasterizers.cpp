#include "engine/rasterizers.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/cpu_features.h"
#include "engine/state.h"
#include "frame/frame_buffer.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

// Every triangle filler runs the same two stages: sort the corners by y, then
// walk the edges down the rows and fill each row between its two edges. The
// fillers differ only in the attributes they carry (none, intensity, texture
// u and v, or all three) and in how a span turns its accumulators into pixels.
//
// Arithmetic notes:
// - Values are 8.8 fixed point. An edge or span step is
//   ((end - start) * 256) / count, truncated toward zero; a row's x is the
//   edge accumulator / 256 (toward zero), its attributes accumulator >> 8
//   (toward minus infinity). Only these whole numbers reach a span, so every
//   span starts at a whole pixel, texel and intensity.
// - Edge and span set-up is done in 64 bits. Where the 32-bit arithmetic would
//   not overflow the results are the same; a corner millions of pixels away or
//   a texture coordinate near the 32-bit limits then stays defined instead of
//   wrapping a signed value. The interpolated value stays between its two
//   ends, so a row's whole x and attributes always fit 32 bits.
// - Inside a span the accumulators are unsigned 32-bit and wrap. Only their low
//   bits reach a texel address or an intensity (addresses are masked to the
//   texture, intensities to 0..255), and wrapping keeps the low bits exact, so
//   in-range spans give the same pixels as the plain signed arithmetic.

namespace engine {

namespace {

template <std::size_t N>
struct Corner {
  std::int32_t X;
  std::int32_t Y;
  std::array<std::int32_t, N> Values;
};

// Corners are swapped only when strictly out of order, so corners on one row
// keep their given order: with all three on one row, the span runs between
// the first two.
template <std::size_t N>
[[gnu::always_inline]] inline void SortCorners(Corner<N>& a, Corner<N>& b, Corner<N>& c) {
  if (a.Y > b.Y) std::swap(a, b);
  if (b.Y > c.Y) std::swap(b, c);
  if (a.Y > b.Y) std::swap(a, b);
}

// Division by a count of at most ReciprocalCounts without a divide
// instruction: with 2^(s-1) < d <= 2^s, Magic = ceil(2^(31+s) / d) and
// (n * Magic) >> (31 + s) equals n / d for every 0 <= n < 2^31. This is
// Granlund and Montgomery's exact division by invariant integers: it holds
// because Magic * d - 2^(31+s) < d <= 2^s. Magic stays below 2^32 + 1, so the
// product of a value below 2^31 fits 63 bits.
constexpr std::int64_t ReciprocalCounts = 1024;
struct Reciprocal {
  std::uint64_t Magic;
  std::uint32_t Shift;
};
constexpr std::array<Reciprocal, ReciprocalCounts + 1> Reciprocals = [] {
  std::array<Reciprocal, ReciprocalCounts + 1> table{};
  for (std::uint64_t d = 1; d <= ReciprocalCounts; ++d) {
    std::uint32_t s = 0;
    while ((std::uint64_t{1} << s) < d) ++s;
    const std::uint64_t power = std::uint64_t{1} << (31 + s);
    table[d] = {(power + d - 1) / d, 31 + s};
  }
  return table;
}();

// (delta * 256) / count, truncated toward zero, for count > 0. Almost every
// edge and span has a small count and a delta that fits 32 bits once scaled:
// it takes the reciprocal (the magnitude's quotient, signed afterwards, which
// is truncation toward zero). The rest divide in 64 bits.
inline std::int64_t FixedStep(std::int64_t delta, std::int64_t count) {
  constexpr std::int64_t Limit = std::int64_t{1} << 23;
  if (delta > -Limit && delta < Limit && count <= ReciprocalCounts) {
    const Reciprocal& r = Reciprocals[static_cast<std::size_t>(count)];
    const std::int64_t sign = delta >> 63;  // 0 or -1
    const std::uint64_t magnitude = static_cast<std::uint64_t>((delta ^ sign) - sign) * 256;
    const std::int64_t quotient = static_cast<std::int64_t>((magnitude * r.Magic) >> r.Shift);
    return (quotient ^ sign) - sign;
  }
  return delta * 256 / count;
}

// One edge being walked down the rows: 8.8 accumulators for x and the N
// attributes, and their steps per row. Row r holds
// start * 256 + step * (r - p1.Y), formed exactly in 64 bits, so adding the
// step row by row gives the same values as computing any row directly.
template <std::size_t N>
struct EdgeWalker {
  std::int64_t X;
  std::int64_t XStep;
  std::array<std::int64_t, N> Values;
  std::array<std::int64_t, N> Steps;

  // The edge p1 -> p2 (p1.Y <= p2.Y), its accumulators advanced to row
  // `row`. An edge that starts above the view is thus advanced to row 0 as if
  // walked there, so a clipped triangle keeps the shape of the unclipped one.
  // A horizontal edge has no steps: its one row holds its first corner.
  EdgeWalker(const Corner<N>& p1, const Corner<N>& p2, std::int32_t row) {
    const std::int64_t count = std::int64_t{p2.Y} - p1.Y;
    const std::int64_t rowsDown = std::int64_t{row} - p1.Y;
    XStep = count == 0 ? 0 : FixedStep(std::int64_t{p2.X} - p1.X, count);
    X = std::int64_t{p1.X} * 256 + XStep * rowsDown;
#pragma GCC unroll 3
    for (std::size_t k = 0; k < N; ++k) {
      Steps[k] = count == 0 ? 0 : FixedStep(std::int64_t{p2.Values[k]} - p1.Values[k], count);
      Values[k] = std::int64_t{p1.Values[k]} * 256 + Steps[k] * rowsDown;
    }
  }

  void Step() {
    X += XStep;
#pragma GCC unroll 3
    for (std::size_t k = 0; k < N; ++k) Values[k] += Steps[k];
  }

  // The row's whole x (toward zero) and attributes (toward minus infinity).
  std::int32_t WholeX() const { return static_cast<std::int32_t>(X / 256); }
  std::int32_t WholeValue(std::size_t k) const { return static_cast<std::int32_t>(Values[k] >> 8); }
};

// Sorts the corners, walks the long edge A-C on one side and A-B, then B-C on
// the other down the rows of the view that the triangle covers, and hands
// every visible span to drawSpan as (first pixel, pixel count, accumulators,
// steps); the accumulators are those of the span's first visible pixel. Row
// yB belongs to B-C. Spans start at a whole pixel, texel and intensity: only
// the whole parts of the edges' accumulators are used. The right end pixel of
// a span is never drawn. Without attributes there is no step to divide by, so
// the test for an empty span waits until after clipping.
template <std::size_t N, typename DrawSpan>
void FillTriangle(Rgb565* target, Corner<N> a, Corner<N> b, Corner<N> c, DrawSpan drawSpan) {
  SortCorners(a, b, c);
  const std::int32_t width = frame::ScreenWidth;
  const std::int32_t first = a.Y > 0 ? a.Y : 0;
  const std::int32_t last = c.Y < frame::ViewHeight ? c.Y : frame::ViewHeight - 1;
  if (first > last) return;

  // Inlined into both row loops: a call per row would cost more than many
  // of the short spans themselves.
  const auto span = [&](std::int32_t y, const EdgeWalker<N>& one,
                        const EdgeWalker<N>& other) __attribute__((always_inline)) {
    std::int32_t xl = one.WholeX();
    std::int32_t xr = other.WholeX();
    if constexpr (N > 0) {
      if (xl == xr) return;
    }
    std::array<std::int32_t, N> vl;
    std::array<std::int32_t, N> vr;
#pragma GCC unroll 3
    for (std::size_t k = 0; k < N; ++k) {
      vl[k] = one.WholeValue(k);
      vr[k] = other.WholeValue(k);
    }
    if (xl > xr) {
      std::swap(xl, xr);
      std::swap(vl, vr);
    }
    std::array<std::int64_t, N> value;
    std::array<std::int64_t, N> step;
    if constexpr (N > 0) {
      const std::int64_t length = std::int64_t{xr} - xl;
#pragma GCC unroll 3
      for (std::size_t k = 0; k < N; ++k) {
        value[k] = std::int64_t{vl[k]} * 256;
        step[k] = FixedStep(std::int64_t{vr[k]} - vl[k], length);
      }
    }
    if (xl < 0) {
      if (xr < 0) return;
      // The span is sampled as if drawn from its true start.
#pragma GCC unroll 3
      for (std::size_t k = 0; k < N; ++k) value[k] -= step[k] * xl;
      xl = 0;
    }
    if (xr >= width) {
      if (xl >= width) return;
      xr = width;
    }
    if (xl == xr) return;
    std::array<std::uint32_t, N> accumulator;
    std::array<std::uint32_t, N> increment;
#pragma GCC unroll 3
    for (std::size_t k = 0; k < N; ++k) {
      accumulator[k] = static_cast<std::uint32_t>(value[k]);
      increment[k] = static_cast<std::uint32_t>(step[k]);
    }
    drawSpan(target + static_cast<std::ptrdiff_t>(y) * width + xl, xr - xl, accumulator,
             increment);
  };

  EdgeWalker<N> longEdge(a, c, first);
  std::int32_t y = first;
  if (y < b.Y) {
    const std::int32_t upperLast = b.Y - 1 < last ? b.Y - 1 : last;
    EdgeWalker<N> upper(a, b, y);
    for (; y <= upperLast; ++y, upper.Step(), longEdge.Step()) span(y, upper, longEdge);
  }
  if (y > last) return;
  EdgeWalker<N> lower(b, c, y);
  for (; y <= last; ++y, lower.Step(), longEdge.Step()) span(y, lower, longEdge);
}

// Texel addresses from 8.8 accumulators: v * 256 + u or v * 512 + u, masked
// to the texture's texel count (a power of two) so that coordinates outside
// the picture wrap inside it instead of reading past it.
inline std::uint32_t TexelAddress(std::uint32_t u, std::uint32_t v, std::uint32_t mask) {
  return ((v & 0xFFFFFF00u) + (u >> 8)) & mask;
}
inline std::uint32_t WideTexelAddress(std::uint32_t u, std::uint32_t v, std::uint32_t mask) {
  return (((v & 0xFFFFFF00u) << 1) + (u >> 8)) & mask;
}

std::uint32_t TexelMask(const Texture& texture) {
  return static_cast<std::uint32_t>(texture.TexelCount) - 1;
}

// Intensity accumulator to the start of its shade-table row: (i >> 8) * 256,
// with i kept to 0..255.
inline std::uint32_t ShadeRow(std::uint32_t i) { return i & 0xFF00u; }
inline std::uint32_t Intensity(std::uint32_t i) { return (i >> 8) & 0xFFu; }

// Fills count pixels (at least one store's width) with one colour in stores
// of Bytes bytes. The first and the last store are unaligned and cover the
// span's ends; the ones between are aligned, so that none of them crosses a
// cache line, and may overlap the first.
template <std::size_t Bytes>
inline void FillPixelsBy(Rgb565* pixel, std::int32_t count, Rgb565 colour) {
  constexpr std::int32_t PerStore = Bytes / sizeof(Rgb565);
  Rgb565 block[PerStore];
  for (Rgb565& p : block) p = colour;
  Rgb565* const end = pixel + count;
  std::memcpy(pixel, block, Bytes);
  pixel = reinterpret_cast<Rgb565*>((reinterpret_cast<std::uintptr_t>(pixel) + Bytes) &
                                    ~std::uintptr_t{Bytes - 1});
  for (; pixel + PerStore <= end; pixel += PerStore) std::memcpy(pixel, block, Bytes);
  std::memcpy(end - PerStore, block, Bytes);
}

// Where the processor has AVX (checked once at start-up), long spans are
// filled 32 bytes per store: the fill is bound by stores, and this halves them.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) void FillPixelsAvx(Rgb565* pixel, std::int32_t count,
                                                  Rgb565 colour) {
  FillPixelsBy<32>(pixel, count, colour);
}
#endif

void FillPixels(Rgb565* pixel, std::int32_t count, Rgb565 colour) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (count >= 16 && HasAvx) return FillPixelsAvx(pixel, count, colour);
#endif
  if (count >= 8) return FillPixelsBy<16>(pixel, count, colour);
  if (count >= 4) return FillPixelsBy<8>(pixel, count, colour);
  while (count-- > 0) *pixel++ = colour;
}

// Halves every channel of the old pixel, then adds the colour as a plain
// 16-bit sum (a carry out of red is lost). Eight pixels at a time in 16-bit
// lanes, whose additions wrap the same way.
void BlendPixels(Rgb565* pixel, std::int32_t count, Rgb565 colour) {
  using Lanes = std::uint16_t __attribute__((vector_size(16)));
  const Lanes add = {colour, colour, colour, colour, colour, colour, colour, colour};
  for (; count >= 8; count -= 8, pixel += 8) {
    Lanes old;
    std::memcpy(&old, pixel, sizeof old);
    const Lanes blended = ((old >> 1) & 0x7BEF) + add;
    std::memcpy(pixel, &blended, sizeof blended);
  }
  for (std::int32_t n = 0; n < count; ++n)
    pixel[n] = static_cast<Rgb565>(((pixel[n] >> 1) & 0x7BEF) + colour);
}

// Fills count pixels (at least one) of an opaque span: pixel n gets
// pixelAt(accumulators + n * steps). The accumulators wrap, so adding n steps
// at once gives the same low bits as adding one step n times. An opaque pixel
// depends only on its own accumulators, so drawing it twice leaves what
// drawing it once does: the span is covered by groups of pixels that may
// overlap, two pairs for two or three pixels, blocks of four from both ends
// for more, which saves the branches of a remainder loop on the short spans
// that most triangles are made of.
template <std::size_t N, typename PixelAt>
inline void OpaqueSpan(Rgb565* pixel, std::int32_t count, const std::array<std::uint32_t, N>& start,
                       const std::array<std::uint32_t, N>& step, PixelAt pixelAt) {
  // Draws `width` pixels from pixel n on.
  const auto group = [&](std::int32_t n, auto width) {
    std::array<std::uint32_t, N> a;
#pragma GCC unroll 3
    for (std::size_t k = 0; k < N; ++k) a[k] = start[k] + static_cast<std::uint32_t>(n) * step[k];
#pragma GCC unroll 4
    for (std::int32_t m = 0; m < decltype(width)::value; ++m) {
      pixel[n + m] = pixelAt(a);
#pragma GCC unroll 3
      for (std::size_t k = 0; k < N; ++k) a[k] += step[k];
    }
  };
  using One = std::integral_constant<std::int32_t, 1>;
  using Two = std::integral_constant<std::int32_t, 2>;
  using Four = std::integral_constant<std::int32_t, 4>;
  if (count < 4) {
    if (count == 1) return group(0, One{});
    group(0, Two{});
    return group(count - 2, Two{});
  }
  group(0, Four{});
  for (std::int32_t n = 4; n < count - 4; n += 4) group(n, Four{});
  group(count - 4, Four{});
}

#if defined(__x86_64__) && defined(__GNUC__)
// A textured span of eight pixels or more, eight texels per gather: lane n
// reads the texel at (u + n * du, v + n * dv) as OpaqueSpan would. A gather
// reads 32 bits, so each lane reads the aligned pair of texels that holds its
// own (a texture has an even number of texels, so the pair never passes its
// end) and keeps the half it needs. The last group is the span's last eight
// pixels, which may overlap the group before: drawing an opaque pixel twice
// leaves what drawing it once does.
//
// Pixels n..n+7 of such a span:
template <bool Wide>
__attribute__((target("avx2"), always_inline)) inline void TextureGroupAvx2(
    Rgb565* pixel, std::int32_t n, std::uint32_t u, std::uint32_t v, std::uint32_t du,
    std::uint32_t dv, const Rgb565* texels, std::uint32_t mask) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const std::uint32_t first = static_cast<std::uint32_t>(n);
  const __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u + first * du)),
                                      _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(du))));
  const __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v + first * dv)),
                                      _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(dv))));
  __m256i row = _mm256_and_si256(vv, _mm256_set1_epi32(static_cast<int>(0xFFFFFF00u)));
  if constexpr (Wide) row = _mm256_slli_epi32(row, 1);
  const __m256i address = _mm256_and_si256(_mm256_add_epi32(row, _mm256_srli_epi32(uu, 8)),
                                           _mm256_set1_epi32(static_cast<int>(mask)));
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i pair = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels),
                                              _mm256_andnot_si256(one, address), 2);
  const __m256i texel =
      _mm256_and_si256(_mm256_srlv_epi32(pair, _mm256_slli_epi32(_mm256_and_si256(address, one), 4)),
                       _mm256_set1_epi32(0xFFFF));
  // Eight 16-bit texels in the low half: pack within each half, then take
  // the first quarter of each half.
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(texel, texel), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + n), _mm256_castsi256_si128(packed));
}

template <bool Wide>
__attribute__((target("avx2"))) void TextureSpanAvx2(Rgb565* pixel, std::int32_t count,
                                                     std::uint32_t u, std::uint32_t v,
                                                     std::uint32_t du, std::uint32_t dv,
                                                     const Rgb565* texels, std::uint32_t mask) {
  for (std::int32_t n = 0; n < count - 8; n += 8)
    TextureGroupAvx2<Wide>(pixel, n, u, v, du, dv, texels, mask);
  TextureGroupAvx2<Wide>(pixel, count - 8, u, v, du, dv, texels, mask);
}
#endif

// Texture spans: eight pixels at a time where the processor has AVX2 (and the
// texture an even texel count), else in OpaqueSpan's groups.
template <bool Wide>
void TextureSpan(Rgb565* pixel, std::int32_t count, const std::array<std::uint32_t, 2>& acc,
                 const std::array<std::uint32_t, 2>& step, const Rgb565* texels,
                 std::uint32_t mask) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (count >= 8 && HasAvx2 && (mask & 1) != 0)
    return TextureSpanAvx2<Wide>(pixel, count, acc[0], acc[1], step[0], step[1], texels, mask);
#endif
  OpaqueSpan(pixel, count, acc, step, [texels, mask](const auto& a) {
    return texels[Wide ? WideTexelAddress(a[0], a[1], mask) : TexelAddress(a[0], a[1], mask)];
  });
}

}  // namespace

void FillFlat(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
              std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
              std::int32_t level) {
  const Rgb565 colour = texture.Ramp[level & 0xFF];
  FillTriangle<0>(target, {xA, yA, {}}, {xB, yB, {}}, {xC, yC, {}},
                  [colour](Rgb565* pixel, std::int32_t count, auto, auto) {
                    FillPixels(pixel, count, colour);
                  });
}

void FillBlend(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
               std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
               std::int32_t level) {
  const Rgb565 colour = texture.Ramp[level & 0xFF];
  FillTriangle<0>(target, {xA, yA, {}}, {xB, yB, {}}, {xC, yC, {}},
                  [colour](Rgb565* pixel, std::int32_t count, auto, auto) {
                    BlendPixels(pixel, count, colour);
                  });
}

void FillGouraud(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
                 std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
                 std::int32_t iA, std::int32_t iB, std::int32_t iC) {
  const Rgb565* ramp = texture.Ramp;
  FillTriangle<1>(target, {xA, yA, {iA}}, {xB, yB, {iB}}, {xC, yC, {iC}}, [ramp](Rgb565* pixel, std::int32_t count, auto acc, auto step) {
                    OpaqueSpan(pixel, count, acc, step,
                               [ramp](const auto& a) { return ramp[Intensity(a[0])]; });
                  });
}

void FillTexture(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
                 std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
                 std::int32_t uA, std::int32_t vA, std::int32_t uB, std::int32_t vB,
                 std::int32_t uC, std::int32_t vC) {
  const Rgb565* texels = texture.Pixels;
  const std::uint32_t mask = TexelMask(texture);
  FillTriangle<2>(target, {xA, yA, {uA, vA}}, {xB, yB, {uB, vB}}, {xC, yC, {uC, vC}},
                  [texels, mask](Rgb565* pixel, std::int32_t count, auto acc, auto step) {
                    TextureSpan<false>(pixel, count, acc, step, texels, mask);
                  });
}

void FillTextureKeyed(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
                      std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
                      std::int32_t uA, std::int32_t vA, std::int32_t uB, std::int32_t vB,
                      std::int32_t uC, std::int32_t vC) {
  const Rgb565* texels = texture.Pixels;
  const std::uint32_t mask = TexelMask(texture);
  FillTriangle<2>(target, {xA, yA, {uA, vA}}, {xB, yB, {uB, vB}}, {xC, yC, {uC, vC}},
                  [texels, mask](Rgb565* pixel, std::int32_t count, auto acc, auto step) {
                    std::uint32_t u = acc[0];
                    std::uint32_t v = acc[1];
                    for (std::int32_t n = 0; n < count; ++n, u += step[0], v += step[1]) {
                      // Texel 0 is transparent.
                      const Rgb565 texel = texels[TexelAddress(u, v, mask)];
                      if (texel != 0) pixel[n] = texel;
                    }
                  });
}

void FillTextureWide(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
                     std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
                     std::int32_t uA, std::int32_t vA, std::int32_t uB, std::int32_t vB,
                     std::int32_t uC, std::int32_t vC) {
  const Rgb565* texels = texture.Pixels;
  const std::uint32_t mask = TexelMask(texture);
  FillTriangle<2>(target, {xA, yA, {uA, vA}}, {xB, yB, {uB, vB}}, {xC, yC, {uC, vC}},
                  [texels, mask](Rgb565* pixel, std::int32_t count, auto acc, auto step) {
                    TextureSpan<true>(pixel, count, acc, step, texels, mask);
                  });
}

void FillTextureFlat(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
                     std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
                     std::int32_t uA, std::int32_t vA, std::int32_t uB, std::int32_t vB,
                     std::int32_t uC, std::int32_t vC, std::int32_t level) {
  const std::uint8_t* indexed = texture.Indexed;
  const Rgb565* shades = texture.ShadeTable + (level & 0xFF) * 256;
  const std::uint32_t mask = TexelMask(texture);
  FillTriangle<2>(target, {xA, yA, {uA, vA}}, {xB, yB, {uB, vB}}, {xC, yC, {uC, vC}},
                  [indexed, shades, mask](Rgb565* pixel, std::int32_t count, auto acc, auto step) {
                    OpaqueSpan(pixel, count, acc, step, [indexed, shades, mask](const auto& a) {
                      return shades[indexed[TexelAddress(a[0], a[1], mask)]];
                    });
                  });
}

void FillTextureGouraud(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
                        std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
                        std::int32_t uA, std::int32_t vA, std::int32_t uB, std::int32_t vB,
                        std::int32_t uC, std::int32_t vC, std::int32_t iA, std::int32_t iB,
                        std::int32_t iC) {
  const std::uint8_t* indexed = texture.Indexed;
  const Rgb565* shades = texture.ShadeTable;
  const std::uint32_t mask = TexelMask(texture);
  FillTriangle<3>(
      target, {xA, yA, {iA, uA, vA}}, {xB, yB, {iB, uB, vB}}, {xC, yC, {iC, uC, vC}},
      [indexed, shades, mask](Rgb565* pixel, std::int32_t count, auto acc, auto step) {
        OpaqueSpan(pixel, count, acc, step, [indexed, shades, mask](const auto& a) {
          return shades[ShadeRow(a[0]) + indexed[TexelAddress(a[1], a[2], mask)]];
        });
      });
}

void FillTextureGouraudWide(Rgb565* target, const Texture& texture, std::int32_t xA,
                            std::int32_t yA, std::int32_t xB, std::int32_t yB, std::int32_t xC,
                            std::int32_t yC, std::int32_t uA, std::int32_t vA, std::int32_t uB,
                            std::int32_t vB, std::int32_t uC, std::int32_t vC, std::int32_t iA,
                            std::int32_t iB, std::int32_t iC) {
  const std::uint8_t* indexed = texture.Indexed;
  const Rgb565* shades = texture.ShadeTable;
  const std::uint32_t mask = TexelMask(texture);
  FillTriangle<3>(
      target, {xA, yA, {iA, uA, vA}}, {xB, yB, {iB, uB, vB}}, {xC, yC, {iC, uC, vC}},
      [indexed, shades, mask](Rgb565* pixel, std::int32_t count, auto acc, auto step) {
        OpaqueSpan(pixel, count, acc, step, [indexed, shades, mask](const auto& a) {
          return shades[ShadeRow(a[0]) + indexed[WideTexelAddress(a[1], a[2], mask)]];
        });
      });
}

}  // namespace engine
