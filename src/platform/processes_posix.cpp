#include "platform/processes.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

ProcessId CurrentProcessId() { return ::getpid(); }

// A process that cannot be signalled for lack of permission still runs.
bool ProcessRunning(ProcessId id) { return ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH; }

void KillProcess(ProcessId id) { ::kill(static_cast<pid_t>(id), SIGKILL); }

}  // namespace platform
