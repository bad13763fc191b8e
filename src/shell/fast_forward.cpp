#include "shell/fast_forward.h"

#include "shell/clock.h"
#include "shell/shot_driver.h"

namespace shell {

std::uint32_t FastForward(std::uint32_t to, StopWanted stop) {
  RunFrame();
  std::uint32_t tick = 0;
  while (tick < to) {
    if (tick % StopCheckSteps == 0 && stop()) break;
    RunStep();
    ++tick;
  }
  return tick;
}

}  // namespace shell
