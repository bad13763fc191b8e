#include "shell/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
    shell::TickBase = FakeNow;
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

TEST_F(ClockTest, InstantHandlersCount62Or63TicksPerSecond) {
  const std::uint32_t start = FakeNow;
  for (int ms = 0; ms < 1000; ++ms) {
    shell::ClockPass();
    ++FakeNow;
  }
  EXPECT_GE(shell::TickCount.load(), 62u);
  EXPECT_LE(shell::TickCount.load(), 63u);
  EXPECT_EQ(Count('f'), 1000);  // a frame on every pass
  // One tick per pass advances the base 16 ms, not 16.67.
  EXPECT_EQ(shell::TickBase - start, 16u * shell::TickCount.load());
}

TEST_F(ClockTest, FiftyMillisecondPassesRunThreeTicksEachAndKeepSixtyPerSecond) {
  FrameMillis = 50;
  shell::ClockPass();  // the first pass runs no tick and takes 50 ms
  for (int pass = 0; pass < 120; ++pass) {
    const std::uint32_t before = shell::TickCount.load();
    const std::uint32_t base = shell::TickBase;
    shell::ClockPass();
    ASSERT_EQ(shell::TickCount.load() - before, 3u) << "pass " << pass;
    ASSERT_EQ(shell::TickBase - base, 50u) << "pass " << pass;
  }
  EXPECT_EQ(shell::TickCount.load(), 360u);  // six seconds
}

TEST_F(ClockTest, BaseAdvancesWholeMillisecondsPerCatchUp) {
  const struct {
    std::uint32_t Elapsed;
    std::uint32_t Ticks;
    std::uint32_t BaseStep;
  } cases[] = {{16, 0, 0}, {17, 1, 16}, {33, 1, 16}, {34, 2, 33}, {50, 3, 50}, {1000, 60, 1000}};
  for (const auto& c : cases) {
    shell::TickCount = 0;
    shell::TickBase = FakeNow;
    Calls.clear();
    FakeNow += c.Elapsed;
    shell::ClockPass();
    EXPECT_EQ(shell::TickCount.load(), c.Ticks) << c.Elapsed << " ms";
    EXPECT_EQ(shell::TickBase, FakeNow - c.Elapsed + c.BaseStep) << c.Elapsed << " ms";
    EXPECT_EQ(Count('t'), c.Ticks) << c.Elapsed << " ms";
    EXPECT_EQ(Calls.back(), 'f') << "a pass always ends with a frame";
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
