/*
 * Tests the shot driver of the shell. ParseShotArguments turns an argument list into a
 * ShotRequest, with a directory and tick numbers in ascending order without repeats, or into an
 * error message. RunShots runs the clock and hands the client area after each requested tick to a
 * writer, stopping at the first writer error. RunFrameSpan visits the frames of an inclusive tick
 * span until its visitor says stop. The run tests share the frame buffer, clock and show handler
 * globals, so each test sets them up and switches them off again at its end.
 */
#include "shell/shot_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/clock.h"
#include "frame/frame_buffer.h"

namespace {

struct ParseCase {
  std::vector<std::string> Arguments;
  std::string Error;  // empty: valid
  // Read only when Error is empty; the case {"6000", "0", "600", "600"} shows the ticks come back
  // sorted and without the repeated 600.
  std::vector<std::uint32_t> Ticks;
};

TEST(ParseShotArguments, NeedsADirectoryAndPlainTickNumbers) {
  const ParseCase cases[] = {
      {{"out", "0"}, "", {0}},
      {{"out", "6000", "0", "600", "600"}, "", {0, 600, 6000}},
      {{"out", "1000000"}, "", {1000000}},
      {{"out", "0300"}, "", {300}},
      {{}, "no directory given", {}},
      {{"out"}, "no tick given", {}},
      {{"", "5"}, "the directory is an empty name", {}},
      {{"out", ""}, "tick \"\" is not a whole number from 0 to 1000000", {}},
      {{"out", "-1"}, "tick \"-1\" is not a whole number from 0 to 1000000", {}},
      {{"out", "+1"}, "tick \"+1\" is not a whole number from 0 to 1000000", {}},
      {{"out", "5", "12x"}, "tick \"12x\" is not a whole number from 0 to 1000000", {}},
      {{"out", "0x10"}, "tick \"0x10\" is not a whole number from 0 to 1000000", {}},
      {{"out", "1000001"}, "tick 1000001 is past 1000000", {}},
      {{"out", "99999999999999999999"}, "tick 99999999999999999999 is past 1000000", {}},
  };
  for (const ParseCase& c : cases) {
    shell::ShotRequest request;
    const std::string error = shell::ParseShotArguments(c.Arguments, request);
    // A failure names the last argument, which is the tick under test, or "(short)" when there is
    // no tick to show.
    const std::string shown = c.Arguments.size() > 1 ? c.Arguments.back() : "(short)";
    EXPECT_EQ(error, c.Error) << shown;
    if (error.empty()) {
      // Every valid case uses "out", so the directory is checked against a constant.
      EXPECT_EQ(request.Directory, "out");
      EXPECT_EQ(request.Ticks, c.Ticks) << shown;
    }
  }
}

// A show whose frame paints the tick count into the view's first pixel, so
// each written picture tells which tick it followed.
void PaintTickFrame() {
  frame::BeginFrame();
  // Plus one, so the frame after tick 0 paints 1 and a shot of a zeroed buffer can't pass for it.
  frame::ViewBase[0] = static_cast<Rgb565>(shell::TickCount.load() + 1);
  // The view is 360 rows, so with the letterbox at row 60 this pixel lands on client row 419,
  // column 639, which RecordShot checks to find the view's bottom edge.
  frame::ViewBase[640 * 360 - 1] = 0xFFFF;
  frame::PresentFrame();
}

std::vector<std::string> Paths;
std::vector<Rgb565> FirstViewPixels;
std::vector<bool> BandsBlack;
// The writer handed to RunShots: it records the path, the view's first pixel (client row 60) and
// whether both bands are black. It fails on the shot of tick 7.
std::string RecordShot(const std::string& path, const Rgb565* client) {
  Paths.push_back(path);
  FirstViewPixels.push_back(client[60 * 640]);
  bool black = client[419 * 640 + 639] == 0xFFFF;
  // The top band is rows 0..59 and the bottom band starts at row 420, each 60 * 640 pixels.
  for (int i = 0; i < 60 * 640; ++i) black = black && client[i] == 0 && client[420 * 640 + i] == 0;
  BandsBlack.push_back(black);
  return path.find("/7.png") != std::string::npos ? "disk full" : "";
}

TEST(RunShots, WritesTheFrameThatFollowsEachRequestedTick) {
  Paths.clear();
  FirstViewPixels.clear();
  BandsBlack.clear();
  frame::InitFrameBuffer();
  frame::SetBlitSink(shell::ShotSink);
  shell::ResetClock();
  frame::LetterboxMode = true;
  show::TickHandler = nullptr;
  show::FrameHandler = PaintTickFrame;
  shell::TicksEnabled = true;
  shell::FramesEnabled = true;

  shell::ShotRequest request{"dir", {0, 1, 5, 7, 9}};
  // The write for tick 7 fails, so tick 9 is never reached and the writer's message comes back
  // unchanged.
  EXPECT_EQ(shell::RunShots(request, RecordShot), "disk full");
  EXPECT_EQ(Paths, (std::vector<std::string>{"dir/0.png", "dir/1.png", "dir/5.png", "dir/7.png"}));
  // Each value is the requested tick plus one, so TickCount held exactly the requested tick when
  // its frame was painted.
  EXPECT_EQ(FirstViewPixels, (std::vector<Rgb565>{1, 2, 6, 8}));
  EXPECT_EQ(BandsBlack, (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(shell::TickCount.load(), 7u);  // stopped at the failed write

  // The globals are switched off again, so later tests see them as the program starts them.
  frame::SetBlitSink(nullptr);
  shell::FramesEnabled = false;
  shell::TicksEnabled = false;
  frame::LetterboxMode = false;
}

TEST(RunFrameSpan, VisitsTheFramesAfterTheSpansTicksAndStopsWhenAsked) {
  frame::InitFrameBuffer();
  frame::SetBlitSink(shell::ShotSink);
  frame::LetterboxMode = true;
  show::TickHandler = nullptr;
  show::FrameHandler = PaintTickFrame;
  // Each run needs a fresh clock with ticks and frames turned on again.
  const auto restart = [] {
    shell::ResetClock();
    shell::TicksEnabled = true;
    shell::FramesEnabled = true;
  };

  std::vector<std::uint32_t> ticks;
  std::vector<Rgb565> firstPixels;
  // Returns true while the tick is under 6, and false to end the run.
  const shell::FrameVisitor record = [&](std::uint32_t tick, const Rgb565* client) {
    ticks.push_back(tick);
    firstPixels.push_back(client[60 * 640]);
    return tick < 6;
  };
  restart();
  EXPECT_TRUE(shell::RunFrameSpan(3, 5, record));
  EXPECT_EQ(ticks, (std::vector<std::uint32_t>{3, 4, 5}));
  EXPECT_EQ(firstPixels, (std::vector<Rgb565>{4, 5, 6}));

  // The visitor ends the run; a stop request cuts only the ticks before the
  // span short, the visitor decides from the span's first frame on.
  ticks.clear();
  restart();
  // The visitor refuses tick 6, so ticks 7..9 are never visited and the run reports false.
  EXPECT_FALSE(shell::RunFrameSpan(4, 9, record));
  EXPECT_EQ(ticks, (std::vector<std::uint32_t>{4, 5, 6}));
  std::atomic<bool> stop{true};
  ticks.clear();
  restart();
  // The stop flag is set before the run, so the span start 2 is never reached, no tick runs and
  // TickCount stays 0.
  EXPECT_FALSE(shell::RunFrameSpan(2, 4, record, &stop));
  EXPECT_TRUE(ticks.empty());
  EXPECT_EQ(shell::TickCount.load(), 0u);
  ticks.clear();
  restart();
  // With the span starting at 0 there are no ticks before it to cut, so the set flag goes unread
  // and all three frames are visited.
  EXPECT_TRUE(shell::RunFrameSpan(0, 2, record, &stop));
  EXPECT_EQ(ticks, (std::vector<std::uint32_t>{0, 1, 2}));

  frame::SetBlitSink(nullptr);
  shell::FramesEnabled = false;
  shell::TicksEnabled = false;
  frame::LetterboxMode = false;
}

}  // namespace
