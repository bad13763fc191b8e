#include "effects/sprites.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <vector>

#include <emmintrin.h>  // SSE2, which every x86-64 processor has

#include "frame/frame_buffer.h"

namespace effects {

Rgb565 AddTable[AddTableEntries];

// Index k holds three half-sums at the Rgb565 field positions; doubling each
// and saturating it gives the sum of the two pixels that produced it. The
// half-sums never overflow their fields because both addends lost bit 0.
void BuildAddTable() {
  for (std::int32_t k = 0; k < AddTableEntries; ++k) {
    const std::int32_t r = std::min(31, 2 * ((k >> 11) & 31));
    const std::int32_t g = std::min(63, 2 * ((k >> 5) & 63));
    const std::int32_t b = std::min(31, 2 * (k & 31));
    AddTable[k] = static_cast<Rgb565>((r << 11) | (g << 5) | b);
  }
}

namespace {

// Placement works in 64 bits so that no position, size or scale can overflow;
// for every placement that fits 32 bits the result is the same.
using Wide = std::int64_t;

// The rectangle left after clipping an unscaled sprite: source points at its
// first visible pixel, dest at the view pixel it lands on.
struct UnscaledSpan {
  const Rgb565* source;
  Rgb565* dest;
  std::int32_t width;
  std::int32_t height;
  std::int32_t sourceStride;
};

bool ClipUnscaled(Rgb565* target, std::int32_t x, std::int32_t y, const Sprite& sprite,
                  UnscaledSpan& span) {
  const Wide screenWidth = frame::ScreenWidth;
  const Wide viewHeight = frame::ViewHeight;
  Wide width = sprite.Width;
  Wide height = sprite.Height;
  Wide left = Wide{x} - sprite.Width / 2;
  Wide top = Wide{y} - sprite.Height / 2;
  if (left + width < 0 || left >= screenWidth || top + height < 0 || top >= viewHeight) return false;
  Wide skipRows = 0;
  Wide skipColumns = 0;
  if (top < 0) {
    skipRows = -top;
    height += top;
    top = 0;
  }
  if (top + height >= viewHeight) height = viewHeight - top;
  if (left < 0) {
    skipColumns = -left;
    width += left;
    left = 0;
  }
  if (left + width >= screenWidth) width = screenWidth - left;
  // A sprite ending just left of column 0 or just above line 0 stops here.
  if (width <= 0 || height <= 0) return false;
  span.source = sprite.Pixels + skipRows * sprite.Width + skipColumns;
  span.dest = target + top * screenWidth + left;
  span.width = static_cast<std::int32_t>(width);
  span.height = static_cast<std::int32_t>(height);
  span.sourceStride = sprite.Width;
  return true;
}

// The pixel rules. Each loop is written per pixel with the rule inlined, which
// the compiler turns into wide loads and stores; the pixels are the same as
// handling two per 32-bit word.
template <typename Rule>
void DrawUnscaledRows(const UnscaledSpan& span, Rule rule) {
  const Rgb565* source = span.source;
  Rgb565* dest = span.dest;
  const std::int32_t screenWidth = frame::ScreenWidth;
  for (std::int32_t row = 0; row < span.height; ++row) {
    for (std::int32_t i = 0; i < span.width; ++i) dest[i] = rule(source[i], dest[i]);
    source += span.sourceStride;
    dest += screenWidth;
  }
}

void DrawUnscaled(Rgb565* target, std::int32_t x, std::int32_t y, const Sprite& sprite,
                  SpriteMode mode) {
  UnscaledSpan span;
  if (!ClipUnscaled(target, x, y, sprite, span)) return;
  switch (mode) {
    case Opaque: {
      const Rgb565* source = span.source;
      Rgb565* dest = span.dest;
      for (std::int32_t row = 0; row < span.height; ++row) {
        std::memcpy(dest, source, static_cast<std::size_t>(span.width) * sizeof(Rgb565));
        source += span.sourceStride;
        dest += frame::ScreenWidth;
      }
      return;
    }
    case Keyed:
      DrawUnscaledRows(span, [](Rgb565 s, Rgb565 d) { return s != 0 ? s : d; });
      return;
    case Average:
      DrawUnscaledRows(span, [](Rgb565 s, Rgb565 d) { return Avg(s, d); });
      return;
    case KeyedAverage:
      DrawUnscaledRows(span, [](Rgb565 s, Rgb565 d) { return s != 0 ? Avg(s, d) : d; });
      return;
    case KeyedAdd:
      DrawUnscaledRows(span, [](Rgb565 s, Rgb565 d) { return s != 0 ? Add(s, d) : d; });
      return;
    default:
      return;
  }
}

// A scaled sprite after clipping: screen rectangle, 8.8 steps through the
// sprite and the 8.8 sprite position of the first visible pixel.
struct ScaledSpan {
  Rgb565* dest;
  std::int32_t width;
  std::int32_t height;
  Wide stepU;
  Wide stepV;
  Wide uStart;
  Wide vStart;
  Wide skipColumns;  // screen columns and rows of the sprite cut off at the
  Wide skipRows;     // left and top edges: uStart = skipColumns * stepU
};

// Clips the width x height screen rectangle with top-left pixel (left, top)
// to the view: span gets its visible part and the columns and rows cut off
// at the left and top edges.
bool ClipRectangle(Rgb565* target, Wide left, Wide top, Wide width, Wide height, ScaledSpan& span) {
  const Wide screenWidth = frame::ScreenWidth;
  const Wide viewHeight = frame::ViewHeight;
  Wide right = left + width;  // exclusive
  Wide bottom = top + height;  // exclusive
  if (width <= 0 || height <= 0 || right <= 0 || left >= screenWidth || bottom <= 0 || top >= viewHeight)
    return false;
  span.skipColumns = left < 0 ? -left : 0;
  span.skipRows = top < 0 ? -top : 0;
  left += span.skipColumns;
  top += span.skipRows;
  if (right > screenWidth) right = screenWidth;
  if (bottom > viewHeight) bottom = viewHeight;
  span.dest = target + top * screenWidth + left;
  span.width = static_cast<std::int32_t>(right - left);
  span.height = static_cast<std::int32_t>(bottom - top);
  return true;
}

// Where a sprite scaled by scaleX and scaleY percent lands: its size on
// screen, the distance from its centre to its first column and row, and the
// 8.8 steps through the sprite per screen pixel (left 0 for an empty size).
// The steps come from the unclipped size, so clipping never changes which
// sprite pixel a screen pixel shows; width * stepU <= Width * 256 keeps every
// column read below Width, and likewise for rows.
struct ScaledPlacement {
  Wide width, height;
  Wide left, top;
  Wide stepU = 0, stepV = 0;
};

ScaledPlacement PlaceScaled(const Sprite& sprite, std::int32_t scaleX, std::int32_t scaleY) {
  const Wide scaledWidth = Wide{sprite.Width} * scaleX;
  const Wide scaledHeight = Wide{sprite.Height} * scaleY;
  ScaledPlacement place{scaledWidth / 100, scaledHeight / 100, scaledWidth / 200, scaledHeight / 200};
  if (place.width > 0 && place.height > 0) {
    place.stepU = Wide{sprite.Width} * 256 / place.width;
    place.stepV = Wide{sprite.Height} * 256 / place.height;
  }
  return place;
}

bool ClipScaled(Rgb565* target, std::int32_t x, std::int32_t y, std::int32_t scaleX,
                std::int32_t scaleY, const Sprite& sprite, ScaledSpan& span) {
  // A sprite without pixels has nothing to step through.
  if (sprite.Width <= 0 || sprite.Height <= 0) return false;
  const ScaledPlacement place = PlaceScaled(sprite, scaleX, scaleY);
  if (!ClipRectangle(target, x - place.left, y - place.top, place.width, place.height, span)) return false;
  span.stepU = place.stepU;
  span.stepV = place.stepV;
  span.uStart = span.skipColumns * span.stepU;
  span.vStart = span.skipRows * span.stepV;
  return true;
}

template <typename Rule>
void DrawScaledRows(const ScaledSpan& span, const Sprite& sprite, Rule rule) {
  Rgb565* dest = span.dest;
  Wide v = span.vStart;
  for (std::int32_t row = 0; row < span.height; ++row) {
    const Rgb565* source = sprite.Pixels + (v >> 8) * sprite.Width;
    Wide u = span.uStart;
    for (std::int32_t i = 0; i < span.width; ++i) {
      dest[i] = rule(source[u >> 8], dest[i]);
      u += span.stepU;
    }
    v += span.stepV;
    dest += frame::ScreenWidth;
  }
}

// Only screen rows whose next step reaches a new sprite row are drawn and,
// when enlarged horizontally, only columns whose next step carries into a new
// sprite column: each sprite pixel leaves one dot at the far corner of the
// block it would otherwise cover.
void DrawScaledDots(const ScaledSpan& span, const Sprite& sprite, std::int32_t scaleX) {
  Rgb565* dest = span.dest;
  const Wide fractionStep = span.stepU & 255;
  Wide v = span.vStart;
  for (std::int32_t row = 0; row < span.height; ++row, dest += frame::ScreenWidth) {
    const Wide nextV = v + span.stepV;
    const Wide spriteRow = v >> 8;
    const bool advances = (nextV >> 8) > spriteRow;
    v = nextV;
    if (!advances) continue;
    const Rgb565* source = sprite.Pixels + spriteRow * sprite.Width;
    Wide u = span.uStart;
    if (scaleX <= 100) {
      for (std::int32_t i = 0; i < span.width; ++i, u += span.stepU) {
        const Rgb565 s = source[u >> 8];
        if (s != 0) dest[i] = s;
      }
    } else {
      for (std::int32_t i = 0; i < span.width; ++i, u += span.stepU) {
        const Rgb565 s = source[u >> 8];
        if (s != 0 && (u & 255) + fractionStep >= 256) dest[i] = s;
      }
    }
  }
}

void DrawScaled(Rgb565* target, std::int32_t x, std::int32_t y, std::int32_t scaleX,
                std::int32_t scaleY, const Sprite& sprite, SpriteMode mode) {
  ScaledSpan span;
  if (!ClipScaled(target, x, y, scaleX, scaleY, sprite, span)) return;
  switch (mode) {
    case ScaledOpaque:
      DrawScaledRows(span, sprite, [](Rgb565 s, Rgb565) { return s; });
      return;
    case ScaledKeyed:
      DrawScaledRows(span, sprite, [](Rgb565 s, Rgb565 d) { return s != 0 ? s : d; });
      return;
    case ScaledDots:
      DrawScaledDots(span, sprite, scaleX);
      return;
    default:
      return;
  }
}

// Add(s, d) for eight pixels, and d where s is 0. Each channel is summed
// without its lowest bit where it lies. Red, at the top of the lane, saturates
// in the unsigned add: an overflowing sum becomes all ones, which the mask
// keeps as 31. Green and blue are summed in one add, since the blue sum (at
// most 60) carries only into green's lowest bit, which is cleared; each is then
// clamped to its maximum, 63 << 5 and 31, both sums being even multiples of
// the channel's lowest bit.
inline __m128i AddEight(__m128i s, __m128i d) {
  const __m128i redEven = _mm_set1_epi16(static_cast<std::int16_t>(0xF000));
  const __m128i red = _mm_set1_epi16(static_cast<std::int16_t>(0xF800));
  const __m128i greenBlueEven = _mm_set1_epi16(0x07DE);
  const __m128i greenSum = _mm_set1_epi16(0x0FC0);  // where the green sum lies
  const __m128i blueSum = _mm_set1_epi16(0x003F);   // where the blue sum lies
  const __m128i redAdded =
      _mm_and_si128(_mm_adds_epu16(_mm_and_si128(s, redEven), _mm_and_si128(d, redEven)), red);
  const __m128i greenBlue = _mm_add_epi16(_mm_and_si128(s, greenBlueEven), _mm_and_si128(d, greenBlueEven));
  const __m128i greenAdded = _mm_min_epi16(_mm_and_si128(greenBlue, greenSum), _mm_set1_epi16(0x07E0));
  const __m128i blueAdded = _mm_min_epi16(_mm_and_si128(greenBlue, blueSum), _mm_set1_epi16(0x001F));
  const __m128i added = _mm_or_si128(redAdded, _mm_or_si128(greenAdded, blueAdded));
  const __m128i transparent = _mm_cmpeq_epi16(s, _mm_setzero_si128());
  return _mm_or_si128(_mm_and_si128(transparent, d), _mm_andnot_si128(transparent, added));
}

// The sprite pixels at u, u + step, ... u + 7 step (8.8) of one sprite row.
inline __m128i EightSamples(const Rgb565* row, Wide u, Wide step) {
  __m128i samples = _mm_cvtsi32_si128(row[u >> 8]);
  samples = _mm_insert_epi16(samples, row[(u + step) >> 8], 1);
  samples = _mm_insert_epi16(samples, row[(u + 2 * step) >> 8], 2);
  samples = _mm_insert_epi16(samples, row[(u + 3 * step) >> 8], 3);
  samples = _mm_insert_epi16(samples, row[(u + 4 * step) >> 8], 4);
  samples = _mm_insert_epi16(samples, row[(u + 5 * step) >> 8], 5);
  samples = _mm_insert_epi16(samples, row[(u + 6 * step) >> 8], 6);
  return _mm_insert_epi16(samples, row[(u + 7 * step) >> 8], 7);
}

// One screen row of a scaled sprite, stepped through its sprite row.
struct SteppedRow {
  const Rgb565* source;
  Wide uStart;
  Wide stepU;
  Rgb565 One(std::int32_t i) const { return source[(uStart + i * stepU) >> 8]; }
  __m128i Eight(std::int32_t i) const { return EightSamples(source, uStart + i * stepU, stepU); }
};

// One screen row of a sprite resampled in advance: its pixels lie side by side.
struct ResampledRow {
  const Rgb565* pixels;
  Rgb565 One(std::int32_t i) const { return pixels[i]; }
  __m128i Eight(std::int32_t i) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)); }
};

