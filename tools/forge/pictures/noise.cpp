/*
 * Makes deterministic value noise: LatticeValue hashes an integer lattice point and seed to a
 * value in 0..1, ValueNoise and TiledNoise blend the four surrounding lattice values with
 * smoothstep weights, and Fractal and TiledFractal sum octaves of them. TiledNoise wraps its
 * lattice indices so its noise repeats every period cells.
 */
#include "noise.h"

#include <algorithm>
#include <cmath>

namespace forge {

float LatticeValue(int x, int y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B9u ^ std::uint32_t(x) * 0x85EBCA6Bu ^ std::uint32_t(y) * 0xC2B2AE35u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // The low 24 bits over 0xFFFFFF give a value from 0 to 1 inclusive.
  return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

float ValueNoise(float x, float y, std::uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);  // smoothstep hides the lattice
  ty = ty * ty * (3 - 2 * ty);
  const float a = LatticeValue(ix, iy, seed), b = LatticeValue(ix + 1, iy, seed);
  const float c = LatticeValue(ix, iy + 1, seed), d = LatticeValue(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fractal(float x, float y, int octaves, std::uint32_t seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Each octave shifts the seed by 101 so it reads a different lattice, not the same one scaled.
    sum += ValueNoise(x, y, seed + std::uint32_t(o) * 101u) * weight;
    total += weight;
    x *= 2;
    y *= 2;
    weight *= 0.5f;
  }
  return sum / total;
}

namespace {
// Stays in 0..period-1 for negative i too: Wrap(-1, 4) is (-1 + 4) % 4 = 3.
int Wrap(int i, int period) { return ((i % period) + period) % period; }
}  // namespace

float TiledNoise(float x, float y, int period, std::uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
  const int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
  const float a = LatticeValue(x0, y0, seed), b = LatticeValue(x1, y0, seed);
  const float c = LatticeValue(x0, y1, seed), d = LatticeValue(x1, y1, seed);
  const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

float TiledFractal(float x, float y, int period, int octaves, std::uint32_t seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += TiledNoise(x, y, period, seed + std::uint32_t(o) * 101u) * weight;
    total += weight;
    x *= 2;
    y *= 2;
    // The period doubles with the coordinates, so every octave still wraps at the same picture
    // edge.
    period *= 2;
    weight *= 0.5f;
  }
  return sum / total;
}

float SmoothStep(float edge0, float edge1, float x) {
  // Reversed edges give a falling step: SmoothStep(34, 10, r) is 1 at r = 10 and 0 at r = 34.
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

}  // namespace forge
