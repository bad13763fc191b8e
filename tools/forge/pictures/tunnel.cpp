// The tunnel's pictures. The textures tile: every pattern and every noise
// repeats with the picture's side, so the tube's wall streams past without a
// seam. The wall is lit through the show's shade table, a little brighter
// than its own colours near the eye and up to nine times brighter next to the
// ball, so its palette keeps red low: lit panels turn ice blue and cyan, the
// amber seams turn gold, and the wall fades to deep blue away from the light.
#include "tunnel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "noise.h"
#include "text.h"

namespace forge {

namespace {

constexpr int TextureSide = 256;
constexpr float Pi = std::numbers::pi_v<float>;

// Octaves of TiledNoise over a square of side texels; cells is the coarsest
// lattice across it. 0..1.
float TileFractal(float x, float y, float side, int cells, int octaves, std::uint32_t seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    const int period = cells << o;
    sum += TiledNoise(x / side * period, y / side * period, period, seed + std::uint32_t(o) * 131u) * weight;
    total += weight;
    weight *= 0.5f;
  }
  return sum / total;
}

struct PaletteStop {
  float At;  // 0..1 along the ramp
  Colour C;
};

// Fills palette entries first..last with a ramp through the stops (8-bit channels).
void Ramp(IndexedPicture& picture, int first, int last, std::initializer_list<PaletteStop> stops) {
  for (int i = first; i <= last; ++i) {
    const float t = last == first ? 0.f : float(i - first) / float(last - first);
    const PaletteStop* lo = stops.begin();
    const PaletteStop* hi = stops.begin();
    for (const PaletteStop& s : stops) {
      if (s.At <= t) lo = &s;
      if (s.At >= t) {
        hi = &s;
        break;
      }
    }
    const float span = hi->At - lo->At;
    const Colour c = span > 0 ? Mix(lo->C, hi->C, (t - lo->At) / span) : lo->C;
    picture.Palette[i * 3 + 0] = std::uint8_t(std::clamp(int(std::lround(c.R * 255)), 0, 255));
    picture.Palette[i * 3 + 1] = std::uint8_t(std::clamp(int(std::lround(c.G * 255)), 0, 255));
    picture.Palette[i * 3 + 2] = std::uint8_t(std::clamp(int(std::lround(c.B * 255)), 0, 255));
  }
}

constexpr float Bayer4[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// value 0..1 to an index first..last with an ordered dither.
std::uint8_t Level(float value, int first, int last, int x, int y) {
  const float d = (Bayer4[(y & 3) * 4 + (x & 3)] + 0.5f) / 16.f;
  const int steps = last - first;
  return std::uint8_t(first + std::clamp(int(std::clamp(value, 0.f, 1.f) * steps + d), 0, steps));
}

IndexedPicture Indexed(int width, int height) {
  IndexedPicture picture;
  picture.Width = width;
  picture.Height = height;
  picture.Indices.assign(std::size_t(width) * height, 0);
  return picture;
}

}  // namespace

// Four columns of panels around the tube and four along it; each panel is
// bevelled, brushed and cut by vents, and amber light shows in the seams
// that run along the tube.
IndexedPicture PaintTunnelWall() {
  IndexedPicture wall = Indexed(TextureSide, TextureSide);
  Ramp(wall, 0, 191, {{0, {0.01f, 0.015f, 0.04f}}, {0.45f, {0.03f, 0.09f, 0.19f}}, {0.8f, {0.07f, 0.19f, 0.31f}},
                      {1, {0.18f, 0.38f, 0.50f}}});
  Ramp(wall, 192, 255, {{0, {0.20f, 0.07f, 0.01f}}, {0.6f, {0.62f, 0.30f, 0.04f}}, {1, {0.90f, 0.62f, 0.22f}}});
  constexpr int Panel = 64;
  for (int y = 0; y < TextureSide; ++y)
    for (int x = 0; x < TextureSide; ++x) {
      const int px = x % Panel, py = y % Panel;
      const float grain = TileFractal(float(x), float(y) * 0.25f, TextureSide, 8, 4, 41);
      const float rust = TileFractal(float(x), float(y), TextureSide, 4, 5, 42);
      // Distance to the panel's edge, for the bevel and the seams.
      const int ex = std::min(px, Panel - 1 - px), ey = std::min(py, Panel - 1 - py);
      const bool seamAlong = ex < 3;   // seams along the tube (U steps) glow
      const bool seamAcross = ey < 2;  // ribs across it stay dark
      if (seamAlong && !seamAcross) {
        const float glow = 1.f - ex / 3.f + 0.2f * grain;
        wall.Indices[y * TextureSide + x] = Level(glow, 192, 255, x, y);
        continue;
      }
      float v = 0.42f + 0.22f * (grain - 0.5f) + 0.25f * (rust - 0.5f);
      if (seamAcross) v = 0.08f;
      // Bevel: lit along the panel's first rows and columns, shaded along its last.
      if (ex < 7 || ey < 7) {
        const bool lit = (px < 7 && px <= py) || (py < 7 && py < px);
        v += lit ? 0.28f : -0.2f;
      }
      // Vents: three slits across every other panel, a row of rivets on the others.
      const bool vented = ((x / Panel) + (y / Panel)) % 2 == 0;
      if (vented && px > 16 && px < 48 && (py % 12) > 20 % 12 && py > 14 && py < 50 && (py % 12) < 8)
        v = 0.05f + 0.05f * grain;
      if (!vented) {
        const float rx = float((px - 4) % 14) - 6.f, ry = float(py) - 11.f;
        if (px > 10 && px < 56 && rx * rx + ry * ry < 6.f) v = 0.9f - 0.05f * (rx + ry);
        const float cx = px - 32.f, cy = py - 38.f;
        const float r = std::sqrt(cx * cx + cy * cy);
        if (r < 13.f) v = r > 10.f ? 0.12f : 0.55f + 0.3f * (cy < 0 ? 1.f : -0.4f) * SmoothStep(4.f, 10.f, r);
      }
      wall.Indices[y * TextureSide + x] = Level(v, 0, 191, x, y);
    }
  return wall;
}

// Hammered bronze with verdigris in the hollows. The ball and the flyer are
// drawn unlit and carry their light in V (0 turned away, 128 facing the
// light), so the rows brighten from the top to the middle and darken again
// to the bottom, which meets the top: the picture tiles both ways.
IndexedPicture PaintTunnelMetal() {
  IndexedPicture metal = Indexed(TextureSide, TextureSide);
  Ramp(metal, 0, 255, {{0, {0.04f, 0.03f, 0.05f}}, {0.3f, {0.36f, 0.20f, 0.07f}}, {0.6f, {0.86f, 0.58f, 0.20f}},
                       {0.85f, {1.0f, 0.82f, 0.45f}}, {1, {1.0f, 0.98f, 0.90f}}});
  for (int y = 0; y < TextureSide; ++y)
    for (int x = 0; x < TextureSide; ++x) {
      const float facing = 1.f - std::abs(y - 128.f) / 128.f;  // 0 in shadow, 1 facing the light
      const float light = 0.2f + 0.62f * facing + 0.3f * std::pow(facing, 10.f);
      // Dents: cells of a tiled lattice, each a shallow dish.
      const float cells = 16.f;
      const float gx = x / float(TextureSide) * cells, gy = y / float(TextureSide) * cells;
      const float fx = gx - std::floor(gx) - 0.5f, fy = gy - std::floor(gy) - 0.5f;
      const float dish = -fy * (1.f - std::min(1.f, (fx * fx + fy * fy) * 3.f));
      const float n = TileFractal(float(x), float(y), TextureSide, 8, 4, 71);
      const float patina = SmoothStep(0.6f, 0.72f, TileFractal(float(x), float(y), TextureSide, 4, 4, 72));
      const float v = light * (0.92f + 0.25f * dish + 0.3f * (n - 0.5f)) * (1 - 0.35f * patina);
      metal.Indices[y * TextureSide + x] = Level(v, 0, 255, x, y);
    }
  return metal;
}

// The dome over the shaft: V runs from the zenith (0) down to the horizon
// (row 186, the dome's rim) and on into the dusk below it; U goes once
// around. Dusk blue overhead with stars and a glowing nebula where the
// stopped camera looks up the shaft, rose and amber at the horizon, streaks
// of cloud.
IndexedPicture PaintTunnelSky() {
  IndexedPicture sky = Indexed(TextureSide, TextureSide);
  constexpr int Steps = 64;  // down the sky, four brightnesses of cloud on each
  for (int step = 0; step < Steps; ++step) {
    const float t = step / float(Steps - 1);
    Colour base, cloud;
    if (t < 0.45f) {
      base = Mix({0.09f, 0.16f, 0.42f}, {0.30f, 0.16f, 0.45f}, t / 0.45f);
      cloud = {0.95f, 0.55f, 1.0f};  // the nebula
    } else if (t < 0.73f) {
      base = Mix({0.30f, 0.16f, 0.45f}, {0.95f, 0.45f, 0.40f}, (t - 0.45f) / 0.28f);
      cloud = {1.0f, 0.92f, 0.85f};
    } else if (t < 0.76f) {
      base = Mix({0.95f, 0.45f, 0.40f}, {1.0f, 0.80f, 0.45f}, (t - 0.73f) / 0.03f);
      cloud = {1.0f, 0.92f, 0.85f};
    } else {
      base = Mix({0.55f, 0.30f, 0.35f}, {0.10f, 0.05f, 0.12f}, (t - 0.76f) / 0.24f);
      cloud = {1.0f, 0.92f, 0.85f};
    }
    for (int level = 0; level < 4; ++level) {
      const Colour c = Mix(base, cloud, level * 0.22f);
      const int i = step * 4 + level;
      sky.Palette[i * 3 + 0] = std::uint8_t(std::clamp(int(c.R * 255), 0, 255));
      sky.Palette[i * 3 + 1] = std::uint8_t(std::clamp(int(c.G * 255), 0, 255));
      sky.Palette[i * 3 + 2] = std::uint8_t(std::clamp(int(c.B * 255), 0, 255));
    }
  }
  for (int y = 0; y < TextureSide; ++y)
    for (int x = 0; x < TextureSide; ++x) {
      const float t = std::min(1.f, y / 248.f);
      const float d = (Bayer4[(y & 3) * 4 + (x & 3)] + 0.5f) / 16.f;
      const int step = std::clamp(int(t * (Steps - 1) + d), 0, Steps - 1);
      // Cloud streaks thicken towards the horizon; overhead, the nebula's
      // wisps fade out by 40 degrees from the zenith.
      const float streak = TileFractal(float(x), float(y) * 4.f, TextureSide, 4, 4, 91);
      float cloud = SmoothStep(0.5f, 0.8f, streak) * SmoothStep(0.25f, 0.7f, t) * 3.f;
      const float wisp = TileFractal(float(x), float(y), TextureSide, 4, 5, 95);
      cloud += SmoothStep(0.45f, 0.75f, wisp) * (1.f - SmoothStep(0.1f, 0.45f, t)) * 3.f;
      if (t < 0.5f && LatticeValue(x, y, 93) > 0.993f) cloud = 3.f;
      sky.Indices[y * TextureSide + x] = std::uint8_t(step * 4 + std::clamp(int(cloud + d), 0, 3));
    }
  return sky;
}

// A word in wide letters with a halo, as grey levels; the outermost columns
// and the last line stay 0 because the show's smear reads a little past them.
IndexedPicture PaintTunnelGlowPlate() {
  constexpr int Width = 210, Height = 96;
  IndexedPicture plate = Indexed(Width, Height);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) plate.Palette[i * 3 + c] = std::uint8_t(i);
  const Mask word = RenderText("DejaVuSans-Bold.ttf", 44, "WARP", 8, 0);
  // The line under it in bold capitals 13 pixels tall, narrowed to fit the
  // plate, stems widened so the smear keeps them saturated: full white, they
  // cover the tunnel's stripes instead of letting them through.
  const Mask small =
      WidenStems(RenderText("DejaVuSansCondensed-Bold.ttf", 18, "SECTOR 08 > DEEP CORE", 0, 0, 15), 1);
  Mask plateMask(Width, Height);
  const int wx = (Width - word.Width) / 2, wy = 10, sx = (Width - small.Width) / 2, sy = 66;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      plateMask.Ref(x, y) = std::max(word.At(x - wx, y - wy), std::min(1.f, small.At(x - sx, y - sy) * 1.2f));
  const Mask halo = Blur(plateMask, 4);
  for (int y = 0; y < Height - 1; ++y)
    for (int x = 4; x < Width - 4; ++x) {
      // A frame of two thin lines above and below.
      const bool rule = (y == 4 || y == 61) && x > 12 && x < Width - 12;
      const float v = std::max({plateMask.At(x, y), halo.At(x, y) * 0.7f, rule ? 0.55f : 0.f});
      plate.Indices[y * Width + x] = std::uint8_t(std::clamp(int(v * 255), 0, 255));
    }
  return plate;
}

