#pragma once
// Deterministic value noise: a hash of the lattice point, never a clock or a
// library generator, so every machine paints the same pictures.
#include <cstdint>

namespace forge {

float LatticeValue(int x, int y, std::uint32_t seed);  // 0..1
float ValueNoise(float x, float y, std::uint32_t seed);  // smooth, 0..1
// Sum of octaves, each twice the frequency and half the weight; 0..1.
float Fractal(float x, float y, int octaves, std::uint32_t seed);

}  // namespace forge
