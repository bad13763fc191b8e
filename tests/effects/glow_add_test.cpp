// DrawSpriteAdd pixel by pixel: a glow with transparent pixels over a busy
// background, at the sizes the tree and the sprite clouds use, against the
// placement, 8.8 sampling and saturating channel sum worked out plainly here.
// The same glow resampled in advance (ScaleSprite, DrawScaledSpriteAdd) must
// add exactly the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "effects/sprites.h"
#include "frame/frame_buffer.h"

namespace {

constexpr std::int32_t Width = 640;
constexpr std::int32_t Height = 360;

// Channel-wise sum without each channel's lowest bit, saturated at 31/63/31.
Rgb565 ChannelSum(Rgb565 s, Rgb565 d) {
  const std::int32_t r = std::min(31, ((s >> 11) & 30) + ((d >> 11) & 30));
  const std::int32_t g = std::min(63, ((s >> 5) & 62) + ((d >> 5) & 62));
  const std::int32_t b = std::min(31, (s & 30) + (d & 30));
  return static_cast<Rgb565>(r << 11 | g << 5 | b);
}

TEST(GlowAdd, EveryPixelIsTheSaturatingSumOfItsSample) {
  effects::BuildAddTable();
  const std::int32_t savedWidth = frame::ScreenWidth, savedHeight = frame::ViewHeight;
  frame::ScreenWidth = Width;
  frame::ViewHeight = Height;

  // A disc of bright and dim pixels with a transparent (0) surround, a few
  // transparent holes inside, and channels near saturation.
  constexpr std::int32_t Side = 40;
  std::vector<Rgb565> glow(Side * Side, 0);
  for (std::int32_t y = 0; y < Side; ++y)
    for (std::int32_t x = 0; x < Side; ++x) {
      const std::int32_t dx = 2 * x - Side + 1, dy = 2 * y - Side + 1;
      if (dx * dx + dy * dy < Side * Side && (x * 7 + y * 3) % 11 != 0)
        glow[y * Side + x] = static_cast<Rgb565>((x * 1237 + y * 4099) ^ 0x8410);
    }
  const effects::Sprite sprite{Side, Side, glow.data()};
  std::vector<Rgb565> background(Width * Height);
  for (std::size_t n = 0; n < background.size(); ++n) background[n] = static_cast<Rgb565>(n * 2654435761u >> 11);

  struct Case {
    std::int32_t X, Y, ScaleX, ScaleY;
  };
  const Case cases[] = {
      {300, 200, 100, 100},  // one to one
      {50, 60, 17, 17},      // the trunk's glow
      {400, 100, 8, 10},     // the smallest branch glows
      {200, 300, 250, 130},  // enlarged, unevenly
      {5, 3, 100, 100},      // clipped at the left and top
      {636, 357, 60, 60},    // clipped at the right and bottom
      {120, 140, 25, 30},    // ten pixels wide: eight and an overlapping eight
      {-3, 20, 17, 17},      // mostly off the left edge: narrower than eight
      {100, -3, 17, 17},     // one line left above the view: nothing is drawn
      {320, 180, 700, 700},  // too large to resample: stepped through instead
  };
  for (const Case& c : cases) {
    std::vector<Rgb565> view = background;
    effects::DrawSpriteAdd(view.data(), c.X, c.Y, c.ScaleX, c.ScaleY, sprite);
    std::vector<Rgb565> resampledView = background;
    effects::ScaledSprite resampled;
    effects::ScaleSprite(sprite, c.ScaleX, c.ScaleY, resampled);
    effects::DrawScaledSpriteAdd(resampledView.data(), c.X, c.Y, resampled);

    std::vector<Rgb565> want = background;
    const std::int32_t left = c.X - Side * c.ScaleX / 200, right = left + Side * c.ScaleX / 100;
    const std::int32_t top = c.Y - Side * c.ScaleY / 200, bottom = top + Side * c.ScaleY / 100;
    const std::int32_t stepU = Side * 256 / (right - left), stepV = Side * 256 / (bottom - top);
    const bool oneLine = std::min(bottom, Height) - std::max(top, 0) <= 1;
    for (std::int32_t y = std::max(top, 0); y < std::min(bottom, Height) && !oneLine; ++y)
      for (std::int32_t x = std::max(left, 0); x < std::min(right, Width); ++x) {
        const Rgb565 s = glow[((y - top) * stepV >> 8) * Side + ((x - left) * stepU >> 8)];
        if (s != 0) want[y * Width + x] = ChannelSum(s, background[y * Width + x]);
      }
    for (std::int32_t n = 0; n < Width * Height; ++n)
      ASSERT_EQ(view[n], want[n]) << "glow at " << c.X << "," << c.Y << " scale " << c.ScaleX << "/" << c.ScaleY
                                  << ", pixel " << n % Width << "," << n / Width;
    for (std::int32_t n = 0; n < Width * Height; ++n)
      ASSERT_EQ(resampledView[n], want[n]) << "resampled glow at " << c.X << "," << c.Y << " scale " << c.ScaleX
                                           << "/" << c.ScaleY << ", pixel " << n % Width << "," << n / Width;
  }
  frame::ScreenWidth = savedWidth;
  frame::ViewHeight = savedHeight;
}

}  // namespace
