#include "platform/stop_signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>

#include <thread>

namespace platform {

namespace {

sigset_t StopSet() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  return stops;
}

// A child forked by a library (SDL shows its message boxes from one) has no
// watcher thread: it takes the signals the ordinary way again, and it ends
// with the program rather than leaving a box behind.
void InChild() {
  const sigset_t stops = StopSet();
  pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
}

}  // namespace

const char* const InterruptName = "Ctrl+C (SIGINT)";
const char* const TerminateName = "SIGTERM";

static_assert(StopInterrupt == SIGINT && StopTerminate == SIGTERM);

void WatchStopSignals(void (*onSignal)(int signal)) {
  pthread_atfork(nullptr, nullptr, InChild);
  const sigset_t stops = StopSet();
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  std::thread([onSignal] { onSignal(WaitForAnotherStop()); }).detach();
}

int WaitForAnotherStop() {
  const sigset_t stops = StopSet();
  int signal = 0;
  while (sigwait(&stops, &signal) != 0) {
  }
  return signal;
}

}  // namespace platform
