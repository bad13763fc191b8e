#include <algorithm>
#include <cstdint>

#include "engine/rasterizers.h"
#include "frame/frame_buffer.h"

// Points and lines: the primitives of the dot and wireframe polygon types and
// of the tree's branches. A dot is clipped by PutPixel; a line draws exactly
// the points that passed through PutPixel one by one would leave, but skips
// the columns and rows outside the view without visiting them.

namespace engine {

void PutPixel(Rgb565* target, std::int32_t x, std::int32_t y, Rgb565 colour) {
  // Compared as unsigned, negative coordinates fall out with the too-large ones.
  if (static_cast<std::uint32_t>(x) >= static_cast<std::uint32_t>(frame::ScreenWidth) ||
      static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(frame::ViewHeight))
    return;
  target[y * frame::ScreenWidth + x] = colour;
}

namespace {

// (n * dy - dx / 2) / dx rounded down, as quotient and remainder, for
// 0 <= n <= dx and dx > 0. Split as n * (dy / dx) + (n * (dy % dx) - dx / 2) / dx
// so that no term leaves 64 bits: n * (dy % dx) < dx * dx < 2^64 unsigned.
struct Division {
  std::int64_t Quotient;
  std::int64_t Remainder;
};

Division ColumnDivision(std::int64_t n, std::int64_t dx, std::int64_t dy) {
  const std::uint64_t divisor = static_cast<std::uint64_t>(dx);
  const std::uint64_t product = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(dy % dx);
  const std::uint64_t half = divisor / 2;
  Division result{n * (dy / dx), 0};
  if (product >= half) {
    result.Quotient += static_cast<std::int64_t>((product - half) / divisor);
    result.Remainder = static_cast<std::int64_t>((product - half) % divisor);
  } else {
    const std::uint64_t below = half - product;
    const std::uint64_t whole = (below + divisor - 1) / divisor;
    result.Quotient -= static_cast<std::int64_t>(whole);
    result.Remainder = static_cast<std::int64_t>(whole * divisor - below);
  }
  return result;
}

}  // namespace

// A 4-connected line: each step moves along x or along y, never both, so a
// line has |dx| + |dy| + 1 points. err starts at -(dx / 2) (toward zero); a y
// step is taken while err >= 0 and y has not reached its end, else an x step.
//
// Walking that loop point by point would take billions of steps for an end
// far outside the view, so the same points are drawn column by column, for
// the visible columns only. After n x steps and m y steps err is
// -(dx / 2) + n * dy - m * dx, so column n is left (or the line ends) at the
// first m with m * dx > n * dy - dx / 2, capped at dy: column n holds the rows
// from where column n - 1 ended up to there.
void DrawLine(Rgb565* target, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              Rgb565 colour) {
  const std::int64_t width = frame::ScreenWidth;
  const std::int64_t height = frame::ViewHeight;
  const std::int64_t startX = x1;
  const std::int64_t startY = y1;
  const std::int64_t sx = x2 >= x1 ? 1 : -1;
  const std::int64_t sy = y2 >= y1 ? 1 : -1;
  const std::int64_t dx = (x2 - startX) * sx;
  const std::int64_t dy = (y2 - startY) * sy;

  // Columns n = 0..dx lie at x1 + sx * n, rows m = 0..dy at y1 + sy * m;
  // keep those inside the view.
  const std::int64_t firstColumn = std::max<std::int64_t>(0, sx > 0 ? -startX : startX - (width - 1));
  const std::int64_t lastColumn = std::min<std::int64_t>(dx, sx > 0 ? width - 1 - startX : startX);
  const std::int64_t firstRow = std::max<std::int64_t>(0, sy > 0 ? -startY : startY - (height - 1));
  const std::int64_t lastRow = std::min<std::int64_t>(dy, sy > 0 ? height - 1 - startY : startY);
  if (firstColumn > lastColumn || firstRow > lastRow) return;

  if (dx == 0) {  // one column, every row
    for (std::int64_t m = firstRow; m <= lastRow; ++m) target[(startY + sy * m) * width + startX] = colour;
    return;
  }
  const auto lastRowOf = [dy](const Division& d) {
    return std::clamp<std::int64_t>(d.Quotient + 1, 0, dy);
  };
  // dx and dy are differences of two 32-bit values, so they fit 32 bits
  // unsigned, where division is cheaper than in 64.
  const std::int64_t quotientStep = static_cast<std::uint32_t>(dy) / static_cast<std::uint32_t>(dx);
  const std::int64_t remainderStep = static_cast<std::uint32_t>(dy) % static_cast<std::uint32_t>(dx);
  std::int64_t row = 0;
  Division division;
  if (firstColumn == 0) {
    // Column 0: -(dx / 2) / dx rounded down, without dividing.
    const std::int64_t half = dx / 2;
    division = half > 0 ? Division{-1, dx - half} : Division{0, 0};
  } else {
    row = lastRowOf(ColumnDivision(firstColumn - 1, dx, dy));
    division = ColumnDivision(firstColumn, dx, dy);
  }
  for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
    const std::int64_t end = lastRowOf(division);
    const std::int64_t x = startX + sx * column;
    const std::int64_t last = std::min(end, lastRow);
    for (std::int64_t m = std::max(row, firstRow); m <= last; ++m)
      target[(startY + sy * m) * width + x] = colour;
    row = end;
    division.Quotient += quotientStep;
    division.Remainder += remainderStep;
    if (division.Remainder >= dx) {
      division.Remainder -= dx;
      ++division.Quotient;
    }
  }
}

void DrawDots(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
              std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
              std::int32_t level) {
  const Rgb565 colour = texture.Ramp[level & 0xFF];
  PutPixel(target, xA, yA, colour);
  PutPixel(target, xB, yB, colour);
  PutPixel(target, xC, yC, colour);
}

void DrawWire(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
              std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
              std::int32_t level) {
  const Rgb565 colour = texture.Ramp[level & 0xFF];
  DrawLine(target, xA, yA, xB, yB, colour);
  DrawLine(target, xB, yB, xC, yC, colour);
  DrawLine(target, xC, yC, xA, yA, colour);
}

}  // namespace engine
