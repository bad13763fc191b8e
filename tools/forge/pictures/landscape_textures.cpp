// The landscape's textures. Each is painted on a float canvas from noise that
// repeats across the picture's edges, so it tiles without a seam, and is then
// reduced to a palette of its own. The show lights them through shade tables
// whose level 166 is the picture's own colour; faces near the camera are lit
// up to level 180 (about 1.4 times brighter), so the colours stay well below
// white. The land is the exception: most of it is seen from thousands of units
// away, where the fog has taken half its light, so it is painted brighter.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "landscape.h"
#include "noise.h"
#include "objects/landscape_sky.h"

namespace forge {

namespace {

constexpr int Side = 256;
constexpr float Pi = std::numbers::pi_v<float>;

// Noise over the picture: cells lattice steps across it, repeating at its edges.
float Field(int x, int y, int cells, int octaves, unsigned seed) {
  return TiledFractal(x * float(cells) / Side, y * float(cells) / Side, cells, octaves, seed);
}

// Ridges: bright lines where the noise crosses its middle.
float Ridge(int x, int y, int cells, int octaves, unsigned seed) {
  return 1 - std::abs(Field(x, y, cells, octaves, seed) * 2 - 1);
}

float Distance2(float ax, float ay, float bx, float by) {
  float dx = std::abs(ax - bx), dy = std::abs(ay - by);
  dx = std::min(dx, Side - dx);
  dy = std::min(dy, Side - dy);
  return dx * dx + dy * dy;
}

}  // namespace

IndexedPicture Quantise(const Canvas& canvas) {
  const std::size_t n = canvas.Pixels.size();
  std::vector<std::array<float, 3>> pixels(n);
  for (std::size_t k = 0; k < n; ++k) {
    const Colour& c = canvas.Pixels[k];
    pixels[k] = {std::clamp(c.R, 0.f, 1.f), std::clamp(c.G, 0.f, 1.f), std::clamp(c.B, 0.f, 1.f)};
  }
  // Start from 256 pixels spread evenly over the brightness order, then let
  // each colour move to the mean of the pixels nearest to it.
  std::vector<std::size_t> order(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = k;
  auto brightness = [&](std::size_t k) { return pixels[k][0] * 0.3f + pixels[k][1] * 0.59f + pixels[k][2] * 0.11f; };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return brightness(a) < brightness(b); });
  std::array<std::array<float, 3>, 256> palette;
  for (int c = 0; c < 256; ++c) palette[c] = pixels[order[(n - 1) * c / 255]];
  std::vector<std::uint8_t> nearest(n);
  for (int round = 0; round < 8; ++round) {
    std::array<std::array<double, 4>, 256> sums{};
    for (std::size_t k = 0; k < n; ++k) {
      float best = 1e9f;
      int bestColour = 0;
      for (int c = 0; c < 256; ++c) {
        const float dr = pixels[k][0] - palette[c][0], dg = pixels[k][1] - palette[c][1], db = pixels[k][2] - palette[c][2];
        const float d = dr * dr * 0.3f + dg * dg * 0.59f + db * db * 0.11f;
        if (d < best) {
          best = d;
          bestColour = c;
        }
      }
      nearest[k] = std::uint8_t(bestColour);
      for (int ch = 0; ch < 3; ++ch) sums[bestColour][ch] += pixels[k][ch];
      sums[bestColour][3] += 1;
    }
    for (int c = 0; c < 256; ++c)
      if (sums[c][3] > 0)
        for (int ch = 0; ch < 3; ++ch) palette[c][ch] = float(sums[c][ch] / sums[c][3]);
  }
  IndexedPicture picture;
  picture.Width = canvas.Width;
  picture.Height = canvas.Height;
  picture.Indices = nearest;
  for (int c = 0; c < 256; ++c)
    for (int ch = 0; ch < 3; ++ch) picture.Palette[c * 3 + ch] = std::uint8_t(std::lround(palette[c][ch] * 255));
  return picture;
}

IndexedPicture PaintLandTexture() {
  Canvas canvas(Side, Side);
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      const float patches = Field(x, y, 3, 5, 31);
      const float rockiness = Field(x, y, 4, 4, 32);
      const float fine = Field(x, y, 32, 3, 33);
      const float blades = Field(x, y, 96, 2, 34);
      const Colour grass = Mix(Mix({0.10f, 0.22f, 0.06f}, {0.30f, 0.38f, 0.11f}, patches), {0.20f, 0.30f, 0.08f},
                               blades * 0.6f) *
                           (0.75f + 0.5f * fine);
      const Colour earth = Mix({0.25f, 0.17f, 0.10f}, {0.36f, 0.27f, 0.16f}, fine) * (0.85f + 0.3f * blades);
      const float cracks = std::pow(Ridge(x, y, 10, 3, 35), 6.f);
      const Colour rock =
          Mix({0.30f, 0.29f, 0.27f}, {0.46f, 0.43f, 0.38f}, Field(x, y, 16, 4, 36)) * (1 - 0.55f * cracks);
      const float earthAmount = SmoothStep(0.50f, 0.58f, patches + 0.25f * (fine - 0.5f));
      const float rockAmount = SmoothStep(0.60f, 0.66f, rockiness + 0.2f * (fine - 0.5f));
      const Colour c = Mix(Mix(grass, earth, earthAmount), rock, rockAmount) * 2.1f;
      // A fifth of the way to its own grey: as bright, less vivid.
      const float grey = c.R * 0.3f + c.G * 0.59f + c.B * 0.11f;
      canvas.At(x, y) = Mix(c, {grey, grey, grey}, 0.2f);
    }
  return Quantise(canvas);
}

