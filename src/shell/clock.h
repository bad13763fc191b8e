#pragma once
// The tick clock: a worker thread that turns elapsed milliseconds into whole
// ticks of a fixed rate, calls the current section's tick handler once per
// tick and its frame handler once per pass, as fast as the processor allows.
// The ticks due come from the tick account (shell/tick_clock.h): exactly
// rate ticks per second over any span, whatever the length of a pass.
#include <atomic>
#include <cstdint>

#include "shell/tick_clock.h"
#include "show/handlers.h"

namespace shell {

using MillisecondSource = std::uint32_t (*)();

extern std::int32_t TickRate;                  // ticks per second
extern TickAccount ClockAccount;               // the base time and the ticks run since it
extern std::atomic<std::uint32_t> TickCount;   // ticks counted since start-up
extern std::atomic<bool> TicksEnabled;
extern std::atomic<bool> FramesEnabled;
extern std::atomic<bool> ClockRunning;         // the clock thread exists
// Set before StartClock: after each frame the thread sleeps until the next
// tick falls due, so it draws at most one frame per tick.
extern bool GentleClock;

// Start-up step: no ticks counted, nothing enabled.
void ResetClock();

// Where the clock reads the time; platform::Milliseconds unless a test
// injects its own.
void SetMillisecondSource(MillisecondSource source);

// Sets the rate, takes the current time as base and starts the thread.
void StartClock(std::int32_t rate);

// One pass of the clock's loop: the ticks that fell due, then one frame.
void ClockPass();

// Runs due ticks: for each, the tick handler fetched afresh (when ticks are
// enabled), then TickCount += 1. The headless driver calls it with 1.
void RunTicks(std::int64_t due);
// Calls the frame handler when frames are enabled.
void RunFrame();

// Asks the clock thread to stop and waits until it has. The thread honours the
// request before its next handler call; a no-op when no thread runs.
void StopClock();

}  // namespace shell
