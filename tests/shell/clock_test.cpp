#include "shell/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The fake millisecond counter the clock reads.
std::uint32_t FakeNow = 0;
std::uint32_t ReadFakeNow() { return FakeNow; }

std::vector<char> Calls;  // 't'/'T' tick of section A/B, 'f'/'F' frame of section A/B
std::int32_t FrameMillis = 0;  // how long a frame takes on the fake clock

void TickA() { Calls.push_back('t'); }
void FrameA() {
  Calls.push_back('f');
  FakeNow += FrameMillis;
}
void TickB() { Calls.push_back('T'); }
void FrameB() {
  Calls.push_back('F');
  FakeNow += FrameMillis;
}
// Hands over to section B on its second tick, like a section that ends.
std::int32_t SwitchingTicks = 0;
void TickSwitching() {
  Calls.push_back('t');
  if (++SwitchingTicks == 2) {
    show::TickHandler = TickB;
    show::FrameHandler = FrameB;
  }
}

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::SetMillisecondSource(ReadFakeNow);
    shell::ResetClock();
    FakeNow = 0xFFFFFF00u;  // close to the counter's wrap
    shell::TickRate = 60;
    shell::StartTickAccount(shell::ClockAccount, FakeNow);
    show::TickHandler = TickA;
    show::FrameHandler = FrameA;
    shell::TicksEnabled = true;
    shell::FramesEnabled = true;
    Calls.clear();
    FrameMillis = 0;
    SwitchingTicks = 0;
  }
  void TearDown() override { shell::SetMillisecondSource(nullptr); }

  static std::int64_t Count(char c) { return std::count(Calls.begin(), Calls.end(), c); }
};

// Ticks due after `elapsed` ms at 60 per second, the clock's promise.
std::uint32_t Due(std::uint32_t elapsed) { return static_cast<std::uint32_t>(std::uint64_t{elapsed} * 60 / 1000); }

// 100 s of passes of one length (0: several passes per millisecond; "mix":
// random lengths of 0 to 120 ms), starting 50 s before the millisecond
// counter wraps: 6000 ticks in all, and after every pass exactly the ticks
// due when it read the time, so the clock is never more than a pass late.
TEST_F(ClockTest, KeepsSixtyTicksPerSecondWhateverThePassLengthAndAcrossTheWrap) {
  constexpr std::int32_t Mix = -1;
  for (const std::int32_t length : {0, 1, 15, 16, 17, 33, 50, 1000, Mix}) {
    SCOPED_TRACE(length == Mix ? std::string("random mix") : std::to_string(length) + " ms passes");
    shell::ResetClock();
    shell::TicksEnabled = true;
    shell::FramesEnabled = true;
    show::TickHandler = TickA;
    show::FrameHandler = nullptr;
    Calls.clear();
    const std::uint32_t start = 0xFFFFFFFFu - 50000u;
    FakeNow = start;
    shell::StartTickAccount(shell::ClockAccount, FakeNow);
    std::mt19937 random(7);
    std::int64_t passes = 0;
    std::uint32_t elapsed = 0;
    while (true) {
      shell::ClockPass();
      ++passes;
      ASSERT_EQ(shell::TickCount.load(), Due(elapsed)) << "at " << elapsed << " ms";
      if (elapsed == 100000) break;
      std::uint32_t step = length == Mix ? random() % 121 : static_cast<std::uint32_t>(length);
      if (length == 0) step = passes % 4 == 0 ? 1 : 0;
      step = std::min(step, 100000 - elapsed);
      elapsed += step;
      FakeNow += step;
    }
    EXPECT_EQ(shell::TickCount.load(), 6000u);
    EXPECT_EQ(Count('t'), 6000);
    EXPECT_LT(FakeNow, start) << "the run crossed the counter's wrap";
  }
}