IndexedPicture PaintStoneTexture() {
  Canvas canvas(Side, Side);
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      const float grain = Field(x, y, 24, 4, 41);
      const float body = Field(x, y, 4, 5, 42);
      const float cracks = std::pow(Ridge(x, y, 6, 4, 43), 8.f);
      Colour stone = Mix({0.28f, 0.27f, 0.26f}, {0.50f, 0.48f, 0.44f}, body) * (0.8f + 0.4f * grain);
      stone = stone * (1 - 0.6f * cracks);
      const float lichen = SmoothStep(0.55f, 0.65f, Field(x, y, 8, 4, 44));
      canvas.At(x, y) = Mix(stone, Colour{0.36f, 0.40f, 0.16f} * (0.7f + 0.6f * grain), lichen * 0.8f);
    }
  return Quantise(canvas);
}

// The sky is read as a helix. The show addresses a texel as v * 256 + u, so a
// U that runs past 256 carries into the next row: the dome's U runs four times
// around the picture and each lap reads one row lower. Texel (column c, row r)
// therefore holds the sky at height r - 1 + c / 256: the last column of a row
// meets the first column of the next without a seam, and the dome lowers its V
// by U / 256 at every vertex, so that both ends of its ring read the same row.
// Heights map to elevations by the dome's rings (objects/landscape_sky.h).
//
// Below the horizon the dome shows only where the ground's tiles have been
// left out, past 16000 units of depth: there it is painted as the ground
// looks at that depth (the fog has taken a third of its light), so the land
// runs on. Above the horizon stand two ranges of mountains in the haze, dark
// against the glow, the far one paler and higher: wherever a tile of high
// ground ends, the mountains rise behind its edge.
namespace {

Colour SkyOnly(float x, float elevation) {
  const Colour zenith{0.05f, 0.06f, 0.18f}, high{0.13f, 0.16f, 0.38f}, low{0.40f, 0.32f, 0.44f};
  const Colour glow{0.66f, 0.44f, 0.34f};
  const float t = std::clamp(1.f - elevation / 90.f, 0.f, 1.f);
  const float y = 199.f * t;  // the noise's rows, as the sky has always been painted
  Colour c = t < 0.6f ? Mix(zenith, high, t / 0.6f) : t < 0.9f ? Mix(high, low, (t - 0.6f) / 0.3f)
                                                               : Mix(low, glow, (t - 0.9f) / 0.1f);
  // Clouds stretched along the horizon, thicker towards it, lit from below by
  // the glow. Few octaves and wide edges: a texel covers about four pixels of
  // the view, so fine detail would show as blocks.
  const float density = TiledFractal(x * 6.f / Side, y * 14.f / Side, 6, 4, 51);
  const float cover = SmoothStep(0.40f - 0.10f * t, 0.78f - 0.1f * t, density) * SmoothStep(0.05f, 0.35f, t);
  const float lit = SmoothStep(0.2f, 1.f, t) * (0.65f + 0.35f * TiledFractal(x * 8.f / Side, y * 12.f / Side, 8, 2, 52));
  const Colour cloud = Mix(Colour{0.20f, 0.18f, 0.30f}, Colour{0.74f, 0.52f, 0.46f}, lit);
  return Mix(c, cloud, cover * 0.8f);
}

// The ridge line of a range, in degrees above the horizon: peaks folded from
// noise, so the crests are sharp and the valleys round.
float RangeTop(float x, float low, float high, int cells, unsigned seed) {
  const float fold = 1 - std::abs(2 * TiledFractal(x * float(cells) / Side, 0.5f, cells, 4, seed) - 1);
  return low + (high - low) * std::pow(fold, 1.8f);
}

Colour SkyAt(float x, float elevation) {
  const Colour ground{0.105f, 0.155f, 0.060f}, groundDark{0.075f, 0.110f, 0.045f};
  const Colour farRange{0.36f, 0.27f, 0.34f}, nearRange{0.22f, 0.18f, 0.23f}, foot{0.13f, 0.15f, 0.11f};
  // Gullies and lit faces on the mountains, patches of field and wood on the land.
  const float rock = TiledFractal(x * 24.f / Side, elevation * 1.2f, 24, 3, 58);
  if (elevation < 0) {
    const float field = TiledFractal(x * 32.f / Side, elevation * 0.6f, 32, 3, 59);
    const Colour land = Mix(groundDark, ground, SmoothStep(0.3f, 0.7f, field));
    return Mix(foot, land, SmoothStep(-0.5f, -3.f, elevation));
  }
  // Each range over what lies behind it, its crest blended over a third of a
  // degree so that the texels' steps do not show along it.
  const float farTop = RangeTop(x, 2.5f, 9.f, 5, 56), nearTop = RangeTop(x, 0.8f, 4.5f, 9, 57);
  Colour c = SkyOnly(x, elevation);
  const Colour far = Mix(farRange * (0.9f + 0.2f * rock), nearRange, SmoothStep(0.f, 6.f, farTop - elevation) * 0.4f);
  c = Mix(c, far, SmoothStep(0.f, 0.35f, farTop - elevation) * 0.85f);
  const Colour near = Mix(foot, nearRange * (0.9f + 0.2f * rock), SmoothStep(0.f, 1.5f, elevation));
  return Mix(c, near, SmoothStep(0.f, 0.35f, nearTop - elevation));
}

}  // namespace

