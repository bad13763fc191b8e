/*
 * Trilinear value noise on an integer 3D lattice, and its sum over octaves. Each corner value
 * comes from the 2D lattice hash with z mixed into the seed; ValueNoise3 blends the eight corners
 * around a point by smoothed fractions, and Fractal3 stacks octaves at doubling frequency and
 * halving weight.
 */
#include "space_noise.h"

#include <cmath>

#include "noise.h"

namespace forge {

namespace {

float Smooth(float t) { return t * t * (3 - 2 * t); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The 2D lattice hash with z folded into the seed.
float Lattice3(int x, int y, int z, std::uint32_t seed) {
  return LatticeValue(x, y, seed ^ (std::uint32_t(z) * 0x27D4EB2Fu));
}

}  // namespace

float ValueNoise3(float x, float y, float z, std::uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  // Floor rather than truncation puts negative coordinates in the cell below: x = -0.25 gives ix =
  // -1 and fraction 0.75.
  const int ix = int(fx), iy = int(fy), iz = int(fz);
  const float tx = Smooth(x - fx), ty = Smooth(y - fy), tz = Smooth(z - fz);
  float layer[2];
  for (int k = 0; k < 2; ++k) {
    const float a = Lattice3(ix, iy, iz + k, seed), b = Lattice3(ix + 1, iy, iz + k, seed);
    const float c = Lattice3(ix, iy + 1, iz + k, seed), d = Lattice3(ix + 1, iy + 1, iz + k, seed);
    layer[k] = Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
  }
  return Lerp(layer[0], layer[1], tz);
}

float Fractal3(float x, float y, float z, int octaves, std::uint32_t seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += ValueNoise3(x, y, z, seed + std::uint32_t(o) * 101u) * weight;
    total += weight;
    x *= 2;
    y *= 2;
    z *= 2;
    weight *= 0.5f;
  }
  // Dividing by the summed weights keeps the sum in one octave's range; octaves must be at least
  // 1, since total is otherwise 0.
  return sum / total;
}

}  // namespace forge
