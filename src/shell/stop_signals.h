#pragma once
// SIGTERM and SIGINT: whoever sends them (timeout, a service manager, Ctrl+C)
// wants the program gone, not a box that waits for a click.

namespace shell {

// Blocks both signals in this thread and every thread started after it (so
// call it before any other thread exists) and starts a thread of its own
// that waits for them and calls onSignal with the signal's number.
void WatchStopSignals(void (*onSignal)(int signal));

}  // namespace shell
