#include "shell/clock.h"

#include <pthread.h>

#include <thread>

#include "platform/time.h"

namespace shell {

std::int32_t TickRate = 0;
TickAccount ClockAccount;
std::atomic<std::uint32_t> TickCount{0};
std::atomic<bool> TicksEnabled{false};
std::atomic<bool> FramesEnabled{false};
std::atomic<bool> ClockRunning{false};
bool GentleClock = false;

namespace {
MillisecondSource Now = &platform::Milliseconds;
std::atomic<bool> StopRequest{false};
std::thread ClockThread;

// Only the clock thread moves its account, so it may read it here.
void SleepUntilNextTick() {
  const auto wait = static_cast<std::int32_t>(NextTickDueMs(ClockAccount, TickRate) - Now());
  if (wait > 0) platform::SleepMilliseconds(static_cast<std::uint32_t>(wait));
}

// The thread carries the name "clock" (ps, top, /proc/PID/task/*/comm), so a
// debugger or a test can tell that loading is over and the show runs.
void ClockLoop() {
  pthread_setname_np(pthread_self(), "clock");
  while (!StopRequest.load(std::memory_order_relaxed)) {
    ClockPass();
    if (GentleClock) SleepUntilNextTick();
  }
}
}  // namespace

void ResetClock() {
  TickCount.store(0, std::memory_order_relaxed);
  TicksEnabled.store(false, std::memory_order_relaxed);
  FramesEnabled.store(false, std::memory_order_relaxed);
}

void SetMillisecondSource(MillisecondSource source) { Now = source ? source : &platform::Milliseconds; }

void StartClock(std::int32_t rate) {
  TickRate = rate;
  StartTickAccount(ClockAccount, Now());
  StopRequest.store(false, std::memory_order_relaxed);
  ClockThread = std::thread(ClockLoop);
  ClockRunning.store(true, std::memory_order_relaxed);
}

// Each pass runs the ticks that the time since the clock's start calls for
// and have not run yet, then draws one frame. The account keeps the fraction
// of a tick that a pass leaves over (a tick is 16.67 ms at 60 per second), so
// the show keeps exactly its rate: fast passes run one tick every 16 or 17
// ms, a 50 ms pass catches up with 3 ticks, a stall of a second with 60.
void ClockPass() {
  const std::int32_t due = TakeDueTicks(ClockAccount, Now(), TickRate);
  if (due > 0) RunTicks(due);
  if (StopRequest.load(std::memory_order_relaxed)) return;
  RunFrame();
}

void RunTicks(std::int64_t due) {
  for (std::int64_t i = 0; i < due; ++i) {
    if (StopRequest.load(std::memory_order_relaxed)) return;
    if (TicksEnabled.load(std::memory_order_relaxed)) {
      if (show::Handler tick = show::TickHandler) tick();
    }
    TickCount.fetch_add(1, std::memory_order_relaxed);
  }
}

void RunFrame() {
  if (!FramesEnabled.load(std::memory_order_relaxed)) return;
  if (show::Handler frame = show::FrameHandler) frame();
}

void StopClock() {
  StopRequest.store(true, std::memory_order_relaxed);
  if (ClockThread.joinable()) ClockThread.join();
  ClockRunning.store(false, std::memory_order_relaxed);
  StopRequest.store(false, std::memory_order_relaxed);
}

}  // namespace shell
