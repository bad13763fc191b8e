// The intro's pictures: loading screen, the makers' title (fades in from
// black), the show's title (comes out of white and goes back into it) and the
// glow blob drawn additively at tree tips and sparks.
#include <algorithm>
#include <cmath>
#include <utility>

#include "noise.h"
#include "pictures.h"
#include "text.h"

namespace forge {

namespace {

constexpr int ViewWidth = 640;
constexpr int ViewHeight = 360;
constexpr float Pi = 3.14159265358979f;

Picture16 Finish(const Canvas& canvas) { return {canvas.Width, canvas.Height, ToRgb565(canvas)}; }

// Anti-aliased coverage of a shape given its signed distance in pixels.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.f, 1.f); }

// The makers' emblem: a ring around a diamond cut by a horizontal bar,
// radius in pixels, drawn into a mask centred in it.
Mask Emblem(int radius) {
  const int size = radius * 2 + 8;
  Mask mask(size, size);
  const float c = size / 2.f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = x + 0.5f - c, dy = y + 0.5f - c;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float ring = std::abs(r - radius * 0.86f) - radius * 0.07f;
      const float diamond = (std::abs(dx) + std::abs(dy)) - radius * 0.52f;
      const float hollow = -((std::abs(dx) + std::abs(dy)) - radius * 0.34f);
      const float bar = std::max(std::abs(dy) - radius * 0.035f, std::abs(dx) - radius * 0.62f);
      const float gem = std::max(diamond, hollow);
      const float shape = std::min({ring, gem, bar});
      mask.Ref(x, y) = Coverage(shape);
    }
  return mask;
}

// Dark sky: a vertical gradient with a faint fractal haze.
void PaintNight(Canvas& canvas, Colour top, Colour bottom, Colour haze, std::uint32_t seed) {
  for (int y = 0; y < canvas.Height; ++y)
    for (int x = 0; x < canvas.Width; ++x) {
      const float t = float(y) / float(canvas.Height - 1);
      const float n = Fractal(x / 160.f, y / 110.f, 5, seed);
      canvas.At(x, y) = Mix(top, bottom, t) + haze * (n * n * 1.6f);
    }
}

// The first and last rows where the lettering is more than half covered:
// the cap height that the metal and ink gradients span.
std::pair<int, int> InkRows(const Mask& letters) {
  int top = letters.Height, bottom = 0;
  for (int y = 0; y < letters.Height; ++y)
    for (int x = 0; x < letters.Width; ++x)
      if (letters.At(x, y) > 0.5f) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return {top, bottom};
}

void AddStars(Canvas& canvas, int count, std::uint32_t seed) {
  for (int i = 0; i < count; ++i) {
    const int x = int(LatticeValue(i, 1, seed) * (canvas.Width - 1));
    const int y = int(LatticeValue(i, 2, seed) * (canvas.Height - 1));
    const float b = 0.15f + 0.5f * std::pow(LatticeValue(i, 3, seed), 3.f);
    canvas.At(x, y) = canvas.At(x, y) + Colour{b * 0.8f, b * 0.9f, b};
  }
}

}  // namespace

Picture16 PaintLoadingScreen() {
  Canvas canvas(ViewWidth, ViewHeight);
  PaintNight(canvas, {0.02f, 0.025f, 0.06f}, {0.005f, 0.005f, 0.015f}, {0.02f, 0.03f, 0.07f}, 11);

  const Mask emblem = Emblem(44);
  const int ex = (ViewWidth - emblem.Width) / 2, ey = 118 - emblem.Height / 2;
  AddLight(canvas, Blur(emblem, 9), ex, ey, {0.05f, 0.18f, 0.30f});
  Paint(canvas, emblem, ex, ey, {0.55f, 0.72f, 0.85f});

  const Mask word = RenderText("DejaVuSans.ttf", 17, "loading", 7, 2);
  const int wx = (ViewWidth - word.Width) / 2, wy = 214;
  Paint(canvas, word, wx, wy, {0.45f, 0.52f, 0.62f});
  // Three dots that say "wait" without moving.
  for (int i = 0; i < 3; ++i) {
    Mask dot(7, 7);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x) dot.Ref(x, y) = Coverage(std::hypot(x - 3.f, y - 3.f) - 1.6f);
    Paint(canvas, dot, ViewWidth / 2 - 19 + i * 16, wy + 40, {0.25f + 0.12f * i, 0.35f + 0.12f * i, 0.5f + 0.1f * i});
  }
  return Finish(canvas);
}

