#pragma once
// The millisecond counter of the platform layer, and sleep.
#include <cstdint>

namespace platform {

// Milliseconds of a steady clock, cut to 32 bits: it wraps after about 49.7
// days, and callers take differences in 32-bit arithmetic so the wrap does
// not disturb them.
std::uint32_t Milliseconds();

// Lets the calling thread sleep for at least milliseconds.
void SleepMilliseconds(std::uint32_t milliseconds);

}  // namespace platform
