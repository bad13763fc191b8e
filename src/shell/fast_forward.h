#pragma once
// The live show's start at a later tick ("--from TICK"): the ticks before it
// run on the calling thread by the fast run-up, as fast as they go. Every
// state and every Random draw is then what a run from the start has at that
// tick, and the clock carries on from there.
#include <cstdint>

#include "shell/run_up.h"

namespace shell {

// Runs the first frame and the steps up to tick `to` (TickCount ends at
// `to`), asking stop every StopCheckSteps steps. Returns the ticks run.
std::uint32_t FastForward(std::uint32_t to, const StopWanted& stop);

}  // namespace shell
