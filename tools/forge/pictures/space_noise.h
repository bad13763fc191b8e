#pragma once
// Noise for the space scene's round things: value noise on a 3D lattice, so a
// texture painted through the sphere's own mapping and a surface displaced
// along its directions have no seam.
#include <cstdint>

namespace forge {

float ValueNoise3(float x, float y, float z, std::uint32_t seed);  // smooth, 0..1
// Sum of octaves, each twice the frequency and half the weight; 0..1.
float Fractal3(float x, float y, float z, int octaves, std::uint32_t seed);

}  // namespace forge