Picture16 PaintGroupTitle() {
  Canvas canvas(ViewWidth, ViewHeight);
  PaintNight(canvas, {0.03f, 0.02f, 0.08f}, {0.0f, 0.0f, 0.01f}, {0.05f, 0.02f, 0.09f}, 23);
  AddStars(canvas, 260, 5);

  // A horizon of warm light behind the lettering.
  const float horizon = 176;
  for (int y = 0; y < ViewHeight; ++y)
    for (int x = 0; x < ViewWidth; ++x) {
      const float dy = (y - horizon) / 46.f, dx = (x - 320.f) / 330.f;
      const float g = std::exp(-dy * dy) * std::exp(-dx * dx * 2.2f);
      canvas.At(x, y) = canvas.At(x, y) + Colour{0.55f, 0.16f, 0.30f} * (g * 0.55f) +
                        Colour{1.0f, 0.55f, 0.25f} * (std::exp(-dy * dy * 30) * std::exp(-dx * dx * 5) * 0.5f);
    }

  const Mask letters = RenderText("DejaVuSans-Bold.ttf", 132, "ORVA", 26, 40);
  const int lx = (ViewWidth - letters.Width) / 2, ly = 172 - letters.Height / 2 - 10;
  // Outer glow in two colours, then a dark rim so the metal stands out.
  AddLight(canvas, Blur(letters, 22), lx, ly, {0.35f, 0.12f, 0.55f});
  AddLight(canvas, Blur(letters, 7), lx, ly, {0.25f, 0.45f, 0.75f});
  Paint(canvas, Blur(letters, 2), lx, ly, {0.02f, 0.02f, 0.05f}, 0.9f);

  // Chrome: sky-pale above the waist, a dark band, then the warm horizon
  // reflected in the lower half.
  const auto [top, bottom] = InkRows(letters);
  for (int y = 0; y < letters.Height; ++y) {
    const float t = std::clamp(float(y - top) / float(std::max(bottom - top, 1)), 0.f, 1.f);
    Colour metal;
    if (t < 0.5f)
      metal = Mix({0.96f, 0.98f, 1.0f}, {0.42f, 0.55f, 0.78f}, SmoothStep(0.f, 0.5f, t));
    else if (t < 0.56f)
      metal = Mix({0.10f, 0.10f, 0.22f}, {0.20f, 0.12f, 0.25f}, (t - 0.5f) / 0.06f);
    else
      metal = Mix({0.95f, 0.45f, 0.20f}, {1.0f, 0.88f, 0.55f}, SmoothStep(0.56f, 1.f, t));
    for (int x = 0; x < letters.Width; ++x) {
      const float a = letters.At(x, y);
      const int cx = lx + x, cy = ly + y;
      if (a <= 0 || cx < 0 || cy < 0 || cx >= ViewWidth || cy >= ViewHeight) continue;
      // A diagonal sheen across the letters.
      const float sheen = std::exp(-std::pow((x * 0.6f - y - 160.f) / 26.f, 2.f)) * 0.35f;
      canvas.At(cx, cy) = Mix(canvas.At(cx, cy), metal + Colour{sheen, sheen, sheen}, a);
    }
  }
  // Faint mirror image on the floor of light below.
  for (int y = 0; y < 60; ++y) {
    const int src = bottom - y, cy = ly + bottom + 6 + y;
    if (src < 0 || cy >= ViewHeight) break;
    const float fade = 0.22f * (1 - y / 60.f);
    for (int x = 0; x < letters.Width; ++x) {
      const int cx = lx + x;
      if (cx < 0 || cx >= ViewWidth) continue;
      canvas.At(cx, cy) = canvas.At(cx, cy) + Colour{0.8f, 0.45f, 0.3f} * (letters.At(x, src) * fade);
    }
  }

  const Mask presents = RenderText("DejaVuSans.ttf", 21, "presents", 9, 6);
  const int px = (ViewWidth - presents.Width) / 2, py = 270;
  AddLight(canvas, Blur(presents, 4), px, py, {0.2f, 0.25f, 0.4f});
  Paint(canvas, presents, px, py, {0.80f, 0.84f, 0.92f});
  return Finish(canvas);
}

