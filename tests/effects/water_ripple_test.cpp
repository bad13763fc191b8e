#include "effects/water_ripple.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/frame_buffer.h"

namespace {

using effects::RippleHeight;
using effects::RippleWidth;

constexpr std::int32_t Points = RippleWidth * RippleHeight;
constexpr Rgb565 Untouched = 0xBEEF;

// Fields, picture and view of the water section, with a shade table whose
// entry k is k itself: a view pixel then reads as level * 256 + palette index.
class WaterRippleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedWidth_ = frame::ScreenWidth;
    savedHeight_ = frame::ViewHeight;
    savedBase_ = frame::ViewBase;
    frame::ScreenWidth = RippleWidth;
    frame::ViewHeight = RippleHeight;
    frame::ViewBase = view_.data();
    for (std::int32_t i = 0; i < Points; ++i) image_[i] = static_cast<std::uint8_t>(i * 7 + i / 640);
    for (std::int32_t k = 0; k < 65536; ++k) shades_[k] = static_cast<Rgb565>(k);
    effects::RippleLast = last_.data();
    effects::RippleNext = next_.data();
    effects::WaterImage = image_.data();
    effects::WaterShades = shades_.data();
  }
  void TearDown() override {
    frame::ScreenWidth = savedWidth_;
    frame::ViewHeight = savedHeight_;
    frame::ViewBase = savedBase_;
  }

  static std::int32_t& At(std::int32_t* field, std::int32_t x, std::int32_t y) { return field[y * RippleWidth + x]; }
  Rgb565 Pixel(std::int32_t x, std::int32_t y) const { return view_[y * RippleWidth + x]; }
  std::int32_t Index(std::int32_t x, std::int32_t y) const { return image_[y * RippleWidth + x]; }
  std::int32_t Level(std::int32_t x, std::int32_t y) const { return Pixel(x, y) >> 8; }
  static bool InArea(std::int32_t x, std::int32_t y) {
    return x >= effects::RippleLeft && x <= effects::RippleRight && y >= effects::RippleTop &&
           y <= effects::RippleBottom;
  }

  std::vector<std::int32_t> last_ = std::vector<std::int32_t>(Points, 0);
  std::vector<std::int32_t> next_ = std::vector<std::int32_t>(Points, 0);
  std::vector<std::uint8_t> image_ = std::vector<std::uint8_t>(Points);
  std::vector<Rgb565> shades_ = std::vector<Rgb565>(65536);
  std::vector<Rgb565> view_ = std::vector<Rgb565>(Points, Untouched);

 private:
  std::int32_t savedWidth_ = 0;
  std::int32_t savedHeight_ = 0;
  Rgb565* savedBase_ = nullptr;
};

// A still surface lights the whole area with shade row 167 and leaves every
// other view pixel alone; the fields change places.
TEST_F(WaterRippleTest, FlatSurfaceDrawsLevel167OverTheAreaOnly) {
  effects::WaterRippleStep();
  EXPECT_EQ(effects::RippleLast, next_.data());
  EXPECT_EQ(effects::RippleNext, last_.data());
  for (std::int32_t y = 0; y < RippleHeight; ++y) {
    for (std::int32_t x = 0; x < RippleWidth; ++x) {
      const Rgb565 expected = InArea(x, y) ? static_cast<Rgb565>(167 * 256 + Index(x, y)) : Untouched;
      ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
    }
  }
  for (std::int32_t i = 0; i < Points; ++i) ASSERT_TRUE(last_[i] == 0 && next_[i] == 0) << i;
}

// One disturbance of -1000 spreads out step by step: the field it lands in
// holds the values below after each step, and every other point stays zero.
TEST_F(WaterRippleTest, DisturbanceSpreadsAndDamps) {
  constexpr std::int32_t X = 400, Y = 200;
  At(effects::RippleNext, X, Y) = -1000;
  struct Value {
    std::int32_t dx, dy, height;
  };
  const std::vector<std::vector<Value>> steps = {
      {{0, 0, 875}},                                                          // 1000 - 125
      {{-1, 0, 383}, {1, 0, 383}, {0, -1, 383}, {0, 1, 383}},                // 875 >> 1 = 437, damped; centre 0
      // centre: (4 * 383) >> 1 = 766, minus its 875 of two steps back: -109, damped to
      // -95 (the shift floors); diagonals: 383 - 47; two away: 191 - 23.
      {{0, 0, -95}, {-1, -1, 336}, {1, -1, 336}, {-1, 1, 336}, {1, 1, 336},
       {-2, 0, 168}, {2, 0, 168}, {0, -2, 168}, {0, 2, 168}}};
  for (std::size_t step = 0; step < steps.size(); ++step) {
    effects::WaterRippleStep();
    std::vector<std::int32_t> expected(Points, 0);
    for (const Value& v : steps[step]) expected[(Y + v.dy) * RippleWidth + X + v.dx] = v.height;
    for (std::int32_t i = 0; i < Points; ++i)
      ASSERT_EQ(effects::RippleLast[i], expected[i]) << "step " << step + 1 << " at " << i % 640 << "," << i / 640;
  }
}