// The KeyedAdd rule over a scaled span, rowAt(row) giving the sprite pixels of
// each screen row. Spans at least 8 pixels wide go eight pixels at a time; a
// row whose width is no multiple of 8 ends with eight pixels that overlap the
// ones before: they are read and summed before anything of the row is written,
// so the overlapped pixels get the same value twice.
template <typename RowAt>
void AddRows(const ScaledSpan& span, RowAt rowAt) {
  Rgb565* dest = span.dest;
  const std::int32_t last = span.width - 8;
  for (std::int32_t row = 0; row < span.height; ++row, dest += frame::ScreenWidth) {
    const auto source = rowAt(row);
    if (last < 0) {
      for (std::int32_t i = 0; i < span.width; ++i) {
        const Rgb565 s = source.One(i);
        if (s != 0) dest[i] = Add(s, dest[i]);
      }
      continue;
    }
    __m128i* const lastDest = reinterpret_cast<__m128i*>(dest + last);
    const __m128i lastPixels = AddEight(source.Eight(last), _mm_loadu_si128(lastDest));
    for (std::int32_t i = 0; i < last; i += 8) {
      __m128i* const at = reinterpret_cast<__m128i*>(dest + i);
      _mm_storeu_si128(at, AddEight(source.Eight(i), _mm_loadu_si128(at)));
    }
    _mm_storeu_si128(lastDest, lastPixels);
  }
}

}  // namespace

