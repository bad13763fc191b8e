// The water section's letter texture and water picture.
#include "water.h"

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "water_palette.h"

namespace forge {

namespace {

constexpr float Pi = 3.14159265f;

float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

// Polished chrome along one parameter: a deep sky brightening to a white
// horizon, a sharp fall into dark ground, warm light again towards the bottom.
Colour Chrome(float s) {
  const Colour zenith = {0.10f, 0.18f, 0.45f}, sky = {0.55f, 0.78f, 1.0f}, glint = {1.0f, 1.0f, 1.0f};
  const Colour ground = {0.10f, 0.06f, 0.05f}, earth = {0.45f, 0.26f, 0.14f}, warm = {0.95f, 0.72f, 0.45f};
  if (s < 0.44f) return Mix(zenith, sky, s / 0.44f);
  if (s < 0.50f) return Mix(sky, glint, (s - 0.44f) / 0.06f);
  if (s < 0.53f) return Mix(glint, ground, (s - 0.50f) / 0.03f);
  if (s < 0.80f) return Mix(ground, earth, (s - 0.53f) / 0.27f);
  return Mix(earth, warm, (s - 0.80f) / 0.20f);
}

void SetPaletteEntry(IndexedPicture& picture, int entry, Colour c) {
  picture.Palette[entry * 3 + 0] = std::uint8_t(std::lround(std::clamp(c.R, 0.f, 1.f) * 255));
  picture.Palette[entry * 3 + 1] = std::uint8_t(std::lround(std::clamp(c.G, 0.f, 1.f) * 255));
  picture.Palette[entry * 3 + 2] = std::uint8_t(std::lround(std::clamp(c.B, 0.f, 1.f) * 255));
}

// Pseudo-random 0..1 per integer pair.
float Hash(int x, int y, std::uint32_t seed) { return LatticeValue(x, y, seed); }

struct Pebble {
  float X = 0, Y = 0, RadiusX = 0, RadiusY = 0, Angle = 0;
  Colour Tint;
};

// Distance from a point to the border between its two nearest cell centres
// of a jittered grid: near zero along the cells' borders.
float CellBorder(float x, float y, float cell, std::uint32_t seed) {
  const int cx = int(std::floor(x / cell)), cy = int(std::floor(y / cell));
  float first = 1e9f, second = 1e9f;
  for (int j = cy - 1; j <= cy + 1; ++j)
    for (int i = cx - 1; i <= cx + 1; ++i) {
      const float px = (i + 0.15f + 0.7f * Hash(i, j, seed)) * cell;
      const float py = (j + 0.15f + 0.7f * Hash(i, j, seed + 1)) * cell;
      const float d = std::hypot(x - px, y - py);
      if (d < first) {
        second = first;
        first = d;
      } else if (d < second) {
        second = d;
      }
    }
  return second - first;
}

// Caustic light: the sun focused by the waves into a net of bright threads
// along the borders of strongly warped cells; where two nets cross the light
// gathers.
float Caustic(float x, float y) {
  const float wx = x + 26 * (Fractal(x / 70.f, y / 70.f, 3, 31) - 0.5f);
  const float wy = y + 26 * (Fractal(x / 70.f, y / 70.f, 3, 37) - 0.5f);
  const float coarse = std::exp(-CellBorder(wx, wy, 38, 101) / 3.f);
  const float fine = std::exp(-CellBorder(wy * 1.4f + 11, wx * 1.4f + 5, 38, 103) / 2.5f);
  return std::min(1.f, 0.75f * coarse + 0.45f * fine + 0.6f * coarse * fine);
}

void PaintBed(Canvas& canvas, int left) {
  const Colour sand = {0.50f, 0.46f, 0.34f}, deep = {0.20f, 0.32f, 0.36f};
  const Colour pebbleTints[5] = {
      {0.42f, 0.40f, 0.38f}, {0.50f, 0.36f, 0.28f}, {0.30f, 0.34f, 0.40f}, {0.58f, 0.52f, 0.44f}, {0.36f, 0.30f, 0.26f}};
  // Pebbles gather in drifts: scattered on a jittered grid, dropped where a
  // slow noise says the bed is bare sand.
  std::vector<Pebble> pebbles;
  for (int gy = -1; gy < 20; ++gy)
    for (int gx = -1; gx < 24; ++gx) {
      const float px = left + gx * 19 + Hash(gx, gy, 3) * 19, py = gy * 19 + Hash(gx, gy, 5) * 19;
      if (Fractal(px / 110.f, py / 110.f, 2, 41) < 0.47f) continue;
      Pebble p;
      p.X = px;
      p.Y = py;
      p.RadiusX = 5 + Hash(gx, gy, 7) * 7;
      p.RadiusY = p.RadiusX * (0.6f + Hash(gx, gy, 11) * 0.35f);
      p.Angle = Hash(gx, gy, 13) * Pi;
      p.Tint = pebbleTints[int(Hash(gx, gy, 17) * 4.99f)] * (0.8f + Hash(gx, gy, 19) * 0.4f);
      pebbles.push_back(p);
    }
  for (int y = 0; y < canvas.Height; ++y)
    for (int x = left; x < canvas.Width; ++x) {
      // Sand with wind ripples and grain.
      const float ripple = std::sin((x * 0.8f + y * 0.5f) / 5.f + 6 * Fractal(x / 70.f, y / 70.f, 3, 23));
      const float grain = Hash(x, y, 29) - 0.5f;
      const float depth = Fractal(x / 160.f, y / 160.f, 3, 43);
      Colour c = Mix(sand, deep, Smooth(0.35f, 0.75f, depth)) * (0.92f + 0.08f * ripple + 0.10f * grain);
      // Pebbles with a shadow towards the bottom right and a wet sheen.
      for (const Pebble& p : pebbles) {
        const float dx = x - p.X, dy = y - p.Y;
        if (std::fabs(dx) > 16 || std::fabs(dy) > 16) continue;
        const float cs = std::cos(p.Angle), sn = std::sin(p.Angle);
        const float u = (dx * cs + dy * sn) / p.RadiusX, v = (-dx * sn + dy * cs) / p.RadiusY;
        const float su = ((dx - 2) * cs + (dy - 3) * sn) / p.RadiusX, sv = (-(dx - 2) * sn + (dy - 3) * cs) / p.RadiusY;
        const float r = u * u + v * v, shadow = su * su + sv * sv;
        if (r >= 1 && shadow < 1) c = c * 0.62f;
        if (r < 1) {
          const float dome = std::sqrt(1 - r);
          const float light = 0.65f + 0.35f * dome - 0.25f * (dx + dy) / (p.RadiusX + p.RadiusY);
          c = p.Tint * light + Colour{0.05f, 0.06f, 0.06f} * Smooth(0.55f, 0.95f, dome) * (0.6f + grain);
        }
      }
      // The water tints the bed and the sun's caustics dance on it.
      c = Colour{c.R * 0.78f, c.G * 0.92f, c.B * 0.98f} + Colour{0.13f, 0.17f, 0.15f} * Caustic(float(x), float(y));
      canvas.At(x, y) = c;
    }
  // The stone rim above and below the water: the two edge lines.
  for (int x = left; x < canvas.Width; ++x) {
    canvas.At(x, 0) = {0.62f, 0.60f, 0.52f};
    canvas.At(x, canvas.Height - 1) = {0.16f, 0.15f, 0.13f};
  }
}

// The shore seen from above: dry sand with dune grass on the left, wet sand
// and a line of foam where it meets the water; over it, a brass-railed frame
// with a dark channel that the panels scroll through.
void PaintShore(Canvas& canvas, int width) {
  constexpr int ChannelLeft = 38, ChannelRight = 206, RailWidth = 6;
  const Colour dry = {0.80f, 0.70f, 0.50f}, wet = {0.52f, 0.45f, 0.34f}, foam = {0.92f, 0.95f, 0.95f};
  const Colour grass = {0.32f, 0.42f, 0.18f}, channel = {0.10f, 0.11f, 0.14f};
  const Colour brass = {0.78f, 0.60f, 0.26f}, brassDark = {0.36f, 0.24f, 0.08f};
  for (int y = 0; y < canvas.Height; ++y)
    for (int x = 0; x < width; ++x) {
      const float n = Fractal(x / 40.f, y / 40.f, 4, 51);
      const float shoreline = 212 + 6 * std::sin(y / 23.f) + 5 * (Fractal(0.5f, y / 30.f, 3, 53) - 0.5f);
      const float grain = Hash(x, y, 57) - 0.5f;
      Colour c = Mix(dry, wet, Smooth(shoreline - 30, shoreline - 4, float(x))) * (0.9f + 0.15f * n + 0.08f * grain);
      const float surf = std::fabs(float(x) - shoreline);
      if (surf < 3.5f) c = Mix(c, foam, (1 - surf / 3.5f) * (0.7f + 0.3f * Fractal(x / 4.f, y / 4.f, 2, 59)));
      if (float(x) > shoreline + 3) c = Mix(wet, Colour{0.22f, 0.36f, 0.38f}, Smooth(shoreline, float(width), float(x)));
      // Tufts of dune grass on the dry sand.
      const float tuft = Fractal(x / 9.f, y / 9.f, 2, 61) * Smooth(0.45f, 0.7f, Fractal(x / 50.f, y / 50.f, 2, 67));
      if (x < 34 && tuft > 0.42f) c = grass * (0.7f + tuft);
      canvas.At(x, y) = c;
    }
  // The frame: a channel with a soft inner shadow between two brass rails.
  for (int y = 0; y < canvas.Height; ++y) {
    for (int x = ChannelLeft; x <= ChannelRight; ++x) {
      const float edge = float(std::min(x - ChannelLeft, ChannelRight - x));
      const float waves = 0.04f * std::sin(y / 7.f + x / 19.f);
      canvas.At(x, y) = channel * (0.55f + 0.45f * Smooth(0.f, 10.f, edge)) + Colour{waves, waves, waves * 1.5f};
    }
    for (int r = 0; r < RailWidth; ++r) {
      const float across = std::sin((r + 0.5f) / RailWidth * Pi);
      const Colour rail = Mix(brassDark, brass, across) + Colour{0.2f, 0.18f, 0.12f} * (across > 0.9f ? 1.f : 0.f);
      canvas.At(ChannelLeft - RailWidth + r, y) = rail;
      canvas.At(ChannelRight + 1 + r, y) = rail;
    }
  }
  // Rivets along the rails.
  for (int y = 12; y < canvas.Height; y += 30)
    for (const int cx : {ChannelLeft - RailWidth / 2, ChannelRight + 1 + RailWidth / 2})
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          if (dx * dx + dy * dy <= 5)
            canvas.At(cx + dx, y + dy) = (dx + dy < 0) ? Colour{1.f, 0.92f, 0.65f} : Colour{0.30f, 0.20f, 0.08f};
}

// The bed as seen through the water, which swallows red. The ripple lights
// each pixel with the shade table of the picture's palette, whose brightest
// rows multiply every channel almost ninefold and saturate it: a channel kept
// below a tenth stays short of full, so steep wave fronts turn pale aqua
// foam, not white, and the dark side falls through deep blue-green first.
void SeenThroughWater(Canvas& canvas, int shoreWidth) {
  constexpr float MaxRed = 0.075f;
  for (int y = 0; y < canvas.Height; ++y)
    for (int x = shoreWidth; x < canvas.Width; ++x) {
      const Colour c = canvas.At(x, y);
      const float red = std::clamp(c.R, 0.f, 1.f);
      // Green and blue drawn a third of the way together, so the bed is a
      // muted blue-green rather than a vivid teal; the red's light goes to both.
      const float mean = (c.G + c.B) * 0.5f;
      const float green = 0.65f * c.G + 0.35f * mean, blue = 0.65f * c.B + 0.35f * mean;
      canvas.At(x, y) = {red * MaxRed, std::min(1.f, green * 0.9f + red * 0.16f), std::min(1.f, blue * 0.95f + red * 0.12f)};
    }
}

}  // namespace

IndexedPicture PaintLetterTexture() {
  constexpr int Side = 256, WallTop = 224, RimFront = 228, RimBack = 252;
  IndexedPicture picture;
  picture.Width = Side;
  picture.Height = Side;
  picture.Indices.resize(std::size_t(Side) * Side);
  for (int i = 0; i < 256; ++i) SetPaletteEntry(picture, i, Chrome(i / 255.f));
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      float s;
      if (y < WallTop) {
        // The horizon sways across the face, so every letter catches it differently.
        s = (y - 8) / 208.f + 0.045f * std::sin(x * 2 * Pi / 80.f) + 0.05f * (Fractal(x / 32.f, y / 32.f, 3, 71) - 0.5f);
      } else {
        // The walls: from the glint at the front rim into the dark ground.
        s = 0.47f + 0.12f * std::clamp(float(y - RimFront) / float(RimBack - RimFront), 0.f, 1.f) +
            0.015f * std::sin(x * 2 * Pi / 32.f);
      }
      picture.Indices[std::size_t(y) * Side + x] = std::uint8_t(std::lround(std::clamp(s, 0.f, 1.f) * 255));
    }
  return picture;
}

IndexedPicture PaintWaterPicture() {
  constexpr int Width = 640, Height = 360, ShoreWidth = 224;
  Canvas canvas(Width, Height);
  PaintShore(canvas, ShoreWidth);
  PaintBed(canvas, ShoreWidth);
  SeenThroughWater(canvas, ShoreWidth);
  IndexedPicture picture;
  picture.Width = Width;
  picture.Height = Height;
  picture.Indices.resize(std::size_t(Width) * Height);
  QuantiseColumns(canvas, 0, ShoreWidth, 0, 112, picture);
  QuantiseColumns(canvas, ShoreWidth, Width, 112, 144, picture);
  return picture;
}

}  // namespace forge
