// The main thread's loop: the end of the last section is noticed at the next
// frame wake-up, not only at the next window message.
#include "shell/message_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "show/state.h"

namespace {

using platform::Message;

std::deque<Message> Queue;  // what Wait hands out, in order
std::string Log;            // w wait, p pause, e end now

// When the queue runs dry the loop would wait for ever: the test has failed.
Message Wait() {
  Log += 'w';
  if (Queue.empty()) {
    ADD_FAILURE() << "the loop waited past the end of the show";
    return Message::Quit;
  }
  const Message m = Queue.front();
  Queue.pop_front();
  // The clock thread ends the last section between two frames.
  if (m == Message::Frame && Queue.empty()) show::SpaceTicks.store(show::SpaceLength);
  return m;
}
void Pause() { Log += 'p'; }
void EndNow() { Log += 'e'; }

class MessageLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Queue.clear();
    Log.clear();
    show::SpaceTicks.store(0);
  }
  void TearDown() override { show::SpaceTicks.store(0); }
};

TEST_F(MessageLoopTest, TheShowEndsAtTheFrameAfterItsLastTick) {
  Queue = {Message::Frame, Message::Other, Message::Frame, Message::Frame};
  shell::RunMessageLoop({Wait, Pause, EndNow});
  // Frames cost no pause; the window message does; no message was needed
  // after the last section ended.
  EXPECT_EQ(Log, "wwpww");
}

TEST_F(MessageLoopTest, KeysAndTheCloseBoxEndTheShowAfterTheirPause) {
  Queue = {Message::KeyDown, Message::Close, Message::Quit};
  shell::RunMessageLoop({Wait, Pause, EndNow});
  EXPECT_EQ(Log, "wpewpew");
}

}  // namespace
