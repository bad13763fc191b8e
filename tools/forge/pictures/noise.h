#pragma once
// Deterministic value noise: a hash of the lattice point, never a clock or a
// library generator, so every machine paints the same pictures.
#include <cstdint>

namespace forge {

float LatticeValue(int x, int y, std::uint32_t seed);  // 0..1
float ValueNoise(float x, float y, std::uint32_t seed);  // smooth, 0..1
// Sum of octaves, each twice the frequency and half the weight; 0..1.
float Fractal(float x, float y, int octaves, std::uint32_t seed);

// Value noise whose lattice repeats every period cells in x and in y, so that
// a picture made of it tiles without a seam; 0..1.
float TiledNoise(float x, float y, int period, std::uint32_t seed);
// Octaves of TiledNoise; octave k repeats every period * 2^k cells, so the
// sum repeats with the base period. 0..1.
float TiledFractal(float x, float y, int period, int octaves, std::uint32_t seed);

// 0 below edge0, 1 above edge1, a smooth step between.
float SmoothStep(float edge0, float edge1, float x);

}  // namespace forge
