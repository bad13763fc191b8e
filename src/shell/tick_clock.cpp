#include "shell/tick_clock.h"

namespace shell {

void StartTickAccount(TickAccount& account, std::uint32_t nowMs) {
  account.BaseMs = nowMs;
  account.Ticks = 0;
}

// The ticks due are those the elapsed time calls for less those already run:
// nothing is rounded away, so a rate that does not divide 1000 (60: 16.67 ms
// a tick) keeps its exact average. The difference is taken in 32 bits, so
// the counter's wrap does not disturb it; a counter that has not moved, or
// one seen before the base (it never is with a steady counter), gives no
// tick. The product is widened: a stall of days cannot overflow it.
std::int32_t TakeDueTicks(TickAccount& account, std::uint32_t nowMs, std::int32_t rate) {
  if (rate <= 0 || rate > MaxTickRate) return 0;
  const auto elapsed = static_cast<std::int32_t>(nowMs - account.BaseMs);
  if (elapsed <= 0) return 0;
  const std::int64_t total = static_cast<std::int64_t>(elapsed) * rate / 1000;
  const std::int64_t due = total - account.Ticks;
  if (due <= 0) return 0;
  // A whole second of ticks is exactly 1000 ms: moving the base by it keeps
  // the account the same and the elapsed difference small.
  const std::int64_t ticks = account.Ticks + due;
  const std::int64_t seconds = ticks / rate;
  account.BaseMs += static_cast<std::uint32_t>(seconds * 1000);
  account.Ticks = static_cast<std::int32_t>(ticks - seconds * rate);
  return static_cast<std::int32_t>(due);
}

// Tick Ticks + 1 is due once elapsed * rate >= (Ticks + 1) * 1000: at the
// quotient rounded up.
std::uint32_t NextTickDueMs(const TickAccount& account, std::int32_t rate) {
  if (rate <= 0 || rate > MaxTickRate) return account.BaseMs + 1000u;
  const std::int64_t wanted = (static_cast<std::int64_t>(account.Ticks) + 1) * 1000;
  return account.BaseMs + static_cast<std::uint32_t>((wanted + rate - 1) / rate);
}

}  // namespace shell
