#include "effects/sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "frame/frame_buffer.h"

namespace {

using effects::Sprite;
using effects::SpriteMode;

constexpr std::int32_t Width = 640;
constexpr std::int32_t Height = 360;
constexpr Rgb565 Background = 0x1234;

// A 640 x 360 view with guard lines above and below it, so a write past either
// end of the view shows up as a changed guard pixel.
class SpriteTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t GuardLines = 4;
  static constexpr Rgb565 Guard = 0xA5A5;

  static void SetUpTestSuite() { effects::BuildAddTable(); }

  void SetUp() override {
    savedWidth_ = frame::ScreenWidth;
    savedHeight_ = frame::ViewHeight;
    frame::ScreenWidth = Width;
    frame::ViewHeight = Height;
    memory_.assign(static_cast<std::size_t>(Width) * (Height + 2 * GuardLines), Guard);
    Clear(Background);
  }
  void TearDown() override {
    frame::ScreenWidth = savedWidth_;
    frame::ViewHeight = savedHeight_;
  }

  Rgb565* View() { return memory_.data() + GuardLines * Width; }
  Rgb565& At(std::int32_t x, std::int32_t y) { return View()[y * Width + x]; }
  void Clear(Rgb565 value) { std::fill(View(), View() + Width * Height, value); }
  bool GuardsIntact() const {
    const auto guardEnd = memory_.begin() + GuardLines * Width;
    const auto viewEnd = memory_.end() - GuardLines * Width;
    auto isGuard = [](Rgb565 p) { return p == Guard; };
    return std::all_of(memory_.begin(), guardEnd, isGuard) && std::all_of(viewEnd, memory_.end(), isGuard);
  }
  // Every pixel that differs from the background, as (x, y).
  std::vector<std::pair<std::int32_t, std::int32_t>> Changed() {
    std::vector<std::pair<std::int32_t, std::int32_t>> changed;
    for (std::int32_t y = 0; y < Height; ++y)
      for (std::int32_t x = 0; x < Width; ++x)
        if (At(x, y) != Background) changed.emplace_back(x, y);
    return changed;
  }

 private:
  std::vector<Rgb565> memory_;
  std::int32_t savedWidth_ = 0;
  std::int32_t savedHeight_ = 0;
};

// Pixels 1, 2, 3, ... row after row: every pixel non-zero and distinct.
struct NumberedSprite {
  std::vector<Rgb565> pixels;
  Sprite sprite;
  NumberedSprite(std::int32_t w, std::int32_t h) : pixels(static_cast<std::size_t>(w) * h) {
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<Rgb565>(i + 1);
    sprite = Sprite{w, h, pixels.data()};
  }
  Rgb565 at(std::int32_t col, std::int32_t row) const { return pixels[row * sprite.Width + col]; }
};

Rgb565 Pack(std::int32_t r, std::int32_t g, std::int32_t b) {
  return static_cast<Rgb565>((r << 11) | (g << 5) | b);
}

// Checked against unpacked channels over many pixel pairs: the average halves
// each channel first, the add sums the channels without their lowest bit and
// saturates.
TEST_F(SpriteTest, ColourOperationsMatchChannelArithmetic) {
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) {
    const Rgb565 s = static_cast<Rgb565>(random());
    const Rgb565 d = static_cast<Rgb565>(random());
    const std::int32_t sr = s >> 11, sg = (s >> 5) & 63, sb = s & 31;
    const std::int32_t dr = d >> 11, dg = (d >> 5) & 63, db = d & 31;
    ASSERT_EQ(effects::Avg(s, d), Pack((sr >> 1) + (dr >> 1), (sg >> 1) + (dg >> 1), (sb >> 1) + (db >> 1)))
        << s << " " << d;
    ASSERT_EQ(effects::Add(s, d), Pack(std::min(31, (sr & ~1) + (dr & ~1)), std::min(63, (sg & ~1) + (dg & ~1)),
                                       std::min(31, (sb & ~1) + (db & ~1))))
        << s << " " << d;
  }
}

