/*
 * Turns float canvases into 5-6-5 pixels with an ordered dither, blurs masks with repeated box
 * passes, and lays masks onto canvases either as paint (a mix towards the colour) or as light (an
 * addition).
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace forge {

namespace {

// Ranks 0 to 15 of a 4 x 4 Bayer matrix; (rank + 0.5) / 16 gives thresholds from 1/32 to 31/32.
constexpr float Bayer4[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

int Quantise(float value, int levels, float threshold) {
  // Adding the threshold before truncation rounds up for some pixels: 0.5 at 31 levels is 15.5,
  // giving 15 where the threshold is below 0.5 and 16 elsewhere.
  const float v = std::clamp(value, 0.f, 1.f) * levels + threshold;
  return std::clamp(static_cast<int>(v), 0, levels);
}

void BoxPass(std::vector<float>& data, int width, int height, int radius, bool horizontal) {
  const int length = horizontal ? width : height;
  const int lines = horizontal ? height : width;
  std::vector<float> line(length), out(length);
  // Samples past either end count as zero, so edges darken: at radius 2 a first pixel averages
  // only three of five samples.
  const float scale = 1.f / float(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < length; ++i)
      line[i] = horizontal ? data[std::size_t(l) * width + i] : data[std::size_t(i) * width + l];
    float sum = 0;
    // The starting window covers positions -radius to radius around pixel 0.
    for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? line[i] : 0.f;
    for (int i = 0; i < length; ++i) {
      out[i] = sum * scale;
      // Slide the window after writing: add the sample entering at i + radius + 1, drop the one
      // leaving at i - radius.
      const int add = i + radius + 1, drop = i - radius;
      if (add < length) sum += line[add];
      if (drop >= 0) sum -= line[drop];
    }
    // Written back only after the whole line is done, because the sums read the buffered
    // originals.
    for (int i = 0; i < length; ++i)
      (horizontal ? data[std::size_t(l) * width + i] : data[std::size_t(i) * width + l]) = out[i];
  }
}

}  // namespace

std::vector<std::uint16_t> ToRgb565(const Canvas& canvas) {
  std::vector<std::uint16_t> out(canvas.Pixels.size());
  for (int y = 0; y < canvas.Height; ++y)
    for (int x = 0; x < canvas.Width; ++x) {
      const float t = (Bayer4[(y & 3) * 4 + (x & 3)] + 0.5f) / 16.f;
      const Colour& c = canvas.At(x, y);
      const int r = std::min(Quantise(c.R, 31, t), 31);
      const int g = std::min(Quantise(c.G, 63, t), 63);
      const int b = std::min(Quantise(c.B, 31, t), 31);
      out[std::size_t(y) * canvas.Width + x] = std::uint16_t((r << 11) | (g << 5) | b);
    }
  return out;
}

Mask Blur(const Mask& mask, int radius) {
  Mask out = mask;
  if (radius <= 0) return out;
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(out.Alpha, out.Width, out.Height, radius, true);
    BoxPass(out.Alpha, out.Width, out.Height, radius, false);
  }
  return out;
}

void Paint(Canvas& canvas, const Mask& mask, int x, int y, Colour colour, float opacity) {
  for (int my = 0; my < mask.Height; ++my)
    for (int mx = 0; mx < mask.Width; ++mx) {
      const int cx = x + mx, cy = y + my;
      if (cx < 0 || cy < 0 || cx >= canvas.Width || cy >= canvas.Height) continue;
      const float a = mask.At(mx, my) * opacity;
      if (a > 0) canvas.At(cx, cy) = Mix(canvas.At(cx, cy), colour, std::min(a, 1.f));
    }
}

void AddLight(Canvas& canvas, const Mask& mask, int x, int y, Colour colour) {
  for (int my = 0; my < mask.Height; ++my)
    for (int mx = 0; mx < mask.Width; ++mx) {
      const int cx = x + mx, cy = y + my;
      if (cx < 0 || cy < 0 || cx >= canvas.Width || cy >= canvas.Height) continue;
      const float a = mask.At(mx, my);
      // Unlike Paint nothing is clamped, so light can push channels above 1; ToRgb565 clamps them
      // later.
      if (a > 0) canvas.At(cx, cy) = canvas.At(cx, cy) + colour * a;
    }
}

}  // namespace forge
