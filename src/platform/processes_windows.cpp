#include "platform/processes.h"

#include <windows.h>

namespace platform {

ProcessId CurrentProcessId() { return GetCurrentProcessId(); }

// A process we may not open still runs; an opened one has ended once its
// handle is signalled.
bool ProcessRunning(ProcessId id) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

void KillProcess(ProcessId id) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return;
  TerminateProcess(process, 1);
  CloseHandle(process);
}

}  // namespace platform
