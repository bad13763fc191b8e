// The twirl's picture (a deep zoom into the Mandelbrot set, whose spirals
// survive being wound up and magnified) and the grid warp's palette picture.
#include <algorithm>
#include <cmath>

#include "noise.h"
#include "pictures.h"

namespace forge {

namespace {

constexpr float Pi = 3.14159265358979f;

// A cyclic palette: midnight blue, cyan, white, gold, crimson, violet.
Colour CyclicColour(double t) {
  static const Colour stops[] = {{0.02f, 0.03f, 0.20f}, {0.05f, 0.45f, 0.80f}, {0.85f, 0.97f, 1.00f},
                                 {1.00f, 0.78f, 0.25f}, {0.80f, 0.12f, 0.18f}, {0.35f, 0.05f, 0.45f}};
  constexpr int count = sizeof(stops) / sizeof(stops[0]);
  t -= std::floor(t);
  const double scaled = t * count;
  const int i = int(scaled) % count;
  const float f = float(scaled - std::floor(scaled));
  const float s = f * f * (3 - 2 * f);
  return Mix(stops[i], stops[(i + 1) % count], s);
}

}  // namespace

Picture16 PaintTwirlPicture() {
  constexpr int Width = 640, Height = 480;
  constexpr int MaxIterations = 900;
  // The view's centre (320, 180) sits on a spiral in the valley between the
  // main cardioid and the period-2 bulb.
  const double centreRe = -0.743643887037151 + 30 * 0.0000125, centreIm = 0.131825904205330 - 52 * 0.0000125;
  const double step = 0.0000125;
  Canvas canvas(Width, Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      // Four samples per pixel soften what is left of the filaments.
      Colour sum;
      for (int s = 0; s < 4; ++s) {
        const double cr = centreRe + (x - 320 + (s & 1) * 0.5 - 0.25) * step;
        const double ci = centreIm + (y - 180 + (s >> 1) * 0.5 - 0.25) * step;
        double zr = 0, zi = 0, dr = 0, di = 0;
        int n = 0;
        while (n < MaxIterations && zr * zr + zi * zi < 256.0) {
          // dz' = 2 z dz + 1 alongside z' = z^2 + c, for the distance estimate.
          const double ndr = 2 * (zr * dr - zi * di) + 1, ndi = 2 * (zr * di + zi * dr);
          dr = ndr, di = ndi;
          const double t = zr * zr - zi * zi + cr;
          zi = 2 * zr * zi + ci;
          zr = t;
          ++n;
        }
        if (n == MaxIterations) {
          sum = sum + Colour{0.09f, 0.03f, 0.24f};
          continue;
        }
        // Smooth escape count: no bands between iteration numbers. Near the
        // set it climbs faster than a pixel can show, and the twirl magnifies
        // each pixel many times: within a few pixels of the set (by the
        // distance estimate) it fades into one deep indigo, so the filaments
        // merge into a soft silhouette instead of pixel-sized noise.
        const double modulus = std::sqrt(zr * zr + zi * zi);
        const double smooth = n + 1 - std::log2(std::log2(modulus));
        const double distance = modulus * std::log(modulus) / std::max(std::sqrt(dr * dr + di * di), 1e-300);
        const float pixels = float(distance / step);
        const Colour outside = CyclicColour(std::sqrt(smooth) * 0.45);
        sum = sum + Mix(Colour{0.09f, 0.03f, 0.24f}, outside, SmoothStep(0.3f, 3.f, pixels));
      }
      canvas.At(x, y) = sum * 0.25f;
    }
  return {Width, Height, ToRgb565(canvas)};
}

IndexedPicture PaintWobblePicture() {
  constexpr int Width = 640, Height = 480;
  IndexedPicture picture;
  picture.Width = Width;
  picture.Height = Height;
  picture.Indices.resize(std::size_t(Width) * Height);

  // Palette: 0..127 a gold ramp (amber, gold, pale yellow), 128..255 a fire
  // ramp (scarlet, orange, apricot), all without blue: the warp's
  // shading runs far above the picture's own colours through its bright
  // phases, where every channel that carries anything saturates, and a colour
  // without blue saturates to yellow or orange instead of burning out to
  // white; the blue tree reads on top of both. Through the dark phases the
  // shading runs well below the picture's own colours, so both ramps start
  // from bright, warm colours rather than from black.
  for (int i = 0; i < 128; ++i) {
    const float t = i / 127.f;
    const Colour hot = t < 0.5f ? Mix({1.0f, 0.74f, 0.0f}, {1.0f, 0.90f, 0.0f}, t / 0.5f)
                                : Mix({1.0f, 0.90f, 0.0f}, {1.0f, 1.0f, 0.0f}, (t - 0.5f) / 0.5f);
    const Colour jewel = t < 0.5f ? Mix({1.0f, 0.55f, 0.0f}, {1.0f, 0.72f, 0.0f}, t / 0.5f)
                                  : Mix({1.0f, 0.72f, 0.0f}, {1.0f, 0.90f, 0.0f}, (t - 0.5f) / 0.5f);
    const Colour both[2] = {hot, jewel};
    for (int k = 0; k < 2; ++k) {
      const int entry = k * 128 + i;
      picture.Palette[entry * 3 + 0] = std::uint8_t(std::lround(std::clamp(both[k].R, 0.f, 1.f) * 255));
      picture.Palette[entry * 3 + 1] = std::uint8_t(std::lround(std::clamp(both[k].G, 0.f, 1.f) * 255));
      picture.Palette[entry * 3 + 2] = std::uint8_t(std::lround(std::clamp(both[k].B, 0.f, 1.f) * 255));
    }
  }

  // A checkerboard of 64-pixel tiles alternating the two ramps; inside each
  // tile a plasma picks the brightness, and thin bright seams outline the tiles
  // so the waves of the warp are easy to follow.
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const int tile = ((x >> 6) + (y >> 6)) & 1;
      const float plasma = 0.5f + 0.18f * std::sin(x / 37.f) + 0.14f * std::sin(y / 23.f + x / 61.f) +
                           0.12f * std::sin(std::hypot(x - 320.f, y - 240.f) / 19.f) +
                           0.10f * (Fractal(x / 48.f, y / 48.f, 3, 9) - 0.5f);
      const int sx = x & 63, sy = y & 63;
      const int seam = std::min({sx, sy, 63 - sx, 63 - sy});
      float v = 0.2f + std::clamp(plasma, 0.f, 1.f) * 0.65f;
      if (seam < 2) v = 1.f;
      else if (seam < 4) v = std::max(v, 0.85f);
      // A ring of light around the middle ties the tiles together.
      const float ring = std::exp(-std::pow((std::hypot(x - 320.f, y - 180.f) - 150.f) / 9.f, 2.f));
      v = std::min(1.f, v + ring * 0.5f + 0.05f * std::sin(x * Pi / 8.f) * std::sin(y * Pi / 8.f));
      picture.Indices[std::size_t(y) * Width + x] = std::uint8_t(tile * 128 + int(std::lround(v * 127)));
    }
  return picture;
}

}  // namespace forge
