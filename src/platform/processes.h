#pragma once
// Processes by number: ours, and whether another still runs.
#include <cstdint>

namespace platform {

using ProcessId = std::int64_t;

ProcessId CurrentProcessId();

// True while a process of that number exists (also one we may not signal).
bool ProcessRunning(ProcessId id);

// Ends a process at once, without asking.
void KillProcess(ProcessId id);

}  // namespace platform
