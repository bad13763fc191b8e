// The sky tile and the sun.
#include <algorithm>
#include <cmath>

#include "random.h"
#include "space.h"
#include "noise.h"
#include "space_noise.h"
#include "space_palette.h"

namespace forge {

namespace {

constexpr int Side = SpaceTextureSide;

// The sky is read as a helix (see MakeSky): the show addresses a texel as
// v * 256 + u, and a U that runs past 256 carries into the next row, so
// texel (column c, row r) shows the sky at height r + c / 256. Painted so,
// the last column of a row meets the first column of the next without a
// seam, and the sky, which tiles both ways, closes around the sphere.
float HelixHeight(int column, int row) { return row + 0.5f + (column + 0.5f) / Side; }

// The shortest way from b to a on a ring of Side texels.
float Wrapped(float d) { return d - Side * std::round(d / Side); }

// Adds a round light around the sky's point (x, y), wrapping at the tile's
// edges: a star covers the texels of its sheared neighbourhood.
void AddStar(Canvas& canvas, float x, float y, float radius, Colour colour) {
  const int reach = int(std::ceil(radius * 3));
  for (int dx = -reach; dx <= reach; ++dx) {
    const int column = ((int(std::floor(x)) + dx) % Side + Side) % Side;
    const float ex = Wrapped(column + 0.5f - x);
    const int centreRow = int(std::floor(y - (column + 0.5f) / Side));
    for (int dy = -reach; dy <= reach; ++dy) {
      const int row = ((centreRow + dy) % Side + Side) % Side;
      const float ey = Wrapped(HelixHeight(column, row) - y);
      const float falloff = std::exp(-(ex * ex + ey * ey) / (radius * radius));
      Colour& c = canvas.At(column, row);
      c = c + colour * falloff;
    }
  }
}

}  // namespace

IndexedPicture PaintSky() {
  Canvas canvas(Side, Side);
  // A nebula over most of the sky: violet and teal clouds on a dim
  // blue-violet haze, with dark dust lanes. The sky is drawn unlit, so it
  // carries much of the view's light while the bodies are small or dark.
  // A texel covers about three pixels of the view: the dust stays soft.
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      const float h = HelixHeight(x, y);
      const float fx = (x + 0.5f) / 64.f, fy = h / 64.f;
      const float violet = SmoothStep(0.36f, 0.78f, TiledFractal(fx, fy, 4, 4, 901));
      const float teal = SmoothStep(0.42f, 0.82f, TiledFractal(fx + 1.7f, fy + 0.4f, 4, 4, 907));
      const float dust = TiledFractal((x + 0.5f) / 32.f, h / 32.f, 8, 3, 911);
      const float lanes = SmoothStep(0.58f, 0.72f, TiledFractal(fx + 0.6f, fy + 2.3f, 4, 4, 913));
      const float k = (0.75f + 0.5f * dust) * (1 - 0.6f * lanes);
      const Colour haze{0.05f, 0.035f, 0.09f};
      canvas.At(x, y) = (haze + Colour{0.27f, 0.07f, 0.34f} * violet + Colour{0.035f, 0.20f, 0.24f} * teal) * k;
    }
  // Stars: many faint points, fewer bright ones with a soft halo, tinted from
  // blue-white to amber.
  Random random(919);
  for (int i = 0; i < 520; ++i) {
    const float x = float(random.Unit() * Side), y = float(random.Unit() * Side);
    const float bright = float(random.Unit());
    const float tint = float(random.Unit());
    const Colour colour = tint < 0.6f ? Colour{0.85f, 0.9f, 1.0f} : (tint < 0.85f ? Colour{1.0f, 0.95f, 0.8f}
                                                                                 : Colour{1.0f, 0.75f, 0.55f});
    const float strength = 0.25f + 0.75f * bright * bright * bright;
    AddStar(canvas, x, y, bright > 0.93f ? 0.9f : 0.45f, colour * (strength * 1.4f));
  }
  // Error diffusion spreads the palette's steps into a fine grain, so the
  // nebula's gradients do not fall into blotches of one colour.
  return Quantise(canvas, false, true);
}

IndexedPicture PaintSun() {
  Canvas canvas(Side, Side);
  constexpr float Centre = Side / 2.f;
  constexpr float Disc = 46;
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      const float dx = x + 0.5f - Centre, dy = y + 0.5f - Centre;
      const float r = std::hypot(dx, dy);
      const float angle = std::atan2(dy, dx);
      Colour colour;
      if (r < Disc) {
        // Limb darkening: white-hot in the middle, deep gold at the edge.
        const float mu = std::sqrt(1 - (r / Disc) * (r / Disc));
        const float granules = TiledFractal(x / 6.f, y / 6.f, 64, 3, 931);
        colour = Mix({1.0f, 0.55f, 0.12f}, {1.0f, 0.98f, 0.88f}, std::pow(mu, 0.6f));
        colour = colour * (0.9f + 0.15f * granules);
      }
      // The corona: a glow that falls off with distance, streaked by rays.
      const float rays = 0.7f + 0.3f * TiledNoise(angle * 6.f, r / 40.f, 1000, 937) +
                         0.25f * std::pow(std::fabs(std::sin(angle * 7 + 0.4f)), 8.f);
      const float beyond = std::max(r - Disc * 0.8f, 0.f);
      const float glow = std::exp(-beyond / 17.f) * rays;
      const float fade = SmoothStep(Side / 2.f, Side / 2.f - 14, r);  // black before the edge of the square
      // The corona ends where it is still well brighter than the nebula
      // behind it: the sun is drawn keyed, not added, so a faint rim would
      // darken the sky around it.
      const float corona = glow * 0.9f * fade;
      if (r >= Disc && corona < 0.4f) continue;
      canvas.At(x, y) = colour + Colour{1.0f, 0.62f, 0.22f} * corona;
    }
  return Quantise(canvas, true);
}

}  // namespace forge
