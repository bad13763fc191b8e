// The water section's four little animations, engraved in dark lines on light
// paper: a turning cube, a house with smoke, a gryphon, a mushroom cloud.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "noise.h"
#include "water.h"

namespace forge {

namespace {

constexpr int Width = 160, Height = 90;
constexpr float Pi = 3.14159265f;

struct Vec {
  float X = 0, Y = 0;
};

Vec operator+(Vec a, Vec b) { return {a.X + b.X, a.Y + b.Y}; }
Vec operator-(Vec a, Vec b) { return {a.X - b.X, a.Y - b.Y}; }
Vec operator*(Vec a, float s) { return {a.X * s, a.Y * s}; }

// Ink coverage 0..1 per pixel; paper where there is none.
struct Plate {
  std::array<float, Width * Height> Ink{};

  float& At(int x, int y) { return Ink[std::size_t(y) * Width + x]; }

  // An antialiased stroke of the given width from a to b.
  void Line(Vec a, Vec b, float width) {
    const int x0 = std::max(0, int(std::floor(std::min(a.X, b.X) - width - 1)));
    const int x1 = std::min(Width - 1, int(std::ceil(std::max(a.X, b.X) + width + 1)));
    const int y0 = std::max(0, int(std::floor(std::min(a.Y, b.Y) - width - 1)));
    const int y1 = std::min(Height - 1, int(std::ceil(std::max(a.Y, b.Y) + width + 1)));
    const Vec d = b - a;
    const float length2 = std::max(d.X * d.X + d.Y * d.Y, 1e-6f);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const Vec p = Vec{x + 0.5f, y + 0.5f} - a;
        const float t = std::clamp((p.X * d.X + p.Y * d.Y) / length2, 0.f, 1.f);
        const Vec q = p - d * t;
        const float distance = std::sqrt(q.X * q.X + q.Y * q.Y);
        const float cover = std::clamp(width / 2 + 0.5f - distance, 0.f, 1.f);
        At(x, y) = std::max(At(x, y), cover);
      }
  }

  void Polyline(const std::vector<Vec>& points, float width, bool closed = false) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1], width);
    if (closed && points.size() > 2) Line(points.back(), points.front(), width);
  }

  void Ellipse(Vec centre, float rx, float ry, float width, float from = 0, float to = 2 * Pi) {
    std::vector<Vec> points;
    const int steps = std::max(8, int((rx + ry) * (to - from) / 3));
    for (int i = 0; i <= steps; ++i) {
      const float a = from + (to - from) * i / steps;
      points.push_back({centre.X + rx * std::cos(a), centre.Y + ry * std::sin(a)});
    }
    Polyline(points, width);
  }

  // Clears the ink inside a region, so what is drawn next lies in front.
  void Erase(const std::function<bool(float, float)>& inside) {
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x)
        if (inside(x + 0.5f, y + 0.5f)) At(x, y) = 0;
  }

  // Engraver's hatching inside a region: parallel lines at the given angle,
  // closer together where the shade is darker (0 light .. 1 dark).
  void Hatch(const std::function<bool(float, float)>& inside, float angle, float shade) {
    if (shade <= 0.05f) return;
    const float spacing = 1.6f + 4.5f * (1 - shade);
    const float cs = std::cos(angle), sn = std::sin(angle);
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        if (!inside(x + 0.5f, y + 0.5f)) continue;
        const float across = (x + 0.5f) * sn - (y + 0.5f) * cs;
        const float phase = std::fabs(std::remainder(across, spacing));
        At(x, y) = std::max(At(x, y), std::clamp(1.1f - phase * 1.4f, 0.f, 0.85f));
      }
  }
};

bool InPolygon(const std::vector<Vec>& polygon, float x, float y) {
  bool inside = false;
  for (std::size_t i = 0, n = polygon.size(), j = n - 1; i < n; j = i++) {
    const Vec a = polygon[i], b = polygon[j];
    if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X) inside = !inside;
  }
  return inside;
}