namespace {

// Signed distance to a capsule from a to b of radius r (2D).
float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.f, 1.f);
  return std::hypot(px - dx * h, py - dy * h) - r;
}

float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.f) * std::min(rx, ry);
}

}  // namespace

// A deep-sea diver in a brass helmet, standing, lit warm from the upper
// left like the tunnel's amber seams, with a cold blue rim on the right. The
// figure is built of rounded parts; each part is shaded as a rounded body
// from its own outline. The shape's edge is hard (every pixel is figure or
// key) and drawn dark, so it sits cleanly over the scene.
Picture16 PaintPortrait() {
  constexpr int Width = 136, Height = 398;
  enum Material { Brass, Suit, Leather, Belt };
  struct Part {
    Material Kind;
    float Radius;  // how deep the part's roundness goes, in pixels
    float (*Distance)(float x, float y);
  };
  static constexpr Part Parts[] = {
      {Suit, 36, [](float x, float y) { return Capsule(x, y, 68, 112, 68, 190, 36); }},
      {Brass, 18, [](float x, float y) { return Capsule(x, y, 68, 104, 68, 150, 20); }},  // the chest weight
      {Brass, 14, [](float x, float y) { return Ellipse(x, y, 68, 92, 44, 14); }},        // the collar
      {Brass, 34, [](float x, float y) { return Ellipse(x, y, 68, 52, 34, 38); }},        // the helmet
      {Belt, 12, [](float x, float y) { return Ellipse(x, y, 68, 206, 34, 12); }},
      {Suit, 15, [](float x, float y) { return std::min(Capsule(x, y, 54, 214, 50, 300, 15), Capsule(x, y, 50, 300, 48, 372, 13)); }},
      {Suit, 15, [](float x, float y) { return std::min(Capsule(x, y, 82, 214, 88, 300, 15), Capsule(x, y, 88, 300, 92, 372, 13)); }},
      {Leather, 11, [](float x, float y) { return Ellipse(x, y, 42, 382, 20, 11); }},
      {Leather, 11, [](float x, float y) { return Ellipse(x, y, 98, 384, 20, 11); }},
      {Suit, 12, [](float x, float y) { return std::min(Capsule(x, y, 34, 104, 18, 170, 12), Capsule(x, y, 18, 170, 22, 232, 11)); }},
      {Suit, 12, [](float x, float y) { return std::min(Capsule(x, y, 102, 104, 118, 168, 12), Capsule(x, y, 118, 168, 110, 228, 11)); }},
      {Leather, 12, [](float x, float y) { return Ellipse(x, y, 22, 242, 12, 14); }},
      {Leather, 12, [](float x, float y) { return Ellipse(x, y, 110, 238, 12, 14); }},
  };
  const Part* helmet = &Parts[3];
  const float lx = -0.55f, ly = -0.45f, lz = 0.70f;  // the warm key light
  Canvas canvas(Width, Height);
  Mask inside(Width, Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f;
      // The part that covers this pixel; later parts lie in front of earlier ones.
      const Part* part = nullptr;
      float body = 1e9f, d = 1e9f;
      for (const Part& p : Parts) {
        const float pd = p.Distance(fx, fy);
        body = std::min(body, pd);
        if (pd <= 0) part = &p, d = pd;
      }
      if (part == nullptr) continue;
      inside.Ref(x, y) = 1;
      // A rounded body: the normal leans out along the outline's gradient
      // and faces the viewer in the middle.
      const float gx = part->Distance(fx + 1, fy) - part->Distance(fx - 1, fy);
      const float gy = part->Distance(fx, fy + 1) - part->Distance(fx, fy - 1);
      const float g = std::max(std::hypot(gx, gy), 1e-3f);
      const float depth = std::min(1.f, -d / part->Radius);
      const float nz = std::sqrt(1.f - (1.f - depth) * (1.f - depth));
      const float nxy = std::sqrt(std::max(0.f, 1.f - nz * nz));
      const float nx = gx / g * nxy, ny = gy / g * nxy;
      const float key = std::max(0.f, nx * lx + ny * ly + nz * lz);
      const float rim = std::pow(std::max(0.f, nx), 3.f);
      const float shine = std::pow(key, 24.f);
      Colour c;
      switch (part->Kind) {
        case Brass:
          c = Colour{0.20f, 0.10f, 0.03f} + Colour{0.85f, 0.58f, 0.22f} * key + Colour{1.f, 0.95f, 0.8f} * shine;
          break;
        case Suit: {
          const float seam = std::abs(std::fmod(fy, 26.f) - 13.f) < 0.8f ? 0.6f : 1.f;
          c = (Colour{0.04f, 0.06f, 0.12f} + Colour{0.30f, 0.40f, 0.55f} * key) * seam +
              Colour{0.5f, 0.6f, 0.7f} * (shine * 0.3f);
          break;
        }
        case Leather:
          c = Colour{0.05f, 0.04f, 0.04f} + Colour{0.30f, 0.24f, 0.20f} * key + Colour{0.6f, 0.5f, 0.4f} * (shine * 0.5f);
          break;
        case Belt:
          c = Colour{0.06f, 0.05f, 0.04f} + Colour{0.30f, 0.25f, 0.18f} * key;
          if (std::abs(fx - 68) < 7) c = Colour{0.45f, 0.30f, 0.08f} + Colour{0.6f, 0.45f, 0.2f} * key;
          break;
      }
      c = c + Colour{0.10f, 0.45f, 0.75f} * (rim * 0.6f);
      // The helmet's front port: glass with a bright reflection, ringed by bolts.
      const float port = Ellipse(fx, fy, 68, 54, 18, 18);
      if (part == helmet && port <= 0) {
        const float glass = std::min(1.f, -port / 18.f);
        c = Mix({0.03f, 0.18f, 0.28f}, {0.40f, 0.90f, 1.0f}, glass * glass);
        if (Ellipse(fx, fy, 61, 46, 5, 4) <= 0) c = {1.f, 1.f, 1.f};
      } else if (part == helmet && port < 3) {
        c = {0.22f, 0.12f, 0.04f};
      } else if (part == helmet && port > 5 && port < 9 &&
                 std::fmod(std::atan2(fy - 54, fx - 68) / (2 * Pi) * 8 + 8.f, 1.f) < 0.25f) {
        c = Colour{0.8f, 0.65f, 0.4f} + Colour{0.2f, 0.2f, 0.2f} * key;
      }
      // A dark line along the outline keeps the edge crisp over any wall.
      if (body > -1.6f) c = {0.03f, 0.03f, 0.05f};
      canvas.At(x, y) = c;
    }
  Picture16 picture{Width, Height, ToRgb565(canvas)};
  for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
    if (inside.Alpha[i] == 0) picture.Pixels[i] = 0;
    else if (picture.Pixels[i] == 0) picture.Pixels[i] = 0x0821;  // darkest colour that is not the key
  }
  return picture;
}

