#pragma once
// Requests to stop from outside: SIGINT and SIGTERM on Linux (Ctrl+C,
// timeout, a service manager); on Windows Ctrl+C, Ctrl+Break, closing the
// console window, logging off and shutting down. Whoever sends them wants the
// program gone, not a box that waits for a click.

namespace platform {

// The numbers the stops are told by; the exit code after one is 128 + it.
constexpr int StopInterrupt = 2;   // SIGINT, Ctrl+C
constexpr int StopTerminate = 15;  // SIGTERM, Ctrl+Break, the console closed
// The two in words, as this system's users know them.
extern const char* const InterruptName;
extern const char* const TerminateName;

// Starts a thread of its own that waits for the first stop and calls
// onSignal with its number. Call it before any other thread exists: on Linux
// the signals are blocked in this thread and every thread started after it.
void WatchStopSignals(void (*onSignal)(int signal));

// From within onSignal: waits for another stop and returns its number.
int WaitForAnotherStop();

}  // namespace platform