bool InEllipse(Vec c, float rx, float ry, float x, float y) {
  const float u = (x - c.X) / rx, v = (y - c.Y) / ry;
  return u * u + v * v < 1;
}

// A cube turning about its upright axis, a quarter turn in four frames, which
// brings it back to where it started. Faces towards the light are hatched
// lightly, those turned away densely.
void DrawCube(Plate& plate, std::int32_t frame) {
  const float turn = frame * Pi / 8 + 0.3f, tilt = 0.45f;
  std::array<std::array<float, 3>, 8> corners;
  std::array<Vec, 8> screen;
  for (int i = 0; i < 8; ++i) {
    const float x = (i & 1) ? 1.f : -1.f, y = (i & 2) ? 1.f : -1.f, z = (i & 4) ? 1.f : -1.f;
    const float x1 = x * std::cos(turn) - z * std::sin(turn), z1 = x * std::sin(turn) + z * std::cos(turn);
    const float y2 = y * std::cos(tilt) - z1 * std::sin(tilt), z2 = y * std::sin(tilt) + z1 * std::cos(tilt);
    corners[i] = {x1, y2, z2};
    const float scale = 24 / (1 + z2 * 0.12f);
    screen[i] = {80 + x1 * scale, 47 + y2 * scale};
  }
  constexpr int Faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  // A shadow on the paper under the cube.
  plate.Hatch([](float x, float y) { return InEllipse({84, 79}, 36, 5, x, y); }, 0.3f, 0.45f);
  for (const auto& f : Faces) {
    const Vec a = screen[f[0]], b = screen[f[1]], c = screen[f[2]];
    const float facing = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
    if (facing <= 0) continue;
    const std::vector<Vec> quad = {screen[f[0]], screen[f[1]], screen[f[2]], screen[f[3]]};
    float nx = 0, ny = 0;
    for (int k = 0; k < 4; ++k) {
      nx += corners[f[k]][0];
      ny += corners[f[k]][1];
    }
    const float shade = std::clamp(0.45f + 0.12f * nx + 0.14f * ny, 0.f, 1.f);
    plate.Erase([&](float x, float y) { return InPolygon(quad, x, y); });
    plate.Hatch([&](float x, float y) { return InPolygon(quad, x, y); }, 0.8f + nx * 0.4f, shade);
    plate.Polyline(quad, 1.4f, true);
  }
}

// A cottage on a hill; puffs of smoke leave the chimney and grow as they rise,
// each frame a quarter of the way to the next puff's place.
void DrawHouse(Plate& plate, std::int32_t frame) {
  plate.Ellipse({80, 128}, 110, 48, 1.2f, Pi * 1.08f, Pi * 1.92f);
  plate.Hatch([](float x, float y) { return InEllipse({80, 128}, 110, 48, x, y) && y > 82; }, 0.2f, 0.35f);
  const std::vector<Vec> wall = {{52, 50}, {100, 50}, {100, 82}, {52, 82}};
  const std::vector<Vec> roof = {{46, 52}, {76, 28}, {106, 52}};
  const std::vector<Vec> chimney = {{88, 26}, {96, 26}, {96, 42}, {88, 36}};
  plate.Erase([&](float x, float y) { return InPolygon(wall, x, y); });
  plate.Hatch([&](float x, float y) { return InPolygon(wall, x, y) && x > 84; }, 1.2f, 0.55f);
  plate.Polyline(wall, 1.3f, true);
  plate.Erase([&](float x, float y) { return InPolygon(roof, x, y); });
  plate.Hatch([&](float x, float y) { return InPolygon(roof, x, y); }, 0.6f, 0.75f);
  plate.Polyline(roof, 1.5f, true);
  plate.Erase([&](float x, float y) { return InPolygon(chimney, x, y); });
  plate.Polyline(chimney, 1.3f, true);
  plate.Polyline({{62, 82}, {62, 66}, {72, 66}, {72, 82}}, 1.2f);
  plate.Polyline({{80, 60}, {92, 60}, {92, 70}, {80, 70}}, 1.1f, true);
  plate.Line({86, 60}, {86, 70}, 0.9f);
  plate.Line({80, 65}, {92, 65}, 0.9f);
  for (int puff = 0; puff < 5; ++puff) {
    const float rise = (puff + frame / 4.f) / 5.f;
    const Vec centre = {92 + 40 * rise * rise + 3 * std::sin(rise * 9), 23 - 15 * rise};
    const float r = 2.5f + 5 * rise;
    plate.Ellipse(centre, r, r * 0.8f, 1.0f);
    plate.Ellipse(centre + Vec{-r * 0.3f, -r * 0.2f}, r * 0.45f, r * 0.35f, 0.7f, Pi, 2 * Pi);
  }
}

