#pragma once
// The show's one pseudo-random generator. Never seeded from the time: every
// run draws the same sequence. Only the clock thread (and the loaders before
// it starts) draw from it.
#include <cstdint>

namespace show {

constexpr std::uint32_t NextRandomState(std::uint32_t state) {
  return ((state + 1) * 998u) % 1000003u;
}

// The state starts at 0 and is advanced by four draws before the first value
// is handed out, so the first result comes from the fifth state.
constexpr std::uint32_t RandomStartState =
    NextRandomState(NextRandomState(NextRandomState(NextRandomState(0))));

extern std::uint32_t RandomState;

// 0 to n - 1. n must be positive; n <= 0 gives 0 (and still advances the state)
// rather than dividing by zero.
std::int32_t Random(std::int32_t n);

}  // namespace show