TEST_F(ClockTest, APassCatchesUpWithTheTicksItsLengthCallsFor) {
  const struct {
    std::uint32_t Elapsed;
    std::uint32_t Ticks;
  } cases[] = {{0, 0}, {16, 0}, {17, 1}, {33, 1}, {34, 2}, {50, 3}, {1000, 60}, {86400000, 5184000}};
  for (const auto& c : cases) {
    shell::TickCount = 0;
    shell::StartTickAccount(shell::ClockAccount, FakeNow);
    Calls.clear();
    FakeNow += c.Elapsed;
    shell::ClockPass();
    EXPECT_EQ(shell::TickCount.load(), c.Ticks) << c.Elapsed << " ms";
    EXPECT_EQ(Count('t'), c.Ticks) << c.Elapsed << " ms";
    EXPECT_EQ(Calls.back(), 'f') << "a pass always ends with a frame";
  }
}

// The fraction of a tick that one pass leaves carries into the next: three
// passes of 17, 17 and 16 ms run 1, 1 and 1 ticks (50 ms: 3), and the
// account's base moves by whole seconds only.
TEST(TickAccount, CarriesTheFractionAndMovesItsBaseByWholeSeconds) {
  shell::TickAccount account;
  shell::StartTickAccount(account, 0xFFFFFFF0u);
  std::uint32_t now = 0xFFFFFFF0u;
  std::vector<std::int32_t> due;
  for (const std::uint32_t step : {17u, 17u, 16u, 949u, 1u, 1000u}) {
    now += step;
    due.push_back(shell::TakeDueTicks(account, now, 60));
  }
  EXPECT_EQ(due, (std::vector<std::int32_t>{1, 1, 1, 56, 1, 60}));
  EXPECT_EQ(account.BaseMs, 0xFFFFFFF0u + 2000u);
  EXPECT_EQ(account.Ticks, 0);
  // Reading the same time again, or an earlier one, runs nothing.
  EXPECT_EQ(shell::TakeDueTicks(account, now, 60), 0);
  EXPECT_EQ(shell::TakeDueTicks(account, now - 5, 60), 0);
  EXPECT_EQ(shell::TakeDueTicks(account, now + 17, 60), 1);
}

// The moment a gentle clock sleeps until is the first at which a tick falls
// due: one millisecond earlier none does.
TEST(TickAccount, NextTickDueIsTheFirstMomentThatGivesATick) {
  for (const std::int32_t rate : {60, 50, 7, 1000}) {
    shell::TickAccount account;
    shell::StartTickAccount(account, 0xFFFFFF00u);
    for (int tick = 0; tick < 2 * rate + 3; ++tick) {
      const std::uint32_t due = shell::NextTickDueMs(account, rate);
      ASSERT_EQ(shell::TakeDueTicks(account, due - 1, rate), 0) << "rate " << rate << " tick " << tick;
      ASSERT_EQ(shell::TakeDueTicks(account, due, rate), 1) << "rate " << rate << " tick " << tick;
    }
  }
}

TEST_F(ClockTest, DisabledTicksAreCountedWithoutCallsAndDisabledFramesAreNotDrawn) {
  shell::TicksEnabled = false;
  shell::FramesEnabled = false;
  FakeNow += 50;
  shell::ClockPass();
  EXPECT_EQ(shell::TickCount.load(), 3u);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(ClockTest, SectionSwitchInsideACatchUpRunSendsTheRestToTheNextSection) {
  show::TickHandler = TickSwitching;
  FakeNow += 84;  // five ticks due
  shell::ClockPass();
  EXPECT_EQ(std::string(Calls.begin(), Calls.end()), "ttTTTF");
  EXPECT_EQ(shell::TickCount.load(), 5u);
}

// The real thread: after StopClock returns no handler runs any more.
std::atomic<int> ThreadFrames{0};
void CountingFrame() { ThreadFrames.fetch_add(1, std::memory_order_relaxed); }

TEST(ClockThread, StopsBeforeItsNextHandlerCall) {
  shell::SetMillisecondSource(nullptr);
  shell::ResetClock();
  show::TickHandler = nullptr;
  show::FrameHandler = CountingFrame;
  shell::StartClock(60);
  shell::FramesEnabled = true;
  EXPECT_TRUE(shell::ClockRunning.load());
  while (ThreadFrames.load() < 100) std::this_thread::yield();
  shell::StopClock();
  EXPECT_FALSE(shell::ClockRunning.load());
  const int after = ThreadFrames.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ThreadFrames.load(), after);
  shell::FramesEnabled = false;
}

}  // namespace
