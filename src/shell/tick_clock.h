#pragma once
// The clock's tick arithmetic, apart from any thread or timer: how many ticks
// of a fixed rate fell due by a millisecond count. The native clock thread
// and the web page's animation-frame pass both call it.
#include <cstdint>

namespace shell {

// Ticks are counted from a base time that moves on by whole seconds only, so
// the count is exact (60 per second at rate 60) and never drifts.
struct TickAccount {
  std::uint32_t BaseMs;  // millisecond count the ticks are counted from
  std::int32_t Ticks;    // ticks already taken since BaseMs
};

// Starts counting at nowMs with no tick taken.
void StartTickAccount(TickAccount& account, std::uint32_t nowMs);

// The ticks that fell due since the last call: floor((nowMs - BaseMs) * rate
// / 1000) minus those already taken. Takes them, and moves the base on by the
// whole seconds that have passed. A count that went backwards gives 0.
std::int32_t TakeDueTicks(TickAccount& account, std::uint32_t nowMs, std::int32_t rate);

}  // namespace shell
