#include "frame/picture_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using frame::PictureRect;

bool Same(const PictureRect& a, const PictureRect& b) {
  return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

std::string Shown(const PictureRect& r) {
  return std::to_string(r.Width) + "x" + std::to_string(r.Height) + "+" + std::to_string(r.X) + "+" +
         std::to_string(r.Y);
}

// One window size and factor, with the picture and view rectangles expected for it.
struct FitCase {
  std::int32_t Width, Height, Factor;
  PictureRect Picture, View;
};

TEST(FitPicture, CentresTheWholeFactorOrTheLargestFourByThreeFit) {
  // For example, 500 × 300 with factor 0 fits 400 × 300 at x = 50; its view starts at 300 × 60 /
  // 480 = 37.5, rounded to 38, and is 225 high.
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

// The factor is the largest k with 640k no more than the width and 480k no more than the height;
// 1279 × 960 gives 1 because 2 × 640 = 1280 does not fit.
TEST(WholeFactor, IsTheLargestThatFitsBothWays) {
  EXPECT_EQ(frame::WholeFactor(640, 480), 1);
  EXPECT_EQ(frame::WholeFactor(1279, 960), 1);
  EXPECT_EQ(frame::WholeFactor(1280, 959), 1);
  EXPECT_EQ(frame::WholeFactor(1700, 1200), 2);
  EXPECT_EQ(frame::WholeFactor(3840, 2160), 4);
  // A window narrower than 640 gets factor 0, as does a zero-size window.
  EXPECT_EQ(frame::WholeFactor(639, 480), 0);
  EXPECT_EQ(frame::WholeFactor(0, 0), 0);
}

}  // namespace