// The worked values, through the drawers' own pixel paths (a 1 x 1 sprite).
TEST_F(SpriteTest, AverageAndAddModesGiveTheWorkedValues) {
  struct Case {
    SpriteMode mode;
    Rgb565 sprite, view, expected;
  };
  const Case cases[] = {
      {effects::Average, 0xFFFF, 0x0000, 0x7BEF},      {effects::Average, 0x1084, 0x1084, 0x1084},
      {effects::Average, 0x0842, 0x0842, 0x0042},      {effects::KeyedAverage, 0xFFFF, 0x0000, 0x7BEF},
      {effects::KeyedAverage, 0x0000, 0xFFFF, 0xFFFF}, {effects::Average, 0x0000, 0xFFFF, 0x7BEF},
      {effects::KeyedAdd, 0xF800, 0xF800, 0xF800},     {effects::KeyedAdd, 0x0010, 0x0010, 0x001F},
      {effects::KeyedAdd, 0x8410, 0x8410, 0xFFFF},     {effects::KeyedAdd, 0x0001, 0x0001, 0x0000},
      {effects::KeyedAdd, 0x0000, 0x8410, 0x8410},
  };
  for (const Case& c : cases) {
    Rgb565 pixel = c.sprite;
    At(20, 30) = c.view;
    effects::DrawSprite(View(), 20, 30, 0, 0, Sprite{1, 1, &pixel}, c.mode);
    EXPECT_EQ(At(20, 30), c.expected) << "mode " << c.mode << " sprite " << c.sprite << " view " << c.view;
  }
}

// Each unscaled mode over a row of odd width with transparent pixels in it,
// on a patterned view: every pixel, the last one of the row included, follows
// the mode's rule with its own view pixel.
TEST_F(SpriteTest, UnscaledModesApplyTheirRuleToEveryPixel) {
  std::vector<Rgb565> pixels = {0xFFFF, 0x0000, 0x8410, 0x07E0, 0x0000,  // row 0: zero last
                                0x0000, 0xF81F, 0x0001, 0x1084, 0xFFFF};  // row 1: non-zero last
  const Sprite sprite{5, 2, pixels.data()};
  struct Case {
    SpriteMode mode;
    Rgb565 (*rule)(Rgb565 s, Rgb565 d);
  };
  const Case cases[] = {
      {effects::Opaque, [](Rgb565 s, Rgb565) { return s; }},
      {effects::Keyed, [](Rgb565 s, Rgb565 d) { return s != 0 ? s : d; }},
      {effects::Average, [](Rgb565 s, Rgb565 d) { return effects::Avg(s, d); }},
      {effects::KeyedAverage, [](Rgb565 s, Rgb565 d) { return s != 0 ? effects::Avg(s, d) : d; }},
      {effects::KeyedAdd, [](Rgb565 s, Rgb565 d) { return s != 0 ? effects::Add(s, d) : d; }},
  };
  for (const Case& c : cases) {
    for (std::int32_t y = 0; y < Height; ++y)
      for (std::int32_t x = 0; x < Width; ++x) At(x, y) = static_cast<Rgb565>(x * 2654435761u + y * 40503u);
    std::vector<Rgb565> before(View(), View() + Width * Height);
    effects::DrawSprite(View(), 101, 51, 0, 0, sprite, c.mode);  // left 99, top 50
    for (std::int32_t y = 0; y < Height; ++y) {
      for (std::int32_t x = 0; x < Width; ++x) {
        const Rgb565 old = before[y * Width + x];
        const bool inside = x >= 99 && x < 104 && y >= 50 && y < 52;
        const Rgb565 expected = inside ? c.rule(pixels[(y - 50) * 5 + x - 99], old) : old;
        ASSERT_EQ(At(x, y), expected) << "mode " << c.mode << " at " << x << "," << y;
      }
    }
  }
}

