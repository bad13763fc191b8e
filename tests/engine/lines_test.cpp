/*
 * Tests the pixel and line primitives on a 16 x 8 view. PutPixel may write only inside the view,
 * DrawLine must plot the 4-connected points of a fixed error-term walk, and DrawDots and DrawWire
 * take their colour from the ramp entry of the level. LineView owns the pixels and switches the
 * frame globals to its size for its own lifetime. Its Drawn lists the points of one colour in row
 * order, and Sorted puts the expected lists in the same order. Small cases are spelled out, random
 * lines are compared with SteppedLine pixel for pixel, and ends at the 32-bit limits are checked
 * against hand-built expectations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/rasterizers.h"
#include "frame/frame_buffer.h"

namespace {

using Point = std::pair<std::int32_t, std::int32_t>;

// A small view with its clip limits set for the test's lifetime.
struct LineView {
  static constexpr std::int32_t Width = 16;
  static constexpr std::int32_t Height = 8;
  std::vector<Rgb565> Pixels = std::vector<Rgb565>(Width * Height);
  // Members are initialised before the constructor body runs, so these capture the globals before
  // LineView overwrites them; the destructor writes them back.
  std::int32_t SavedWidth = frame::ScreenWidth;
  std::int32_t SavedHeight = frame::ViewHeight;

  LineView() {
    frame::ScreenWidth = Width;
    frame::ViewHeight = Height;
  }
  ~LineView() {
    frame::ScreenWidth = SavedWidth;
    frame::ViewHeight = SavedHeight;
  }
  // The scan runs y outer and x inner, so the points come out sorted by row, then by column.
  std::vector<Point> Drawn(Rgb565 colour) const {
    std::vector<Point> points;
    for (std::int32_t y = 0; y < Height; ++y)
      for (std::int32_t x = 0; x < Width; ++x)
        if (Pixels[y * Width + x] == colour) points.emplace_back(x, y);
    return points;
  }
};

// Sorting by (y, x) matches the order of Drawn, so expected lists can be written in any order.
std::vector<Point> Sorted(std::vector<Point> points) {
  std::sort(points.begin(), points.end(),
            [](const Point& a, const Point& b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
  return points;
}

TEST(PutPixel, WritesOnlyInsideTheView) {
  struct Case {
    std::int32_t X;
    std::int32_t Y;
    bool Drawn;
  };
  // The view limits are 0 <= x < 16 and 0 <= y < 8; the INT32_MIN case checks that an x far to the
  // left writes nothing.
  const Case cases[] = {{0, 0, true},   {15, 7, true},  {16, 0, false}, {0, 8, false},
                        {-1, 0, false}, {0, -1, false}, {INT32_MIN, 3, false}};
  for (const Case& c : cases) {
    // Each case gets a fresh view, so a wrong write in one case cannot hide in the next.
    LineView view;
    engine::PutPixel(view.Pixels.data(), c.X, c.Y, 0x1234);
    const std::vector<Point> drawn = view.Drawn(0x1234);
    if (c.Drawn)
      EXPECT_EQ(drawn, (std::vector<Point>{{c.X, c.Y}}));
    else
      EXPECT_TRUE(drawn.empty()) << c.X << ", " << c.Y;
  }
}

// Lines are 4-connected, |dx| + |dy| + 1 points, and depend on direction:
// a y step is taken once the error has reached 0.
TEST(DrawLine, PlotsTheStepsOfItsErrorTerm) {
  struct Case {
    Point From;
    Point To;
    std::vector<Point> Expected;  // in row order
  };
  // Traced for (0,0) to (3,1): dx is 3, dy is 1 and err starts at -(3 / 2) = -1. The steps go x
  // (err 0), y (err -3), x (-2), x (-1), giving (0,0), (1,0), (1,1), (2,1), (3,1). Reversed, the
  // walk from (3,1) steps x to (2,1) and then y, so the middle point becomes (2,0) instead of
  // (1,1).
  const Case cases[] = {
      {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}}},
      {{3, 1}, {0, 0}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 1}}},
      {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}}},
      {{5, 5}, {5, 5}, {{5, 5}}},
      {{2, 6}, {6, 6}, {{2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}},
      {{4, 2}, {4, 0}, {{4, 0}, {4, 1}, {4, 2}}},
      // Points off the view are skipped one by one.
      {{-2, 0}, {2, 0}, {{0, 0}, {1, 0}, {2, 0}}},
      {{14, 7}, {17, 9}, {{14, 7}, {15, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.From.first << ", " << c.From.second << ") -> ("
                                    << c.To.first << ", " << c.To.second << ")");
    LineView view;
    engine::DrawLine(view.Pixels.data(), c.From.first, c.From.second, c.To.first, c.To.second,
                     0x0F0F);
    EXPECT_EQ(view.Drawn(0x0F0F), Sorted(c.Expected));
  }
}

// The error-term loop exactly as defined, point by point through PutPixel.
void SteppedLine(Rgb565* target, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                 std::int32_t y2, Rgb565 colour) {
  // sx and sy are +1 when the ends are equal, so a vertical line has dx 0, starts with err 0 and
  // steps y every time.
  const std::int64_t sx = x2 >= x1 ? 1 : -1;
  const std::int64_t sy = y2 >= y1 ? 1 : -1;
  // The arithmetic is 64-bit because ends anywhere in int32 give differences up to 2^32 - 1, which
  // would overflow a 32-bit subtraction.
  const std::int64_t dx = (std::int64_t{x2} - x1) * sx;
  const std::int64_t dy = (std::int64_t{y2} - y1) * sy;
  // dx is never negative here, so truncating division gives the floor of half of dx.
  std::int64_t err = -(dx / 2);
  std::int64_t x = x1;
  std::int64_t y = y1;
  // These casts cannot lose value, because x and y always stay between the two int32 ends.
  engine::PutPixel(target, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
  while (x != x2 || y != y2) {
    // Once y has reached y2, only x steps remain however large err grows, so the walk ends exactly
    // on (x2, y2) after |dx| + |dy| steps.
    if (err >= 0 && y != y2) {
      y += sy;
      err -= dx;
    } else {
      x += sx;
      err += dy;
    }
    engine::PutPixel(target, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
  }
}

// DrawLine draws only the visible columns of a line; it must plot exactly the
// points of the step-by-step loop, in every direction and however far its
// ends lie outside the view.
TEST(DrawLine, DrawsThePointsOfTheSteppedLoop) {
  // The seed is fixed, so the line printed in a failure message can be reproduced.
  std::mt19937 random(99);
  const auto in = [&](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  for (int round = 0; round < 3000; ++round) {
    // Mostly short lines around the view, some crossing it from far away.
    const std::int32_t reach = round % 10 == 0 ? 200000 : 40;
    const std::int32_t x1 = in(-reach, reach), y1 = in(-reach, reach);
    const std::int32_t x2 = in(-reach, reach), y2 = in(-reach, reach);
    // Two views are alive at once and both set the same size. They are destroyed in reverse order,
    // so drawn's destructor restores the original globals last.
    LineView drawn;
    engine::DrawLine(drawn.Pixels.data(), x1, y1, x2, y2, 0x7777);
    LineView stepped;
    SteppedLine(stepped.Pixels.data(), x1, y1, x2, y2, 0x7777);
    // Whole buffers are compared, so an extra or missing pixel anywhere fails the round.
    ASSERT_EQ(drawn.Pixels, stepped.Pixels)
        << "(" << x1 << ", " << y1 << ") -> (" << x2 << ", " << y2 << ")";
  }
}

TEST(DrawLine, EndsAnywhereInTheIntegerRange) {
  struct Case {
    Point From;
    Point To;
    std::vector<Point> Expected;
  };
  // Stepping a line of 2^32 points through SteppedLine would take far too long, so the expected
  // points are built by hand.
  std::vector<Point> row5;
  for (std::int32_t x = 0; x < LineView::Width; ++x) row5.emplace_back(x, 5);
  // Column 0 keeps only row 0 and column 8 only row 7, because rows -1 and 8 lie outside the 8-row
  // view; the loop adds both rows for columns 1 to 7.
  std::vector<Point> staircase = {{0, 0}, {8, 7}};
  for (std::int32_t x = 1; x < LineView::Height; ++x) {
    staircase.emplace_back(x, x - 1);
    staircase.emplace_back(x, x);
  }
  const Case cases[] = {
      {{INT32_MIN, 5}, {INT32_MAX, 5}, row5},
      {{INT32_MAX, 5}, {INT32_MIN, 5}, row5},
      {{3, INT32_MIN}, {3, INT32_MAX}, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}}},
      // dx = dy: a staircase whose column x holds the rows x - 1 and x.
      {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, staircase},
  };
  for (const Case& c : cases) {
    LineView view;
    engine::DrawLine(view.Pixels.data(), c.From.first, c.From.second, c.To.first, c.To.second,
                     0x0F0F);
    EXPECT_EQ(view.Drawn(0x0F0F), Sorted(c.Expected));
  }
}

TEST(DotsAndWire, UseTheRampColourOfTheLevel) {
  std::vector<Rgb565> ramp(256);
  ramp[3] = 0x0ABC;
  // Only the ramp is supplied; the other tables are null, so these calls must read nothing but the
  // ramp entry of level 3.
  const engine::Texture texture{nullptr, nullptr, nullptr, ramp.data(), 0};
  {
    LineView view;
    // Dots plot the corners; (40, 3) lies beyond column 15, so only two points remain.
    engine::DrawDots(view.Pixels.data(), texture, 1, 1, 9, 2, 40, 3, 3);
    EXPECT_EQ(view.Drawn(0x0ABC), (std::vector<Point>{{1, 1}, {9, 2}}));
  }
  {
    LineView view;
    // The expected points come from the edges of (0,0), (2,0) and (0,2): the top row, the left
    // column, and (1,1), which only the diagonal's stair can supply.
    engine::DrawWire(view.Pixels.data(), texture, 0, 0, 2, 0, 0, 2, 3);
    EXPECT_EQ(view.Drawn(0x0ABC),
              (std::vector<Point>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}));
  }
}

}  // namespace
