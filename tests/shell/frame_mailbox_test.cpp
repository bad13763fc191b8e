/*
 * Tests the frame mailbox between the clock thread and the main thread: HandFrame stores the
 * newest view, TakeFrame gives it out once, the wake callback fires only when the main thread last
 * found the mailbox empty, and CloseMailbox drops the waiting frame and refuses new ones.
 */
#include "shell/frame_mailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// One letterboxed view of 640 by 360 pixels.
constexpr int ViewPixels = 640 * 360;
std::atomic<int> Wakes{0};
void CountWake() { Wakes.fetch_add(1, std::memory_order_relaxed); }

class MailboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::OpenMailbox();
    shell::SetFrameWake(CountWake);
    Wakes = 0;
  }
  void TearDown() override {
    shell::SetFrameWake(nullptr);
    shell::OpenMailbox();
  }
  static std::vector<Rgb565> Filled(Rgb565 value) { return std::vector<Rgb565>(ViewPixels, value); }
};

// The main thread is woken only after it found the mailbox empty: while it
// finds a view each time it looks, the clock thread does not wake it.
TEST_F(MailboxTest, NewestFrameWinsAndOnlyAnEmptyLookAsksForAWakeUp) {
  const Rgb565* view = nullptr;
  EXPECT_FALSE(shell::TakeFrame(view));
  // The second frame replaces the unread first, and only one wake follows because the empty look
  // before them asked for it.
  const auto first = Filled(1), second = Filled(2);
  EXPECT_TRUE(shell::HandFrame(first.data(), 360));
  EXPECT_TRUE(shell::HandFrame(second.data(), 360));
  EXPECT_EQ(Wakes.load(), 1);
  ASSERT_TRUE(shell::TakeFrame(view));
  EXPECT_EQ(view[0], 2);
  EXPECT_EQ(view[ViewPixels - 1], 2);
  EXPECT_TRUE(shell::HandFrame(first.data(), 360));
  // No wake here, since the last look found a frame.
  EXPECT_EQ(Wakes.load(), 1);
  ASSERT_TRUE(shell::TakeFrame(view));
  EXPECT_EQ(view[0], 1);
  EXPECT_FALSE(shell::TakeFrame(view));
  EXPECT_TRUE(shell::HandFrame(second.data(), 360));
  // The empty look just before asked for a wake again, so the count reaches 2.
  EXPECT_EQ(Wakes.load(), 2);
}

TEST_F(MailboxTest, ShortFramesAreBlackBelowTheirLastLine) {
  const auto frame = Filled(7);
  shell::HandFrame(frame.data(), 100);
  const Rgb565* view = nullptr;
  ASSERT_TRUE(shell::TakeFrame(view));
  EXPECT_EQ(view[99 * 640], 7);
  EXPECT_EQ(view[100 * 640], 0);
  EXPECT_EQ(view[ViewPixels - 1], 0);
}

TEST_F(MailboxTest, ClosedMailboxDropsTheWaitingFrameAndRefusesNewOnes) {
  const auto frame = Filled(3);
  shell::HandFrame(frame.data(), 360);
  shell::CloseMailbox();
  const Rgb565* view = nullptr;
  EXPECT_FALSE(shell::TakeFrame(view));
  EXPECT_FALSE(shell::HandFrame(frame.data(), 360));
  EXPECT_FALSE(shell::TakeFrame(view));
}

// A frame taken while the other thread keeps handing frames is never a mix
// of two frames.
TEST_F(MailboxTest, FramesCrossThreadsWhole) {
  std::atomic<bool> done{false};
  std::thread clock([&] {
    std::vector<Rgb565> frame(ViewPixels);
    for (Rgb565 n = 1; n <= 400; ++n) {
      std::fill(frame.begin(), frame.end(), n);
      shell::HandFrame(frame.data(), 360);
    }
    done = true;
  });
  int taken = 0;
  Rgb565 last = 0;
  for (;;) {
    // Reading done before TakeFrame means the loop ends only after an empty look that came after
    // the last hand-off, so frame 400 is always taken.
    const bool finished = done.load();
    const Rgb565* view = nullptr;
    if (shell::TakeFrame(view)) {
      ++taken;
      // Stepping by 641 moves one row and one column at a time, sampling the whole view for a mix
      // of two frames.
      for (int i = 0; i < ViewPixels; i += 641) ASSERT_EQ(view[i], view[0]);
      ASSERT_GT(view[0], last);  // frames arrive in order
      last = view[0];
    } else if (finished) {
      break;
    }
  }
  clock.join();
  EXPECT_GE(taken, 1);
  EXPECT_EQ(last, 400);
}

}  // namespace
