#pragma once
// The show's tick arithmetic: how many ticks of a fixed rate fall due by a
// given millisecond count. Pure (no clock, no platform call), so the native
// clock thread and the web page's animation-frame pass count ticks alike.
#include <cstdint>

namespace shell {

// Ticks run since BaseMs. The clock has run floor((now - BaseMs) * rate / 1000)
// ticks in all; BaseMs moves forward by whole seconds as Ticks passes
// multiples of the rate, so the elapsed difference stays below a second plus
// one pass and wraps cleanly with the 32-bit counter.
struct TickAccount {
  std::uint32_t BaseMs = 0;
  std::int32_t Ticks = 0;
};

// Starts counting at nowMs: no tick has run yet.
void StartTickAccount(TickAccount& account, std::uint32_t nowMs);

// Rates above this give no ticks: up to it, the ticks of the longest span
// the 32-bit difference can hold (24.8 days) fit the result.
constexpr std::int32_t MaxTickRate = 1000;

// The ticks due at nowMs since the last call (0 or more), counted into the
// account. Over any span the sum of the results is exactly
// floor(elapsed ms * rate / 1000), whatever the spacing of the calls.
std::int32_t TakeDueTicks(TickAccount& account, std::uint32_t nowMs, std::int32_t rate);

// The millisecond count at which the next tick falls due: the first at which
// TakeDueTicks gives one. A rate that gives no ticks answers a second on.
std::uint32_t NextTickDueMs(const TickAccount& account, std::int32_t rate);

}  // namespace shell
