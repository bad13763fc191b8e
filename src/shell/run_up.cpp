#include "shell/run_up.h"

#include "shell/clock.h"
#include "show/chain_ticks.h"
#include "show/handlers.h"

namespace shell {

namespace {

// The tunnel's faces leave a pixel uncovered now and then (a crack between two
// faces, in 41 of its 2700 frames, never the same pixel in more than two
// frames in a row: bench_frame_coverage with two marker colours); such a
// pixel shows what the frame before left there. So the frames just before the
// target are drawn too, and the target's cracks hold what a full run has.
constexpr std::uint32_t CrackFrames = 8;

// The frame after tick `tick`, drawn only when it is the target's or one of
// the CrackFrames before it, or ends its section; the frames that follow the
// run-up draw again.
void RunStepFrame(std::uint32_t tick, std::uint32_t to) {
  show::RasteriseFrames = tick + CrackFrames >= to || show::EndsSection(tick);
  RunFrame();
  show::RasteriseFrames = true;
}

}  // namespace

std::uint32_t RunUpFrom(std::uint32_t from, std::uint32_t to, const StopWanted& stop) {
  for (std::uint32_t tick = from; tick < to; ++tick) {
    if (stop && tick % StopCheckSteps == 0 && stop()) return tick;
    RunTicks(1);
    RunStepFrame(tick + 1, to);
  }
  return to;
}

std::uint32_t RunUp(std::uint32_t to, const StopWanted& stop) {
  RunStepFrame(0, to);
  return RunUpFrom(0, to, stop);
}

}  // namespace shell
