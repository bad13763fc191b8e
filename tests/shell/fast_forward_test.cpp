#include "shell/fast_forward.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/frame_buffer.h"
#include "shell/clock.h"
#include "shell/shot_driver.h"
#include "show/handlers.h"
#include "show/random.h"

namespace {

// A show that writes down its handler calls: "t" plus a Random draw per
// tick, "f" per frame. A run's trace is its state: the order of the calls
// and every draw.
std::string Trace;
void TraceTick() { Trace += "t" + std::to_string(show::Random(1000)); }
void TraceFrame() { Trace += "f"; }

std::string NoWrite(const std::string&, const Rgb565*) { return {}; }

class FastForwardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::InitFrameBuffer();
    frame::SetBlitSink(nullptr);
    show::TickHandler = TraceTick;
    show::FrameHandler = TraceFrame;
    Restart();
  }
  void TearDown() override {
    show::TickHandler = nullptr;
    show::FrameHandler = nullptr;
    shell::ResetClock();
  }
  static void Restart() {
    shell::ResetClock();
    show::RandomState = show::RandomStartState;
    Trace.clear();
    shell::TicksEnabled = true;
    shell::FramesEnabled = true;
  }
};

bool NeverStop() { return false; }

// The live show from tick 37 starts from exactly what --shot 37 has drawn.
TEST_F(FastForwardTest, RunsWhatTheShotDriverRunsUpToTheSameTick) {
  shell::ShotRequest request{"unused", {37}};
  ASSERT_EQ(shell::RunShots(request, NoWrite), "");
  const std::string shot = Trace;
  const std::uint32_t shotRandom = show::RandomState;

  Restart();
  EXPECT_EQ(shell::FastForward(37, NeverStop), 37u);
  EXPECT_EQ(Trace, shot);
  EXPECT_EQ(show::RandomState, shotRandom);
  EXPECT_EQ(shell::TickCount.load(), 37u);
  EXPECT_EQ(Trace.rfind('f'), Trace.size() - 1);  // ends with the frame after tick 36
}

// A key while it runs: the fast-forward ends at the next check, between
// steps, never inside one.
int Checks = 0;
bool StopAtThirdCheck() { return ++Checks == 3; }

TEST_F(FastForwardTest, StopsBetweenStepsWhenAsked) {
  Checks = 0;
  const std::uint32_t ran = shell::FastForward(1000, StopAtThirdCheck);
  EXPECT_EQ(ran, 2 * shell::StopCheckSteps);
  EXPECT_EQ(shell::TickCount.load(), ran);
  EXPECT_EQ(Checks, 3);

  Restart();
  EXPECT_EQ(shell::FastForward(0, StopAtThirdCheck), 0u);
  EXPECT_EQ(Trace, "f");
}

}  // namespace
