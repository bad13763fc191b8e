#pragma once

#include <cstdint>

namespace forge {

// The forge's one source of randomness: a fixed-seed xorshift generator, so
// every run on every machine makes the same bytes. Each generator (noise of a
// drum, grain of a picture) takes its own seed, so changing one does not
// shift the numbers that another draws.
struct Random {
  std::uint32_t State;

  explicit constexpr Random(std::uint32_t seed) : State(seed != 0 ? seed : 0x9E3779B9u) {}

  constexpr std::uint32_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  }

  // Uniform in [0, 1).
  constexpr double Unit() { return (Next() >> 8) * (1.0 / 16777216.0); }

  // Uniform in [-1, 1).
  constexpr double Signed() { return Unit() * 2.0 - 1.0; }
};

}  // namespace forge
