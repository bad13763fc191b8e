#include "shell/clock.h"

#include <pthread.h>

#include <thread>

#include "platform/time.h"

namespace shell {

std::int32_t TickRate = 0;
std::uint32_t TickBase = 0;
std::atomic<std::uint32_t> TickCount{0};
std::atomic<bool> TicksEnabled{false};
std::atomic<bool> FramesEnabled{false};
std::atomic<bool> ClockRunning{false};
bool GentleClock = false;

namespace {
MillisecondSource Now = &platform::Milliseconds;
std::atomic<bool> StopRequest{false};
std::thread ClockThread;

// A tick falls due when a whole tick's worth of milliseconds, 1000 / rate
// rounded up (17 at 60 per second), has passed since the base. Only the
// clock thread moves the base, so it may read it here.
void SleepUntilNextTick() {
  const std::uint32_t due = TickBase + static_cast<std::uint32_t>((1000 + TickRate - 1) / TickRate);
  const auto wait = static_cast<std::int32_t>(due - Now());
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
  TickBase = Now();
  StopRequest.store(false, std::memory_order_relaxed);
  ClockThread = std::thread(ClockLoop);
  ClockRunning.store(true, std::memory_order_relaxed);
}

// The base advances by whole milliseconds, (due * 1000) / rate, not by the
// exact length of the ticks run: at 60 per second one tick moves it 16 ms, two
// 33 ms, three 50 ms. A tick is due 17 ms after the base, so with fast frames
// the clock counts 62.5 ticks per second; with 50 ms passes exactly 60.
// The millisecond difference is taken in 32 bits (the counter wraps); the
// product with the rate is widened so that a long stall cannot overflow it.
void ClockPass() {
  const std::uint32_t now = Now();
  const auto elapsed = static_cast<std::int32_t>(now - TickBase);
  const std::int64_t due = (static_cast<std::int64_t>(elapsed) * TickRate) / 1000;
  if (due > 0) {
    RunTicks(due);
    if (StopRequest.load(std::memory_order_relaxed)) return;
    TickBase += static_cast<std::uint32_t>((due * 1000) / TickRate);
  }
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
