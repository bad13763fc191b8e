/*
 * Holds the generator's state and draws from it; each draw advances the state before reducing it.
 */
#include "show/random.h"

namespace show {

std::uint32_t RandomState = RandomStartState;

std::int32_t Random(std::int32_t n) {
  RandomState = NextRandomState(RandomState);
  if (n <= 0) return 0;
  return static_cast<std::int32_t>(RandomState % static_cast<std::uint32_t>(n));
}

}  // namespace show
