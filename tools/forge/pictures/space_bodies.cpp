// The textures of the earth, the moon and the asteroid. Each texel is painted
// from the point of the unit sphere that the object's mapping gives it, with
// noise on a 3D lattice, so nothing tears at the seam or pinches at a pole.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "objects/space.h"
#include "random.h"
#include "space.h"
#include "noise.h"
#include "space_noise.h"
#include "space_palette.h"

namespace forge {

namespace {

using objects::Point3;

float Noise(Point3 d, float scale, int octaves, std::uint32_t seed) {
  return Fractal3(float(d.X * scale), float(d.Y * scale), float(d.Z * scale), octaves, seed);
}

// The sphere building block's mapping: V from the top pole (-Y) to the
// bottom one over 255 texels, U once around.
Point3 SphereDirection(int u, int v) {
  const double theta = std::numbers::pi * (v + 0.5) / 256;
  const double phi = 2 * std::numbers::pi * (u + 0.5) / 256;
  return {std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)};
}

struct Crater {
  Point3 Centre;
  double Radius;  // in radians
};

std::vector<Crater> ScatterCraters(int count, double smallest, double largest, std::uint32_t seed) {
  Random random(seed);
  std::vector<Crater> craters;
  for (int i = 0; i < count; ++i) {
    const Point3 centre = objects::Normalised({random.Signed(), random.Signed(), random.Signed()});
    const double t = random.Unit();
    craters.push_back({centre, smallest + (largest - smallest) * t * t * t});
  }
  return craters;
}

// Darkens crater floors and brightens their rims: a brightness factor.
float CraterShade(Point3 d, const std::vector<Crater>& craters) {
  float shade = 1;
  for (const Crater& c : craters) {
    const double angle = std::acos(std::clamp(objects::Dot(d, c.Centre), -1.0, 1.0));
    const double r = angle / c.Radius;
    if (r > 1.4) continue;
    if (r < 0.85) shade *= float(0.72 + 0.18 * r * r);
    else if (r < 1.0) shade *= float(1.25);
    else shade *= float(1 + 0.15 * (1.4 - r) / 0.4);
  }
  return shade;
}

// The moon's craters in relief: a bowl with a floor a little darker than the
// plains, its inner wall bright on the side away from the light and in
// shadow on the side towards it, a raised rim catching the light, and faint
// ejecta around. Lit from one fixed direction, so overlapping craters read
// as dents rather than as discs pasted on top of each other.
float MoonCraterShade(Point3 d, const std::vector<Crater>& craters) {
  const Point3 light = objects::Normalised({-0.55, -0.65, -0.52});
  float shade = 1;
  for (const Crater& c : craters) {
    const double cosine = std::clamp(objects::Dot(d, c.Centre), -1.0, 1.0);
    const double r = std::acos(cosine) / c.Radius;
    if (r > 1.6) continue;
    const Point3 across = d - c.Centre * cosine;  // from the centre, in the tangent plane
    const Point3 towardsLight = light - c.Centre * objects::Dot(light, c.Centre);
    const double la = objects::Length(across), ll = objects::Length(towardsLight);
    const float facing = la > 1e-9 && ll > 1e-9 ? float(objects::Dot(across, towardsLight) / (la * ll)) : 0.f;
    const float radius = float(r);
    const float floor = 1 - 0.14f * (1 - SmoothStep(0.5f, 0.8f, radius));
    const float wall = SmoothStep(0.35f, 0.85f, radius) * (1 - SmoothStep(0.92f, 1.02f, radius));
    const float rim = SmoothStep(0.9f, 1.0f, radius) * (1 - SmoothStep(1.0f, 1.25f, radius));
    const float ejecta = SmoothStep(1.6f, 1.1f, radius) * (1 - rim);
    shade *= floor * (1 - 0.42f * facing * wall) * (1 + 0.22f * facing * rim + 0.08f * rim) * (1 + 0.05f * ejecta);
  }
  return std::clamp(shade, 0.35f, 1.45f);
}

template <typename Painter>
Canvas PaintSphere(Painter painter, Point3 (*direction)(int, int)) {
  Canvas canvas(SpaceTextureSide, SpaceTextureSide);
  for (int v = 0; v < SpaceTextureSide; ++v)
    for (int u = 0; u < SpaceTextureSide; ++u) canvas.At(u, v) = painter(direction(u, v));
  return canvas;
}

Point3 MoonTexel(int u, int v) { return objects::MoonDirection(u + 0.5, v + 0.5); }

}  // namespace

