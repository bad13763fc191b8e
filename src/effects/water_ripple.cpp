#include "effects/water_ripple.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/cpu_features.h"
#include "frame/frame_buffer.h"

namespace effects {

std::int32_t* RippleLast = nullptr;
std::int32_t* RippleNext = nullptr;
const std::uint8_t* WaterImage = nullptr;
const Rgb565* WaterShades = nullptr;

namespace {

// Four neighbouring points at once; the heights are the same as one at a time.
using Lanes = std::int32_t __attribute__((vector_size(16)));
constexpr std::int32_t LaneCount = 4;

Lanes Load(const std::int32_t* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Store(std::int32_t* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// The rows of the fields, picture and view that a row of the area touches.
struct RippleRow {
  const std::int32_t* above;
  const std::int32_t* row;
  const std::int32_t* below;
  std::int32_t* next;
  const std::uint8_t* image;
  Rgb565* view;
};

// One point's new height; when Lit, also its pixel.
template <bool Lit>
void StepPoint(const RippleRow& r, std::int32_t x) {
  const std::int32_t topLeft = r.above[x] + r.row[x - 1];
  const std::int32_t bottomRight = r.below[x] + r.row[x + 1];
  const std::int32_t h = ((topLeft + bottomRight) >> 1) - r.next[x];
  r.next[x] = h - (h >> 3);
  if constexpr (Lit) {
    const std::int32_t level = std::clamp(topLeft - bottomRight + FlatLevel, 0, 255);
    r.view[x] = WaterShades[(level << 8) + r.image[x]];
  }
}

// Each point becomes half the sum of its four neighbours in the newest surface
// minus its own height one step earlier, which makes waves travel outwards;
// losing an eighth per step lets them die away. Only RippleLast is read and
// only RippleNext written, so the order of the points does not matter. The
// light comes from the slope: the top-left pair of neighbours against the
// bottom-right pair picks the shade row, centred on FlatLevel. Without Lit
// the heights are the same and the view is left alone.
template <bool Lit>
void Step() {
  const std::int32_t screenWidth = frame::ScreenWidth;
  const Lanes flat = {FlatLevel, FlatLevel, FlatLevel, FlatLevel};
  const Lanes zero = {0, 0, 0, 0};
  const Lanes brightest = {255, 255, 255, 255};
  for (std::int32_t y = RippleTop; y <= RippleBottom; ++y) {
    const RippleRow r{RippleLast + (y - 1) * RippleWidth, RippleLast + y * RippleWidth,
                      RippleLast + (y + 1) * RippleWidth, RippleNext + y * RippleWidth,
                      WaterImage + y * RippleWidth,        Lit ? frame::ViewBase + y * screenWidth : nullptr};
    std::int32_t x = RippleLeft;
    for (; x + LaneCount - 1 <= RippleRight; x += LaneCount) {
      const Lanes topLeft = Load(r.above + x) + Load(r.row + x - 1);
      const Lanes bottomRight = Load(r.below + x) + Load(r.row + x + 1);
      const Lanes h = ((topLeft + bottomRight) >> 1) - Load(r.next + x);
      Store(r.next + x, h - (h >> 3));
      if constexpr (Lit) {
        Lanes level = topLeft - bottomRight + flat;
        level = level < zero ? zero : level;
        level = level > brightest ? brightest : level;
        const Lanes image = {r.image[x], r.image[x + 1], r.image[x + 2], r.image[x + 3]};
        std::int32_t shade[LaneCount];
        Store(shade, (level << 8) + image);
#pragma GCC unroll 4
        for (std::int32_t i = 0; i < LaneCount; ++i) r.view[x + i] = WaterShades[shade[i]];
      }
    }
    for (; x <= RippleRight; ++x) StepPoint<Lit>(r, x);
  }
  std::swap(RippleLast, RippleNext);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The heights alone, eight points at a time where the processor has AVX2: the
// run-up steps the surface 3600 times without drawing it. Same arithmetic
// lane by lane; the last points of a row go one by one.
using WideLanes = std::int32_t __attribute__((vector_size(32)));
constexpr std::int32_t WideCount = 8;

__attribute__((target("avx2"))) void AdvanceWide() {
  for (std::int32_t y = RippleTop; y <= RippleBottom; ++y) {
    const RippleRow r{RippleLast + (y - 1) * RippleWidth, RippleLast + y * RippleWidth,
                      RippleLast + (y + 1) * RippleWidth, RippleNext + y * RippleWidth, nullptr, nullptr};
    std::int32_t x = RippleLeft;
    for (; x + WideCount - 1 <= RippleRight; x += WideCount) {
      WideLanes above, left, below, right, next;
      std::memcpy(&above, r.above + x, sizeof above);
      std::memcpy(&left, r.row + x - 1, sizeof left);
      std::memcpy(&below, r.below + x, sizeof below);
      std::memcpy(&right, r.row + x + 1, sizeof right);
      std::memcpy(&next, r.next + x, sizeof next);
      const WideLanes h = ((above + left + below + right) >> 1) - next;
      const WideLanes out = h - (h >> 3);
      std::memcpy(r.next + x, &out, sizeof out);
    }
    for (; x <= RippleRight; ++x) StepPoint<false>(r, x);
  }
  std::swap(RippleLast, RippleNext);
}
#endif

}  // namespace

void WaterRippleStep() { Step<true>(); }

void WaterRippleAdvance() {
#if defined(__x86_64__) && defined(__GNUC__)
  if (engine::HasAvx2) {
    AdvanceWide();
    return;
  }
#endif
  Step<false>();
}

}  // namespace effects