void DrawSprite(Rgb565* target, std::int32_t x, std::int32_t y, std::int32_t scaleX,
                std::int32_t scaleY, Sprite sprite, SpriteMode mode) {
  if (mode >= Opaque && mode <= KeyedAdd) {
    DrawUnscaled(target, x, y, sprite, mode);
  } else if (mode >= ScaledOpaque && mode <= ScaledDots) {
    DrawScaled(target, x, y, scaleX, scaleY, sprite, mode);
  }
}

void DrawSpriteAdd(Rgb565* target, std::int32_t x, std::int32_t y, std::int32_t scaleX,
                   std::int32_t scaleY, Sprite sprite) {
  ScaledSpan span;
  if (!ClipScaled(target, x, y, scaleX, scaleY, sprite, span) || span.height <= 1) return;
  AddRows(span, [&](std::int32_t row) {
    const Wide v = span.vStart + row * span.stepV;
    return SteppedRow{sprite.Pixels + (v >> 8) * sprite.Width, span.uStart, span.stepU};
  });
}

void ScaleSprite(const Sprite& sprite, std::int32_t scaleX, std::int32_t scaleY, ScaledSprite& scaled) {
  scaled.Source = sprite;
  scaled.ScaleX = scaleX;
  scaled.ScaleY = scaleY;
  scaled.Width = 0;
  scaled.Height = 0;
  scaled.Left = 0;
  scaled.Top = 0;
  scaled.Pixels.clear();
  if (sprite.Width <= 0 || sprite.Height <= 0) return;
  const ScaledPlacement place = PlaceScaled(sprite, scaleX, scaleY);
  if (place.width <= 0 || place.height <= 0 || place.width > MaxScaledSide || place.height > MaxScaledSide)
    return;
  scaled.Width = static_cast<std::int32_t>(place.width);
  scaled.Height = static_cast<std::int32_t>(place.height);
  scaled.Left = static_cast<std::int32_t>(place.left);
  scaled.Top = static_cast<std::int32_t>(place.top);
  scaled.Pixels.resize(static_cast<std::size_t>(place.width * place.height));
  Rgb565* out = scaled.Pixels.data();
  for (Wide r = 0; r < place.height; ++r) {
    const Rgb565* source = sprite.Pixels + (r * place.stepV >> 8) * sprite.Width;
    for (Wide c = 0; c < place.width; ++c) *out++ = source[c * place.stepU >> 8];
  }
}

