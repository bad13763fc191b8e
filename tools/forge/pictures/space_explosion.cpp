// The explosion's sixteen frames, added onto the scene, so black adds nothing.
#include <algorithm>
#include <cmath>

#include "space.h"
#include "noise.h"

namespace forge {

namespace {

// Black body-ish ramp: 0 black, then red, orange, yellow, white at 1.
Colour Fire(float heat) {
  heat = std::clamp(heat, 0.f, 1.f);
  if (heat < 0.35f) return Mix({0, 0, 0}, {0.75f, 0.12f, 0.02f}, heat / 0.35f);
  if (heat < 0.65f) return Mix({0.75f, 0.12f, 0.02f}, {1.0f, 0.55f, 0.08f}, (heat - 0.35f) / 0.3f);
  if (heat < 0.85f) return Mix({1.0f, 0.55f, 0.08f}, {1.0f, 0.9f, 0.4f}, (heat - 0.65f) / 0.2f);
  return Mix({1.0f, 0.9f, 0.4f}, {1.0f, 1.0f, 0.95f}, (heat - 0.85f) / 0.15f);
}

}  // namespace

Picture16 PaintExplosion(int frame) {
  constexpr float Centre = ExplosionSide / 2.f;
  const float p = float(frame - 1) / float(ExplosionFrames - 1);  // 0 at the flash, 1 burnt out
  const float radius = 22 + 34 * std::sqrt(p);
  const float embers = 1 - 0.8f * SmoothStep(0.55f, 1.f, p);  // the last frames fade out
  const float heat = 1.15f * std::pow(1 - p, 1.3f) + 0.12f;
  Canvas canvas(ExplosionSide, ExplosionSide);
  for (int y = 0; y < ExplosionSide; ++y)
    for (int x = 0; x < ExplosionSide; ++x) {
      const float dx = x + 0.5f - Centre, dy = y + 0.5f - Centre;
      const float r = std::hypot(dx, dy);
      // Turbulence that boils outward as the frames go on.
      const float angle = std::atan2(dy, dx);
      const float boil = Fractal(dx / 13.f + 3 * std::cos(angle) * p, dy / 13.f + 3 * std::sin(angle) * p, 4,
                                 1201 + std::uint32_t(frame) / 4);
      const float edge = radius * (0.75f + 0.5f * boil);
      const float body = SmoothStep(edge, edge * 0.35f, r);
      const float core = SmoothStep(radius * 0.55f, 0, r) * (1 - p);
      Colour colour = Fire(body * heat * (0.65f + 0.6f * boil) + core * 0.6f);
      // Smoke: dim red-brown in the outer boil once the fire cools.
      colour = colour + Colour{0.16f, 0.05f, 0.02f} * (body * p * (1 - body));
      // Nothing at the square's border, so the sprite's edges never show.
      colour = colour * (SmoothStep(Centre, Centre - 8, r) * embers);
      canvas.At(x, y) = colour;
    }
  return {ExplosionSide, ExplosionSide, ToRgb565(canvas)};
}

}  // namespace forge