// Unscaled placement: the sprite's top-left is (x - Width div 2, y - Height
// div 2), clipped to the view, and each visible pixel shows the sprite pixel
// at its offset from that corner.
TEST_F(SpriteTest, UnscaledPlacementAndClipping) {
  struct Case {
    const char* what;
    std::int32_t w, h, x, y;
    std::int32_t left, top, right, bottom;  // visible view rectangle, exclusive ends; empty if left == right
  };
  const Case cases[] = {
      {"5x3 at (10,10)", 5, 3, 10, 10, 8, 9, 13, 12},
      {"right edge at column -1", 4, 4, -2, 10, 0, 0, 0, 0},
      {"reaches column 0 only", 4, 4, -1, 10, 0, 8, 1, 12},
      {"bottom edge at line -1", 4, 4, 10, -2, 0, 0, 0, 0},
      {"reaches line 0 only", 4, 4, 10, -1, 8, 0, 12, 1},
      {"over the right edge", 10, 3, 636, 100, 631, 99, 640, 102},
      {"over the bottom edge", 3, 10, 100, 357, 99, 352, 102, 360},
      {"starts at the last column", 4, 1, 641, 5, 639, 5, 640, 6},
      {"starts past the last column", 4, 1, 642, 5, 0, 0, 0, 0},
      {"starts past the last line", 1, 4, 5, 362, 0, 0, 0, 0},
      {"larger than the view", 700, 400, 320, 180, 0, 0, 640, 360},
      {"odd width, width 1", 1, 1, 0, 0, 0, 0, 1, 1},
      {"empty sprite", 0, 5, 100, 100, 0, 0, 0, 0},
      {"negative width", -6, 5, 100, 100, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    for (SpriteMode mode : {effects::Opaque, effects::Keyed, effects::KeyedAdd}) {
      Clear(0);
      NumberedSprite numbered(std::max(c.w, 0), std::max(c.h, 0));
      numbered.sprite.Width = c.w;
      const std::int32_t left0 = c.x - c.w / 2, top0 = c.y - c.h / 2;
      effects::DrawSprite(View(), c.x, c.y, 0, 0, numbered.sprite, mode);
      for (std::int32_t y = 0; y < Height; ++y) {
        for (std::int32_t x = 0; x < Width; ++x) {
          const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
          // Over black, Add keeps a pixel without its channels' lowest bits.
          Rgb565 expected = inside ? numbered.at(x - left0, y - top0) : 0;
          if (mode == effects::KeyedAdd) expected = effects::Add(expected, 0);
          ASSERT_EQ(At(x, y), expected) << c.what << ", mode " << mode << ", at " << x << "," << y;
        }
      }
      ASSERT_TRUE(GuardsIntact()) << c.what;
    }
  }
}

TEST_F(SpriteTest, ModesOutsideOneToEightDrawNothing) {
  NumberedSprite numbered(8, 8);
  for (std::int32_t mode : {0, 9, -1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
    effects::DrawSprite(View(), 100, 100, 100, 100, numbered.sprite, static_cast<SpriteMode>(mode));
    EXPECT_TRUE(Changed().empty()) << "mode " << mode;
  }
}

// Scaled placement: rectangle from the truncated half and whole scaled sizes;
// every pixel of it is written by the scaled modes and DrawSpriteAdd (the
// sprite has no transparent pixel).
TEST_F(SpriteTest, ScaledPlacementCoversTheScaledRectangle) {
  struct Case {
    const char* what;
    std::int32_t w, h, x, y, scaleX, scaleY;
    std::int32_t left, top, right, bottom;  // exclusive ends; empty if left == right
  };
  const Case cases[] = {
      {"glow at 17 percent", 128, 128, 300, 200, 17, 17, 290, 190, 311, 211},
      {"glow at 100 percent", 128, 128, 300, 200, 100, 100, 236, 136, 364, 264},
      {"anisotropic", 10, 20, 50, 60, 250, 50, 38, 55, 63, 65},
      {"reaches the right and bottom edges", 20, 20, 635, 355, 100, 100, 625, 345, 640, 360},
      {"over the left and top edges", 20, 20, 3, 4, 100, 100, 0, 0, 13, 14},
      {"scale 0", 20, 20, 100, 100, 0, 100, 0, 0, 0, 0},
      {"negative scale", 20, 20, 100, 100, -100, -100, 0, 0, 0, 0},
      {"scaled size below one pixel", 3, 3, 100, 100, 30, 30, 0, 0, 0, 0},
      {"right end exactly at column 0", 20, 20, -10, 100, 100, 100, 0, 0, 0, 0},
  };
  const auto drawers = {+[](Rgb565* t, std::int32_t x, std::int32_t y, std::int32_t sx, std::int32_t sy,
                            Sprite s) { effects::DrawSprite(t, x, y, sx, sy, s, effects::ScaledOpaque); },
                        +[](Rgb565* t, std::int32_t x, std::int32_t y, std::int32_t sx, std::int32_t sy,
                            Sprite s) { effects::DrawSprite(t, x, y, sx, sy, s, effects::ScaledKeyed); },
                        +[](Rgb565* t, std::int32_t x, std::int32_t y, std::int32_t sx, std::int32_t sy,
                            Sprite s) { effects::DrawSpriteAdd(t, x, y, sx, sy, s); }};
  for (const Case& c : cases) {
    std::vector<Rgb565> pixels(static_cast<std::size_t>(c.w) * c.h, 0x8410);
    int drawer = 0;
    for (auto draw : drawers) {
      Clear(0);
      draw(View(), c.x, c.y, c.scaleX, c.scaleY, Sprite{c.w, c.h, pixels.data()});
      for (std::int32_t y = 0; y < Height; ++y) {
        for (std::int32_t x = 0; x < Width; ++x) {
          const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
          ASSERT_EQ(At(x, y), inside ? 0x8410 : 0) << c.what << ", drawer " << drawer << ", at " << x << "," << y;
        }
      }
      ++drawer;
    }
  }
}

// Which sprite pixel each screen pixel shows: 8.8 steps from the unscaled
// size, so a 4 x 4 sprite at 50 percent shows columns and rows 0 and 2, and at
// 200 percent every sprite pixel becomes a 2 x 2 block.
TEST_F(SpriteTest, ScaledModesSampleTheSpriteInFixedSteps) {
  NumberedSprite numbered(4, 4);
  effects::DrawSprite(View(), 100, 100, 50, 50, numbered.sprite, effects::ScaledOpaque);  // 99..100
  EXPECT_EQ(At(99, 99), numbered.at(0, 0));
  EXPECT_EQ(At(100, 99), numbered.at(2, 0));
  EXPECT_EQ(At(99, 100), numbered.at(0, 2));
  EXPECT_EQ(At(100, 100), numbered.at(2, 2));

  effects::DrawSprite(View(), 300, 200, 200, 200, numbered.sprite, effects::ScaledOpaque);  // 296..303
  for (std::int32_t y = 0; y < 8; ++y)
    for (std::int32_t x = 0; x < 8; ++x) ASSERT_EQ(At(296 + x, 196 + y), numbered.at(x / 2, y / 2)) << x << "," << y;
}

// Clipping at the left or top never changes which sprite pixel a screen
// pixel shows: the clipped drawing equals the visible part of the same
// drawing made further inside the view.
TEST_F(SpriteTest, ClippingAScaledSpriteKeepsItsSampling) {
  NumberedSprite numbered(37, 23);
  for (std::int32_t scale : {17, 63, 100, 133, 270}) {
    for (std::int32_t shift : {1, 5, 30}) {
      Clear(0);
      const std::int32_t half = 37 * scale / 200;
      const std::int32_t insideX = 200 + half, insideY = 150 + 23 * scale / 200;
      effects::DrawSprite(View(), insideX, insideY, scale, scale, numbered.sprite, effects::ScaledOpaque);
      std::vector<Rgb565> reference(View(), View() + Width * Height);
      Clear(0);
      // The same drawing moved so that its first `shift` columns and rows fall
      // off the view's top-left corner.
      effects::DrawSprite(View(), insideX - 200 - shift, insideY - 150 - shift, scale, scale, numbered.sprite,
                          effects::ScaledOpaque);
      for (std::int32_t y = 0; y < 100; ++y)
        for (std::int32_t x = 0; x < 100; ++x)
          ASSERT_EQ(At(x, y), reference[(y + 150 + shift) * Width + x + 200 + shift])
              << "scale " << scale << ", shift " << shift << ", at " << x << "," << y;
    }
  }
}

TEST_F(SpriteTest, DrawSpriteAddSkipsAClippedHeightOfOneLine) {
  std::vector<Rgb565> pixels(100, 0x8410);
  const Sprite sprite{10, 10, pixels.data()};
  // top = 364 - 5 = 359: only the view's last line remains.
  effects::DrawSpriteAdd(View(), 50, 364, 100, 100, sprite);
  EXPECT_TRUE(Changed().empty());
  effects::DrawSpriteAdd(View(), 50, -4, 100, 100, sprite);  // only line 0 remains
  EXPECT_TRUE(Changed().empty());
  // Two lines are drawn, and ScaledKeyed draws the single line.
  effects::DrawSpriteAdd(View(), 50, 363, 100, 100, sprite);
  EXPECT_EQ(Changed().size(), 20u);
  Clear(Background);
  effects::DrawSprite(View(), 50, 364, 100, 100, sprite, effects::ScaledKeyed);
  EXPECT_EQ(Changed().size(), 10u);
}

// ScaledDots turns each sprite pixel into one dot at the far corner of the
// block it would cover; at 300 percent the truncated step 85 never completes
// the second row or column.
TEST_F(SpriteTest, ScaledDotsWritesSparseDots) {
  std::vector<Rgb565> pixels = {0x1111, 0x2222, 0x3333, 0x4444};
  const Sprite sprite{2, 2, pixels.data()};
  struct Dot {
    std::int32_t x, y;
    Rgb565 value;
  };
  struct Case {
    std::int32_t scaleX, scaleY;
    std::vector<Dot> dots;
  };
  const Case cases[] = {
      {400, 400, {{99, 99, 0x1111}, {103, 99, 0x2222}, {99, 103, 0x3333}, {103, 103, 0x4444}}},
      {300, 300, {{100, 100, 0x1111}}},
      // Not enlarged horizontally: whole rows, each row once.
      {100, 400, {{99, 99, 0x1111}, {100, 99, 0x2222}, {99, 103, 0x3333}, {100, 103, 0x4444}}},
  };
  for (const Case& c : cases) {
    Clear(Background);
    effects::DrawSprite(View(), 100, 100, c.scaleX, c.scaleY, sprite, effects::ScaledDots);
    auto changed = Changed();
    ASSERT_EQ(changed.size(), c.dots.size()) << c.scaleX << "%";
    for (const Dot& dot : c.dots) EXPECT_EQ(At(dot.x, dot.y), dot.value) << c.scaleX << "% at " << dot.x << "," << dot.y;
  }
  // Transparent pixels leave no dot.
  pixels = {0, 0x2222, 0, 0};
  Clear(Background);
  effects::DrawSprite(View(), 100, 100, 400, 400, sprite, effects::ScaledDots);
  ASSERT_EQ(Changed().size(), 1u);
  EXPECT_EQ(At(103, 99), 0x2222);
}

TEST_F(SpriteTest, CutSpriteCopiesTheRectangle) {
  std::vector<Rgb565> image(12 * 7);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<Rgb565>(i);
  Sprite sprite;
  effects::CutSprite(image.data(), 12, 3, 2, 5, 4, sprite);
  ASSERT_EQ(sprite.Width, 5);
  ASSERT_EQ(sprite.Height, 4);
  for (std::int32_t row = 0; row < 4; ++row)
    for (std::int32_t col = 0; col < 5; ++col)
      EXPECT_EQ(sprite.Pixels[row * 5 + col], image[(2 + row) * 12 + 3 + col]) << col << "," << row;
  image[2 * 12 + 3] = 0xFFFF;  // the sprite owns a copy
  EXPECT_EQ(sprite.Pixels[0], 2 * 12 + 3);
}

// Random sizes, positions (up to the 32-bit extremes) and scales on a small
// view of odd size: nothing is written outside the view, no pixel outside the
// sprite's placement changes, and (under AddressSanitizer) nothing is read
// outside the sprite.
TEST_F(SpriteTest, RandomPlacementsStayInsideTheViewAndTheSprite) {
  constexpr std::int32_t SmallWidth = 97, SmallHeight = 53, Guard = 2 * SmallWidth;
  constexpr Rgb565 GuardValue = 0xA5A5;
  frame::ScreenWidth = SmallWidth;
  frame::ViewHeight = SmallHeight;
  std::vector<Rgb565> memory(SmallWidth * SmallHeight + 2 * Guard);
  Rgb565* view = memory.data() + Guard;

  std::mt19937 random(20261212);
  auto pick = [&](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  auto position = [&](std::int32_t extent) {
    switch (pick(0, 5)) {
      case 0:
        return pick(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
      case 1:
        return pick(-100000, 100000);
      default:
        return pick(-200, extent + 200);
    }
  };
  auto scale = [&]() {
    switch (pick(0, 7)) {
      case 0:
        return pick(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
      case 1:
        return pick(-100, 0);
      case 2:
        return pick(1000, 100000);
      default:
        return pick(1, 800);
    }
  };
  std::vector<Rgb565> pool(200 * 200);
  for (Rgb565& p : pool) p = static_cast<Rgb565>(pick(1, 0xFFFF));
  for (int i = 0; i < 10000; ++i) {
    const std::int32_t w = pick(1, 200), h = pick(1, 200);
    // Exactly w x h pixels, so a read past the sprite is caught.
    const std::vector<Rgb565> pixels(pool.begin(), pool.begin() + w * h);
    const Sprite sprite{w, h, const_cast<Rgb565*>(pixels.data())};
    const std::int32_t x = position(SmallWidth), y = position(SmallHeight);
    const std::int32_t sx = scale(), sy = scale();
    const std::int32_t mode = pick(0, 9);
    // The unclipped placement, from the placement rules in 64 bits.
    std::int64_t left, top, right, bottom;
    if (mode >= 1 && mode <= 5) {
      left = std::int64_t{x} - w / 2;
      top = std::int64_t{y} - h / 2;
      right = left + w;
      bottom = top + h;
    } else {
      left = x - std::int64_t{w} * sx / 200;
      right = left + std::int64_t{w} * sx / 100;
      top = y - std::int64_t{h} * sy / 200;
      bottom = top + std::int64_t{h} * sy / 100;
    }
    std::fill(memory.begin(), memory.end(), GuardValue);
    std::fill(view, view + SmallWidth * SmallHeight, Background);
    if (mode == 0)
      effects::DrawSpriteAdd(view, x, y, sx, sy, sprite);
    else
      effects::DrawSprite(view, x, y, sx, sy, sprite, static_cast<SpriteMode>(mode));
    ASSERT_TRUE(std::all_of(memory.begin(), memory.begin() + Guard, [](Rgb565 p) { return p == GuardValue; }) &&
                std::all_of(memory.end() - Guard, memory.end(), [](Rgb565 p) { return p == GuardValue; }))
        << "case " << i;
    for (std::int32_t cy = 0; cy < SmallHeight; ++cy) {
      for (std::int32_t cx = 0; cx < SmallWidth; ++cx) {
        if (view[cy * SmallWidth + cx] != Background) {
          ASSERT_TRUE(cx >= left && cx < right && cy >= top && cy < bottom)
              << "case " << i << " mode " << mode << " wrote " << cx << "," << cy;
        }
      }
    }
  }
}

}  // namespace
