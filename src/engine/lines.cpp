#include <cstdint>

#include "engine/rasterizers.h"
#include "shell/frame_buffer.h"

// Points and lines: the primitives of the dot and wireframe polygon types and
// of the tree's branches. Every point goes through PutPixel, which clips it.

namespace engine {

void PutPixel(Rgb565* target, std::int32_t x, std::int32_t y, Rgb565 colour) {
  // Compared as unsigned, negative coordinates fall out with the too-large ones.
  if (static_cast<std::uint32_t>(x) >= static_cast<std::uint32_t>(shell::ScreenWidth) ||
      static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(shell::ViewHeight))
    return;
  target[y * shell::ScreenWidth + x] = colour;
}

// A 4-connected line: each step moves along x or along y, never both, so a
// line has |dx| + |dy| + 1 points. err starts at -(dx / 2) (toward zero); a y
// step is taken while err >= 0 and y has not reached its end, else an x step.
// err, dx and dy are 64-bit so that ends anywhere in the 32-bit range cannot
// overflow them.
void DrawLine(Rgb565* target, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              Rgb565 colour) {
  // Every point lies inside the box spanned by the two ends; a box outside the
  // view draws nothing.
  if ((x1 < 0 && x2 < 0) || (x1 >= shell::ScreenWidth && x2 >= shell::ScreenWidth) ||
      (y1 < 0 && y2 < 0) || (y1 >= shell::ViewHeight && y2 >= shell::ViewHeight))
    return;
  const std::int32_t sx = x2 >= x1 ? 1 : -1;
  const std::int32_t sy = y2 >= y1 ? 1 : -1;
  const std::int64_t dx = x2 >= x1 ? std::int64_t{x2} - x1 : std::int64_t{x1} - x2;
  const std::int64_t dy = y2 >= y1 ? std::int64_t{y2} - y1 : std::int64_t{y1} - y2;
  std::int64_t err = -(dx / 2);
  std::int32_t x = x1;
  std::int32_t y = y1;
  PutPixel(target, x, y, colour);
  while (x != x2 || y != y2) {
    if (err >= 0 && y != y2) {
      y += sy;
      err -= dx;
    } else {
      x += sx;
      err += dy;
    }
    PutPixel(target, x, y, colour);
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