IndexedPicture PaintEarth() {
  // Colours sit below full brightness: the first light is close and lifts
  // the side of the earth that faces it well above the picture's own colours.
  const auto painter = [](Point3 d) {
    const float land = Noise(d, 1.7f, 6, 301);
    const float latitude = float(std::fabs(d.Y));
    const float coast = 0.53f;
    Colour colour;
    if (land < coast) {
      const float depth = SmoothStep(coast, coast - 0.12f, land);
      colour = Mix({0.04f, 0.15f, 0.30f}, {0.01f, 0.04f, 0.15f}, depth);
    } else {
      const float height = SmoothStep(coast, coast + 0.16f, land);
      const float dry = SmoothStep(0.45f, 0.65f, Noise(d, 2.5f, 4, 307)) * (1 - SmoothStep(0.25f, 0.6f, latitude));
      const Colour green = Mix({0.07f, 0.20f, 0.05f}, {0.15f, 0.22f, 0.07f}, Noise(d, 6, 3, 311));
      colour = Mix(green, {0.40f, 0.31f, 0.16f}, dry);
      colour = Mix(colour, {0.26f, 0.21f, 0.16f}, height * 0.6f);
    }
    const float ice = SmoothStep(0.80f, 0.88f, latitude + 0.08f * (Noise(d, 5, 3, 313) - 0.5f));
    colour = Mix(colour, {0.55f, 0.58f, 0.62f}, ice);
    // Clouds: stretched along the latitudes, thin at the equator.
    const Point3 swirl{d.X * 2.2, d.Y * 5.0, d.Z * 2.2};
    const float cloud = SmoothStep(0.56f, 0.72f, Noise(swirl, 1.3f, 6, 317));
    return Mix(colour, {0.52f, 0.54f, 0.58f}, cloud * 0.85f);
  };
  return Quantise(PaintSphere(painter, SphereDirection), false);
}

IndexedPicture PaintMoonSurface() {
  // The moon is lit weakly (its light sits inside it, near the strike side),
  // but close up its lit side rises far above the picture's own greys: they
  // stay in the middle of the range so that side keeps its detail.
  const std::vector<Crater> craters = ScatterCraters(90, 0.03, 0.32, 503);
  const auto painter = [&craters](Point3 d) {
    const float plains = SmoothStep(0.5f, 0.6f, Noise(d, 1.4f, 4, 509));
    const float grain = Noise(d, 9, 4, 521);
    float grey = 0.29f - 0.09f * plains + 0.08f * (grain - 0.5f);
    grey *= MoonCraterShade(d, craters);
    const float warm = 0.03f * Noise(d, 3, 2, 523);
    return Colour{grey + warm, grey, grey - warm * 1.5f};
  };
  Canvas canvas = PaintSphere(painter, MoonTexel);
  // Molten rock: dark enough that the light right beside it makes it glow red.
  // Its rows run from dull to bright, so that the bore's rings, which
  // alternate between them, stream past a camera flying through.
  constexpr float RowGlow[objects::MoonMoltenRows] = {0.45f, 0.7f, 1.0f, 1.2f};
  for (int v = 0; v < objects::MoonMoltenRows; ++v)
    for (int u = 0; u < SpaceTextureSide; ++u)
      canvas.At(u, v) = Colour{0.075f, 0.02f, 0.004f} * (RowGlow[v] * (0.7f + 0.6f * Noise(MoonTexel(u, 128), 6, 2, 527)));
  return Quantise(canvas, false);
}

IndexedPicture PaintAsteroidRock() {
  const std::vector<Crater> craters = ScatterCraters(40, 0.08, 0.4, 701);
  const auto painter = [&craters](Point3 d) {
    const float rock = Noise(d, 3, 5, 709);
    const float streak = Noise({d.X * 6, d.Y * 1.5, d.Z * 6}, 1.5f, 3, 711);
    float grey = 0.50f + 0.35f * (rock - 0.5f) + 0.15f * (streak - 0.5f);
    grey *= CraterShade(d, craters);
    return Colour{grey * 1.05f, grey * 0.90f, grey * 0.74f};
  };
  return Quantise(PaintSphere(painter, SphereDirection), false);
}

}  // namespace forge
