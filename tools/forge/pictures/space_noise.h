#pragma once
// Noise for the space scene's round things: value noise on a 3D lattice, so a
// texture painted through the sphere's own mapping and a surface displaced
// along its directions have no seam; and 2D value noise that repeats, for the
// sky picture that tiles around the sky sphere.
#include <cstdint>

namespace forge {

float ValueNoise3(float x, float y, float z, std::uint32_t seed);  // smooth, 0..1
// Sum of octaves, each twice the frequency and half the weight; 0..1.
float Fractal3(float x, float y, float z, int octaves, std::uint32_t seed);

// 2D value noise whose lattice repeats every period cells in x and in y.
float TiledNoise(float x, float y, int period, std::uint32_t seed);
// Octaves of TiledNoise; octave k repeats every period * 2^k cells, so the
// sum repeats with the base period.
float TiledFractal(float x, float y, int period, int octaves, std::uint32_t seed);

}  // namespace forge
