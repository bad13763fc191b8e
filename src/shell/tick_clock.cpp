#include "shell/tick_clock.h"

namespace shell {

void StartTickAccount(TickAccount& account, std::uint32_t nowMs) {
  account.BaseMs = nowMs;
  account.Ticks = 0;
}

// The difference is taken in 32 bits (the counter wraps) and widened before
// the product with the rate, so a long stall cannot overflow it.
std::int32_t TakeDueTicks(TickAccount& account, std::uint32_t nowMs, std::int32_t rate) {
  const auto elapsed = static_cast<std::int32_t>(nowMs - account.BaseMs);
  if (elapsed <= 0 || rate <= 0) return 0;
  const std::int64_t total = static_cast<std::int64_t>(elapsed) * rate / 1000;
  const std::int64_t due = total - account.Ticks;
  if (due <= 0) return 0;
  const std::int64_t seconds = elapsed / 1000;
  account.BaseMs += static_cast<std::uint32_t>(seconds * 1000);
  account.Ticks = static_cast<std::int32_t>(total - seconds * rate);
  return static_cast<std::int32_t>(due);
}

}  // namespace shell