// "DEEPER STILL" in heavy oblique capitals: molten gold above a hard dark
// outline, so it reads over any part of the tunnel.
Picture16 PaintTunnelCaption() {
  constexpr int Width = 524, Height = 100;
  Canvas canvas(Width, Height);
  // The largest size whose lettering and outline fit the plate.
  int size = 64;
  Mask letters = RenderText("DejaVuSans-BoldOblique.ttf", size, "DEEPER STILL", 6, 0);
  while (letters.Width > Width - 24 || letters.Height > Height - 12)
    letters = RenderText("DejaVuSans-BoldOblique.ttf", --size, "DEEPER STILL", 6, 0);
  const int lx = (Width - letters.Width) / 2, ly = (Height - letters.Height) / 2;
  Mask fill(Width, Height), outline(Width, Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) fill.Ref(x, y) = letters.At(x - lx, y - ly);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      float m = 0;
      for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
          if (dx * dx + dy * dy <= 16) m = std::max(m, fill.At(x + dx, y + dy));
      outline.Ref(x, y) = m;
    }
  Picture16 picture{Width, Height, {}};
  for (int y = 0; y < Height; ++y) {
    const float t = float(y - ly) / float(std::max(letters.Height, 1));
    const Colour gold = t < 0.5f ? Mix({1.0f, 0.98f, 0.80f}, {1.0f, 0.72f, 0.20f}, t * 2)
                                 : Mix({0.85f, 0.35f, 0.05f}, {1.0f, 0.80f, 0.35f}, (t - 0.5f) * 2);
    for (int x = 0; x < Width; ++x) {
      const float a = fill.At(x, y);
      canvas.At(x, y) = a >= 0.5f ? gold : Colour{0.05f, 0.03f, 0.08f};
    }
  }
  picture.Pixels = ToRgb565(canvas);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      std::uint16_t& p = picture.Pixels[y * Width + x];
      if (outline.At(x, y) < 0.5f) p = 0;
      else if (p == 0) p = 0x0821;
    }
  return picture;
}

}  // namespace forge
