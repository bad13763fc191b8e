#include "shell/fast_forward.h"

#include "shell/shot_driver.h"

namespace shell {

// The headless driver's run from the start, visiting every frame up to the
// one after tick `to`: the visitor only asks whether to stop.
std::uint32_t FastForward(std::uint32_t to, StopWanted stop) {
  std::uint32_t reached = 0;
  RunFrameSpan(0, to, [&](std::uint32_t tick, const Rgb565*) {
    reached = tick;
    return tick == to || tick % StopCheckSteps != 0 || !stop();
  });
  return reached;
}

}  // namespace shell