// The light follows the slope of the newest surface: (above + left) - (below +
// right) + 167, clamped to the 256 shade rows.
TEST_F(WaterRippleTest, SlopePicksTheShadeRow) {
  struct Case {
    std::int32_t slope, level;
  };
  const Case cases[] = {{-1000, 0}, {-168, 0}, {-167, 0}, {-166, 1}, {0, 167}, {87, 254}, {88, 255}, {5000, 255}};
  constexpr std::int32_t X = 300, Y = 100;
  for (const Case& c : cases) {
    // Split between the point above (+) and the point to the right (-).
    At(effects::RippleLast, X, Y - 1) = c.slope / 2;
    At(effects::RippleLast, X + 1, Y) = c.slope / 2 - c.slope;
    effects::WaterRippleStep();
    EXPECT_EQ(Level(X, Y), c.level) << "slope " << c.slope;
    EXPECT_EQ(Pixel(X, Y) & 255, Index(X, Y));
    // Back to the same buffers and a still surface.
    effects::RippleLast = last_.data();
    effects::RippleNext = next_.data();
    std::fill(last_.begin(), last_.end(), 0);
    std::fill(next_.begin(), next_.end(), 0);
  }
}

// Heights on the border (columns 223 and 639, rows 0 and 359) are read as
// neighbours but never written, in either field, and the view outside the
// area is never written, over many steps.
TEST_F(WaterRippleTest, BorderIsReadButNeverWritten) {
  std::vector<std::int32_t> border;
  for (std::int32_t* field : {last_.data(), next_.data()}) {
    for (std::int32_t y = 0; y < RippleHeight; ++y) {
      At(field, 223, y) = -500 + y;
      At(field, 639, y) = 300 - y;
    }
    for (std::int32_t x = 223; x < RippleWidth; ++x) {
      At(field, x, 0) = -700 + x;
      At(field, x, 359) = 900 - x;
    }
  }
  const std::vector<std::int32_t> lastBefore = last_, nextBefore = next_;
  for (int step = 0; step < 20; ++step) effects::WaterRippleStep();
  bool sawWaves = false;
  for (std::int32_t y = 0; y < RippleHeight; ++y) {
    for (std::int32_t x = 0; x < RippleWidth; ++x) {
      const std::int32_t i = y * RippleWidth + x;
      if (InArea(x, y)) {
        sawWaves = sawWaves || last_[i] != 0;
        continue;
      }
      ASSERT_EQ(last_[i], lastBefore[i]) << x << "," << y;
      ASSERT_EQ(next_[i], nextBefore[i]) << x << "," << y;
      ASSERT_EQ(Pixel(x, y), Untouched) << x << "," << y;
    }
  }
  EXPECT_TRUE(sawWaves) << "the border values should have driven waves into the area";
}



// The run-up's step without pixels: over twenty steps from a rough surface
// (heights of either sign everywhere, the border included) both fields end
// exactly as the drawn step leaves them, and the view is never touched.
TEST_F(WaterRippleTest, AdvanceMovesTheFieldsAsTheDrawnStepDoes) {
  std::uint32_t seed = 12345;
  for (std::int32_t i = 0; i < Points; ++i) {
    seed = seed * 1103515245u + 12345u;
    last_[i] = static_cast<std::int32_t>(seed >> 16) % 4001 - 2000;
    seed = seed * 1103515245u + 12345u;
    next_[i] = static_cast<std::int32_t>(seed >> 16) % 4001 - 2000;
  }
  std::vector<std::int32_t> drawnLast = last_, drawnNext = next_;
  effects::RippleLast = drawnLast.data();
  effects::RippleNext = drawnNext.data();
  for (int step = 0; step < 20; ++step) effects::WaterRippleStep();
  const std::vector<Rgb565> drawnView = view_;

  view_.assign(Points, Untouched);
  effects::RippleLast = last_.data();
  effects::RippleNext = next_.data();
  for (int step = 0; step < 20; ++step) effects::WaterRippleAdvance();
  EXPECT_EQ(last_, drawnLast);
  EXPECT_EQ(next_, drawnNext);
  EXPECT_EQ(effects::RippleLast, last_.data());  // an even number of swaps
  EXPECT_EQ(view_, std::vector<Rgb565>(Points, Untouched));
  EXPECT_NE(drawnView, view_);
}

}  // namespace
