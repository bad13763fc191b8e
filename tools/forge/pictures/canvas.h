#pragma once
// Pictures while the forge paints them: floating-point RGB canvases, masks
// (coverage 0..1), and the conversions to the show's 16-bit and 8-bit forms.
#include <array>
#include <cstdint>
#include <vector>

namespace forge {

struct Colour {
  float R = 0, G = 0, B = 0;
};

inline Colour operator+(Colour a, Colour b) { return {a.R + b.R, a.G + b.G, a.B + b.B}; }
inline Colour operator*(Colour a, float k) { return {a.R * k, a.G * k, a.B * k}; }
inline Colour Mix(Colour a, Colour b, float t) { return a * (1 - t) + b * t; }

struct Canvas {
  int Width = 0, Height = 0;
  std::vector<Colour> Pixels;

  Canvas(int width, int height) : Width(width), Height(height), Pixels(std::size_t(width) * height) {}
  Colour& At(int x, int y) { return Pixels[std::size_t(y) * Width + x]; }
  const Colour& At(int x, int y) const { return Pixels[std::size_t(y) * Width + x]; }
};

struct Mask {
  int Width = 0, Height = 0;
  std::vector<float> Alpha;

  Mask(int width, int height) : Width(width), Height(height), Alpha(std::size_t(width) * height) {}
  float At(int x, int y) const {
    return x < 0 || y < 0 || x >= Width || y >= Height ? 0.f : Alpha[std::size_t(y) * Width + x];
  }
  float& Ref(int x, int y) { return Alpha[std::size_t(y) * Width + x]; }
};

struct IndexedPicture {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Indices;
  std::array<std::uint8_t, 768> Palette{};  // 8-bit red, green, blue per entry
};

// Channels clamped to 0..1, quantised to 5-6-5 with a 4 x 4 ordered dither so
// dark gradients do not band.
std::vector<std::uint16_t> ToRgb565(const Canvas& canvas);

// Separable box blur run three times: close to a Gaussian of the radius.
Mask Blur(const Mask& mask, int radius);

// Paints colour over the canvas through the mask placed with its top left at (x, y).
void Paint(Canvas& canvas, const Mask& mask, int x, int y, Colour colour, float opacity = 1.f);
// Adds colour * coverage (light, not paint).
void AddLight(Canvas& canvas, const Mask& mask, int x, int y, Colour colour);

}  // namespace forge
