#include "platform/stop_signals.h"

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

namespace {

std::mutex Lock;
std::condition_variable Arrived;
std::deque<int> Pending;  // stops not yet taken by a waiter, oldest first

// Windows calls this on a thread of its own for each console event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  {
    const std::lock_guard<std::mutex> hold(Lock);
    Pending.push_back(event == CTRL_C_EVENT ? StopInterrupt : StopTerminate);
  }
  Arrived.notify_all();
  // After these three Windows ends the process as soon as the handler
  // returns: it waits here instead, for the program's own orderly end.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

const char* const InterruptName = "Ctrl+C";
const char* const TerminateName = "Ctrl+Break or the console closed";

void WatchStopSignals(void (*onSignal)(int signal)) {
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  std::thread([onSignal] { onSignal(WaitForAnotherStop()); }).detach();
}

int WaitForAnotherStop() {
  std::unique_lock<std::mutex> hold(Lock);
  Arrived.wait(hold, [] { return !Pending.empty(); });
  const int stop = Pending.front();
  Pending.pop_front();
  return stop;
}

}  // namespace platform