Picture16 PaintShowTitle() {
  Canvas canvas(ViewWidth, ViewHeight);
  // High key: white in the middle, the palest lavender and sky towards the
  // edges, so fades from and to white stay bright all the way.
  for (int y = 0; y < ViewHeight; ++y)
    for (int x = 0; x < ViewWidth; ++x) {
      const float dx = (x - 320.f) / 360.f, dy = (y - 180.f) / 230.f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float n = Fractal(x / 90.f, y / 70.f, 4, 77);
      const Colour edge = Mix({0.80f, 0.84f, 0.98f}, {0.90f, 0.80f, 0.95f}, float(x) / ViewWidth);
      canvas.At(x, y) = Mix({1.f, 1.f, 1.f}, edge, SmoothStep(0.2f, 1.1f, r)) + Colour{-0.03f, -0.02f, 0.f} * n;
    }
  // Rays of light fanning out from behind the title.
  for (int y = 0; y < ViewHeight; ++y)
    for (int x = 0; x < ViewWidth; ++x) {
      const float a = std::atan2(y - 180.f, x - 320.f);
      const float ray = std::pow(0.5f + 0.5f * std::sin(a * 14.f), 8.f);
      const float r = std::hypot(x - 320.f, y - 180.f) / 380.f;
      const float k = ray * SmoothStep(0.1f, 0.6f, r) * 0.10f;
      canvas.At(x, y) = canvas.At(x, y) + Colour{-k * 0.9f, -k * 0.6f, -k * 0.1f};
    }

  const Mask letters = RenderText(TitleFont, 84, "QUORVANE", 10, 30);
  const int lx = (ViewWidth - letters.Width) / 2, ly = 168 - letters.Height / 2;
  Paint(canvas, Blur(letters, 10), lx + 6, ly + 9, {0.45f, 0.42f, 0.65f}, 0.55f);
  const auto [top, bottom] = InkRows(letters);
  for (int y = 0; y < letters.Height; ++y) {
    const float t = std::clamp(float(y - top) / float(std::max(bottom - top, 1)), 0.f, 1.f);
    const Colour ink = t < TitleInk.Split ? Mix(TitleInk.Top, TitleInk.AboveSplit, t / TitleInk.Split)
                                          : Mix(TitleInk.BelowSplit, TitleInk.Foot, (t - TitleInk.Split) / 0.45f);
    for (int x = 0; x < letters.Width; ++x) {
      const float a = letters.At(x, y);
      const int cx = lx + x, cy = ly + y;
      if (a <= 0 || cx < 0 || cy < 0 || cx >= ViewWidth || cy >= ViewHeight) continue;
      canvas.At(cx, cy) = Mix(canvas.At(cx, cy), ink, a);
    }
  }
  // A thin line of light under the name.
  for (int x = 60; x < 580; ++x) {
    const float fade = std::sin((x - 60) / 520.f * Pi);
    for (int d = -2; d <= 2; ++d) {
      const float k = fade * std::exp(-d * d / 1.5f) * 0.55f;
      Colour& c = canvas.At(x, ly + bottom + 22 + d);
      c = Mix(c, {0.25f, 0.35f, 0.85f}, k);
    }
  }
  const Mask subtitle = RenderText("DejaVuSans.ttf", 15, "a realtime show", 6, 2);
  Paint(canvas, subtitle, (ViewWidth - subtitle.Width) / 2, ly + bottom + 34, {0.30f, 0.32f, 0.55f});
  return Finish(canvas);
}

Picture16 PaintGlow() {
  constexpr int Size = 128;
  constexpr float Radius = 64.f;
  Picture16 glow{Size, Size, std::vector<std::uint16_t>(Size * Size)};
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      const float r = std::hypot(x + 0.5f - Radius, y + 0.5f - Radius) / Radius;
      if (r >= 1.f) continue;  // exactly transparent outside the disc
      // A soft core with a long tail, tinted towards ice blue at the rim.
      const float fall = std::pow(1.f - r, 2.4f);
      const float core = std::exp(-r * r * 18.f);
      const int red = std::clamp(int(std::lround(31 * (0.55f * fall + 0.45f * core))), 0, 31);
      const int green = std::clamp(int(std::lround(63 * (0.68f * fall + 0.32f * core))), 0, 63);
      const int blue = std::clamp(int(std::lround(31 * (0.85f * fall + 0.15f * core))), 0, 31);
      glow.Pixels[y * Size + x] = std::uint16_t((red << 11) | (green << 5) | blue);
    }
  return glow;
}

}  // namespace forge