// A gryphon in profile: a lion's body, an eagle's head, and a wing that
// beats up, level, down and level again.
void DrawGryphon(Plate& plate, std::int32_t frame) {
  constexpr float WingAngles[4] = {-1.05f, -0.35f, 0.45f, -0.35f};
  const float bob = frame == 2 ? -2.f : (frame == 0 ? 2.f : 0.f);
  const Vec body = {78, 52 + bob}, shoulder = {90, 44 + bob};
  // Legs tucked under, and a tail with a tuft.
  plate.Polyline({{66, 58 + bob}, {60, 70 + bob}, {66, 74 + bob}}, 1.3f);
  plate.Polyline({{94, 58 + bob}, {98, 70 + bob}, {104, 72 + bob}}, 1.3f);
  plate.Polyline({{56, 50 + bob}, {44, 46 + bob}, {36, 52 + bob}, {30, 48 + bob}}, 1.3f);
  plate.Ellipse({28, 49 + bob}, 3, 2.5f, 1.0f);
  plate.Erase([&](float x, float y) { return InEllipse(body, 24, 11, x, y); });
  plate.Hatch([&](float x, float y) { return InEllipse(body, 24, 11, x, y) && y > body.Y + 2; }, 0.4f, 0.5f);
  plate.Ellipse(body, 24, 11, 1.4f);
  // Neck and head with a hooked beak and an eye.
  const Vec head = {110, 34 + bob};
  plate.Polyline({{96, 46 + bob}, {104, 38 + bob}}, 1.3f);
  plate.Polyline({{98, 52 + bob}, {108, 42 + bob}}, 1.3f);
  plate.Erase([&](float x, float y) { return InEllipse(head, 7, 6, x, y); });
  plate.Ellipse(head, 7, 6, 1.3f);
  plate.Polyline({{116, 31 + bob}, {124, 34 + bob}, {121, 38 + bob}, {116, 37 + bob}}, 1.2f);
  plate.Ellipse({111, 32 + bob}, 1.2f, 1.2f, 1.0f);
  plate.Polyline({{104, 29 + bob}, {101, 24 + bob}, {107, 28 + bob}}, 1.0f);
  // The wing: a fan of feathers from the shoulder.
  const float a = WingAngles[frame];
  std::vector<Vec> edge;
  for (int f = 0; f < 6; ++f) {
    const float spread = a - 0.9f + f * 0.18f;
    const float length = 26 + 14 * std::sin(f / 5.f * Pi * 0.9f);
    const Vec tip = shoulder + Vec{-std::cos(spread) * length * 0.75f, std::sin(spread) * length};
    plate.Line(shoulder + (tip - shoulder) * 0.25f, tip, 1.1f);
    edge.push_back(tip);
  }
  plate.Polyline(edge, 1.3f);
  plate.Line(shoulder, edge.front(), 1.4f);
  plate.Line(shoulder, edge.back(), 1.4f);
}