IndexedPicture PaintSkyTexture() {
  Canvas canvas(Side, Side);
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x)
      canvas.At(x, y) = SkyAt(float(x), float(objects::SkyElevationAt(y - 1 + x / double(Side))));
  return Quantise(canvas);
}

// Dark basalt cut by a web of glowing channels (the edges between cells of
// scattered points) with rings of light around some of the points.
IndexedPicture PaintMystTexture() {
  Canvas canvas(Side, Side);
  constexpr int Points = 18;
  float px[Points], py[Points];
  for (int k = 0; k < Points; ++k) {
    px[k] = LatticeValue(k, 0, 61) * Side;
    py[k] = LatticeValue(k, 1, 61) * Side;
  }
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      float d1 = 1e9f, d2 = 1e9f;
      int nearest = 0;
      for (int k = 0; k < Points; ++k) {
        const float d = Distance2(float(x), float(y), px[k], py[k]);
        if (d < d1) {
          d2 = d1;
          d1 = d;
          nearest = k;
        } else if (d < d2) {
          d2 = d;
        }
      }
      const float edge = std::sqrt(d2) - std::sqrt(d1);
      const float channel = std::exp(-edge * edge / 6.f);
      const float halo = std::exp(-edge / 7.f) * 0.35f;
      const float r = std::sqrt(d1);
      const float ring = nearest % 3 == 0 ? std::exp(-std::pow(std::fmod(r, 14.f) - 7.f, 2.f) / 2.f) * SmoothStep(34.f, 10.f, r) : 0.f;
      const float grain = Field(x, y, 32, 3, 62);
      const Colour stone = Mix({0.10f, 0.10f, 0.13f}, {0.24f, 0.22f, 0.28f}, Field(x, y, 6, 4, 63)) * (0.8f + 0.4f * grain);
      const Colour light = Mix({0.10f, 0.70f, 0.75f}, {0.55f, 0.30f, 0.85f}, float(nearest % 4) / 3.f);
      const float pulse = 0.7f + 0.3f * std::sin(2 * Pi * (x + y) / Side * 2);
      canvas.At(x, y) = stone + light * (channel * 0.8f + halo * 0.5f + ring * 0.6f) * pulse;
    }
  return Quantise(canvas);
}

// Along U (the knot's length) bands of brushed gold inlaid with the
// landscape's own colours (moss, earth, the dusk's violet, lichen) parted by
// dark grooves; around V (the tube) a highlight as from a light overhead.
IndexedPicture PaintKnotTexture() {
  Canvas canvas(Side, Side);
  const Colour inlays[4] = {{0.10f, 0.19f, 0.06f}, {0.30f, 0.17f, 0.08f}, {0.17f, 0.13f, 0.22f}, {0.22f, 0.25f, 0.09f}};
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      const int band = x / 32, within = x % 32;
      const float brushed = Field(x, y, 4, 2, 71) * 0.3f + Field(x, y, 128, 1, 72) * 0.15f;
      const Colour gold = Colour{0.46f, 0.33f, 0.11f} * (0.75f + brushed);
      const Colour inlay = inlays[band % 4] * (0.85f + 0.3f * Field(x, y, 16, 3, 73));
      Colour c = within >= 6 && within < 26 ? inlay : gold;
      if (within == 5 || within == 26) c = c * 0.35f;
      const float highlight = std::pow(0.5f + 0.5f * std::cos(2 * Pi * y / Side), 6.f);
      const float shadow = 0.55f + 0.45f * (0.5f + 0.5f * std::cos(2 * Pi * y / Side));
      canvas.At(x, y) = c * shadow + Colour{0.40f, 0.36f, 0.30f} * (highlight * 0.6f);
    }
  return Quantise(canvas);
}

}  // namespace forge
