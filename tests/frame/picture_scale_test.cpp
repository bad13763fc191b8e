#include "frame/picture_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using frame::PictureRect;

bool Same(const PictureRect& a, const PictureRect& b) {
  return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

std::string Shown(const PictureRect& r) {
  return std::to_string(r.Width) + "x" + std::to_string(r.Height) + "+" + std::to_string(r.X) + "+" +
         std::to_string(r.Y);
}

struct FitCase {
  std::int32_t Width, Height, Factor;
  PictureRect Picture, View;
};

TEST(FitPicture, CentresTheWholeFactorOrTheLargestFourByThreeFit) {
  const FitCase cases[] = {
      {640, 480, 1, {0, 0, 640, 480}, {0, 60, 640, 360}},
      {1280, 960, 2, {0, 0, 1280, 960}, {0, 120, 1280, 720}},
      {1700, 1200, 2, {210, 120, 1280, 960}, {210, 240, 1280, 720}},
      {1920, 1080, 2, {320, 60, 1280, 960}, {320, 180, 1280, 720}},
      // 4:3 fits: as high as a wide screen, as wide as a tall one; the view
      // from line 60 to line 420 of 480, rounded.
      {1700, 1200, 0, {50, 0, 1600, 1200}, {50, 150, 1600, 900}},
      {1920, 1080, 0, {240, 0, 1440, 1080}, {240, 135, 1440, 810}},
      {800, 1000, 0, {0, 200, 800, 600}, {0, 275, 800, 450}},
      {500, 300, 0, {50, 0, 400, 300}, {50, 38, 400, 225}},
  };
  for (const FitCase& c : cases) {
    const PictureRect picture = frame::FitPicture(c.Width, c.Height, c.Factor);
    const PictureRect view = frame::ViewRect(picture);
    const std::string where = std::to_string(c.Width) + "x" + std::to_string(c.Height) + " factor " +
                              std::to_string(c.Factor);
    EXPECT_TRUE(Same(picture, c.Picture)) << where << ": picture " << Shown(picture);
    EXPECT_TRUE(Same(view, c.View)) << where << ": view " << Shown(view);
  }
}

TEST(WholeFactor, IsTheLargestThatFitsBothWays) {
  EXPECT_EQ(frame::WholeFactor(640, 480), 1);
  EXPECT_EQ(frame::WholeFactor(1279, 960), 1);
  EXPECT_EQ(frame::WholeFactor(1280, 959), 1);
  EXPECT_EQ(frame::WholeFactor(1700, 1200), 2);
  EXPECT_EQ(frame::WholeFactor(3840, 2160), 4);
  EXPECT_EQ(frame::WholeFactor(639, 480), 0);
  EXPECT_EQ(frame::WholeFactor(0, 0), 0);
}

TEST(ScaleWhole, MakesBlocksAndLeavesTheRestOfTheTargetAlone) {
  // 5 x 2 pixels (a group of four and one more per line), source pitch 6 (one
  // pixel of padding), into a target with a spare column and line around the
  // enlarged picture.
  const std::uint32_t source[] = {1, 2, 3, 4, 5, 99, 6, 7, 8, 9, 10, 99};
  for (const std::int32_t factor : {2, 3, 4}) {
    const std::int32_t pitch = 5 * factor + 1;
    const std::int32_t lines = 2 * factor + 1;
    std::vector<std::uint32_t> target(pitch * lines, 0xEEEEEEEEu);
    frame::ScaleWhole(source, 5, 2, 6, target.data(), pitch, factor);
    for (std::int32_t y = 0; y < lines; ++y) {
      for (std::int32_t x = 0; x < pitch; ++x) {
        const bool inside = x < 5 * factor && y < 2 * factor;
        const std::uint32_t expected = inside ? source[(y / factor) * 6 + x / factor] : 0xEEEEEEEEu;
        EXPECT_EQ(target[y * pitch + x], expected) << "factor " << factor << " at " << x << "," << y;
      }
    }
  }
}

// Pixel centres map onto pixel centres: 2 -> 4 pixels samples at 0, 1/4,
// 3/4 and 1 of the way, each byte of the pixel on its own.
TEST(ScaleLinear, BlendsEachByteBetweenPixelCentres) {
  const std::uint32_t a = 0x00000000u;
  const std::uint32_t b = 0xFF80FF40u;
  const std::uint32_t source[] = {a, b, a, b};
  std::vector<std::uint32_t> target(4 * 2);
  frame::LinearScaleWork work;
  frame::ScaleLinear(source, 2, 2, 2, target.data(), 4, 2, 4, work);
  const std::vector<std::uint32_t> line{a, 0x3F203F10u, 0xBF60BF30u, b};
  EXPECT_EQ(std::vector<std::uint32_t>(target.begin(), target.begin() + 4), line);
  EXPECT_EQ(std::vector<std::uint32_t>(target.begin() + 4, target.end()), line);
}

TEST(ScaleLinear, SameSizeIsACopyAndAFlatPictureStaysFlat) {
  constexpr std::int32_t W = 7, H = 5;
  std::vector<std::uint32_t> source(W * H);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint32_t>(i * 2654435761u);
  std::vector<std::uint32_t> target(W * H);
  frame::LinearScaleWork work;
  frame::ScaleLinear(source.data(), W, H, W, target.data(), W, H, W, work);
  EXPECT_EQ(target, source);

  const std::vector<std::uint32_t> flat(W * H, 0x80FF7F01u);
  for (const auto& [tw, th] : {std::pair{23, 17}, std::pair{3, 2}, std::pair{16, 5}}) {
    std::vector<std::uint32_t> out(tw * th);
    frame::ScaleLinear(flat.data(), W, H, W, out.data(), tw, th, tw, work);
    EXPECT_EQ(out, std::vector<std::uint32_t>(tw * th, 0x80FF7F01u)) << tw << "x" << th;
  }
}

// A ramp across (byte 0) and down (byte 2) stays a ramp: every line and
// every column rises, up or down in size, four pixels at a time or one by
// one; enlarged, from the source's first value to its last (made smaller,
// the outer pixel centres lie inside the source's).
TEST(ScaleLinear, KeepsARampRisingFromEdgeToEdge) {
  constexpr std::int32_t W = 7, H = 5;
  std::vector<std::uint32_t> source(W * H);
  for (std::int32_t y = 0; y < H; ++y)
    for (std::int32_t x = 0; x < W; ++x) source[y * W + x] = static_cast<std::uint32_t>(40 * x + ((50 * y) << 16));
  frame::LinearScaleWork work;
  for (const auto& [tw, th] : {std::pair{13, 9}, std::pair{30, 22}, std::pair{5, 3}, std::pair{2, 2}}) {
    std::vector<std::uint32_t> out(tw * th);
    frame::ScaleLinear(source.data(), W, H, W, out.data(), tw, th, tw, work);
    const auto across = [&](std::int32_t x, std::int32_t y) { return out[y * tw + x] & 0xFF; };
    const auto down = [&](std::int32_t x, std::int32_t y) { return (out[y * tw + x] >> 16) & 0xFF; };
    for (std::int32_t y = 0; y < th; ++y) {
      if (tw > W) {
        EXPECT_EQ(across(0, y), 0u) << tw << "x" << th;
        EXPECT_EQ(across(tw - 1, y), 240u) << tw << "x" << th;
      }
      for (std::int32_t x = 1; x < tw; ++x) EXPECT_LE(across(x - 1, y), across(x, y)) << tw << "x" << th << " " << x;
    }
    for (std::int32_t x = 0; x < tw; ++x) {
      if (th > H) {
        EXPECT_EQ(down(x, 0), 0u) << tw << "x" << th;
        EXPECT_EQ(down(x, th - 1), 200u) << tw << "x" << th;
      }
      for (std::int32_t y = 1; y < th; ++y) EXPECT_LE(down(x, y - 1), down(x, y)) << tw << "x" << th << " " << y;
    }
  }
}

}  // namespace
