/*
 * Forwards the live show's start to a later tick through RunUp.
 */
#include "shell/fast_forward.h"

namespace shell {

std::uint32_t FastForward(std::uint32_t to, const StopWanted& stop) { return RunUp(to, stop); }

}  // namespace shell
