/*
 * Built on the standard steady clock, which never goes back when the wall clock is set.
 */
#include "platform/time.h"

#include <chrono>
#include <thread>

namespace platform {

std::uint32_t Milliseconds() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  const auto count = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // The cast keeps the count's low 32 bits.
  return static_cast<std::uint32_t>(count);
}

void SleepMilliseconds(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