void DrawScaledSpriteAdd(Rgb565* target, std::int32_t x, std::int32_t y, const ScaledSprite& scaled) {
  if (scaled.Pixels.empty()) {
    DrawSpriteAdd(target, x, y, scaled.ScaleX, scaled.ScaleY, scaled.Source);
    return;
  }
  ScaledSpan span;
  if (!ClipRectangle(target, Wide{x} - scaled.Left, Wide{y} - scaled.Top, scaled.Width, scaled.Height, span) ||
      span.height <= 1)
    return;
  AddRows(span, [&](std::int32_t row) {
    return ResampledRow{scaled.Pixels.data() + (span.skipRows + row) * scaled.Width + span.skipColumns};
  });
}

void CutSprite(const Rgb565* source, std::int32_t sourceWidth, std::int32_t x, std::int32_t y,
               std::int32_t w, std::int32_t h, Sprite& sprite) {
  assert(w >= 1 && h >= 1 && x >= 0 && y >= 0 && x + w <= sourceWidth);
  // Cut sprites are part of the show's loaded data and live until the end.
  static std::vector<std::unique_ptr<Rgb565[]>> cutPixels;
  const std::size_t rowPixels = static_cast<std::size_t>(w);
  cutPixels.push_back(std::make_unique<Rgb565[]>(rowPixels * static_cast<std::size_t>(h)));
  Rgb565* pixels = cutPixels.back().get();
  for (std::int32_t n = 0; n < h; ++n) {
    const Rgb565* from = source + (static_cast<std::size_t>(y) + n) * sourceWidth + x;
    std::memcpy(pixels + n * rowPixels, from, rowPixels * sizeof(Rgb565));
  }
  sprite.Width = w;
  sprite.Height = h;
  sprite.Pixels = pixels;
}

}  // namespace effects