// A mushroom cloud growing over the horizon: a rising column under a rolling
// cap, a ring of dust at its foot.
void DrawMushroom(Plate& plate, std::int32_t frame) {
  const float grow = 0.45f + 0.18f * frame;
  const float ground = 80;
  plate.Line({4, ground}, {156, ground}, 1.1f);
  for (int i = 0; i < 6; ++i) plate.Line({8.f + i * 25, ground + 4}, {20.f + i * 25, ground + 4}, 0.8f);
  const float top = ground - 62 * grow;
  const float stemWidth = 5 + 3 * grow;
  const std::vector<Vec> stem = {{80 - stemWidth, ground}, {80 - stemWidth * 0.6f, top + 6},
                                 {80 + stemWidth * 0.6f, top + 6}, {80 + stemWidth, ground}};
  plate.Hatch([&](float x, float y) { return InPolygon(stem, x, y); }, 1.5f, 0.6f);
  plate.Line(stem[0], stem[1], 1.2f);
  plate.Line(stem[2], stem[3], 1.2f);
  // Dust rolling out at the foot.
  const float dust = 14 + 30 * grow;
  for (int i = -3; i <= 3; ++i) {
    const float r = 3 + 2 * grow * (1 - std::fabs(float(i)) / 4);
    plate.Ellipse({80 + i * dust / 3.5f, ground - r * 0.6f}, r * 1.4f, r, 1.0f, Pi, 2 * Pi);
  }
  // The cap: a ring of billows around a dark core, drawn back to front.
  const Vec cap = {80, top};
  const float capX = 16 + 22 * grow, capY = 8 + 9 * grow;
  plate.Erase([&](float x, float y) { return InEllipse(cap, capX, capY, x, y); });
  plate.Hatch([&](float x, float y) { return InEllipse(cap, capX, capY, x, y) && y > cap.Y; }, 0.5f, 0.7f);
  for (int b = 0; b < 9; ++b) {
    const float angle = Pi + b * Pi / 8;
    const Vec c = cap + Vec{std::cos(angle) * capX * 0.8f, std::sin(angle) * capY * 0.7f};
    const float r = 4 + 4 * grow;
    plate.Erase([&](float x, float y) { return InEllipse(c, r, r * 0.85f, x, y); });
    plate.Ellipse(c, r, r * 0.85f, 1.1f, Pi * 0.9f, Pi * 2.1f);
  }
  plate.Ellipse(cap, capX, capY, 1.3f, 0, Pi);
}

}  // namespace

IndexedPicture PaintPanelFrame(std::int32_t sequence, std::int32_t frame) {
  Plate plate;
  switch (sequence) {
    case 0: DrawCube(plate, frame); break;
    case 1: DrawHouse(plate, frame); break;
    case 2: DrawGryphon(plate, frame); break;
    default: DrawMushroom(plate, frame); break;
  }
  IndexedPicture picture;
  picture.Width = Width;
  picture.Height = Height;
  picture.Indices.resize(std::size_t(Width) * Height);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) picture.Palette[i * 3 + c] = std::uint8_t(i);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      // Paper darkening a little towards the edges and the corners, with a
      // faint grain, and a ruled border like a printed plate.
      const float u = (x - 79.5f) / 80.f, v = (y - 44.5f) / 45.f;
      float paper = 0.86f - 0.12f * (u * u * u * u + v * v * v * v) + 0.04f * (Fractal(x / 6.f, y / 6.f, 2, 83) - 0.5f);
      const int border = std::min({x, y, Width - 1 - x, Height - 1 - y});
      if (border == 2) paper = 0.2f;
      const float ink = plate.Ink[std::size_t(y) * Width + x];
      const float grey = paper * (1 - ink) + 0.08f * ink;
      picture.Indices[std::size_t(y) * Width + x] = std::uint8_t(std::lround(std::clamp(grey, 0.f, 1.f) * 255));
    }
  return picture;
}

}  // namespace forge
