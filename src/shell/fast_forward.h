#pragma once
// The live show's start at a later tick ("--from TICK"): the ticks before it
// run on the calling thread exactly as the headless driver runs them, the
// show's first frame and then one tick and one frame per step, as fast as
// they go. Every state and every Random draw is then what a run from the
// start has at that tick, and the clock carries on from there.
#include <cstdint>

namespace shell {

// Asked between steps: true ends the fast-forward early (a key or the close
// box while it runs).
using StopWanted = bool (*)();

// Runs the first frame and the steps up to tick `to` (TickCount ends at
// `to`), asking stop every StopCheckSteps steps. Returns the ticks run.
constexpr std::uint32_t StopCheckSteps = 16;
std::uint32_t FastForward(std::uint32_t to, StopWanted stop);

}  // namespace shell
