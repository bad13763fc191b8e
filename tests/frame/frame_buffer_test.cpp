/*
 * Checks how the frame buffer turns letterboxing on and off around a frame, what it hands to the
 * blit sink, and how its copy and zero helpers stay inside their byte counts. A recording sink
 * stands in for the window, so each test can see the pointer and line count that PresentFrame or
 * BlitToWindow pass on. The fixture sets up a fresh buffer and this sink before each test, then
 * puts back the full-frame, no-sink state afterwards.
 */
#include "frame/frame_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// These globals keep the last pointer and line count the sink got, and how many times it was
// called.
const Rgb565* SunkPixels = nullptr;
std::int32_t SunkLines = -1;
int SinkCalls = 0;
void RecordingSink(const Rgb565* pixels, std::int32_t lines) {
  SunkPixels = pixels;
  SunkLines = lines;
  ++SinkCalls;
}

class FrameBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::InitFrameBuffer();
    // The recorder is reset after the sink is installed, so each test starts from a count of zero.
    frame::SetBlitSink(RecordingSink);
    SunkPixels = nullptr;
    SunkLines = -1;
    SinkCalls = 0;
  }
  // The buffer and letterbox flag are globals, so the full-frame state is put back for any test
  // that runs next.
  void TearDown() override {
    frame::SetBlitSink(nullptr);
    frame::LetterboxMode = false;
    frame::InitFrameBuffer();
  }
};

TEST_F(FrameBufferTest, LetterboxedFrameDrawsTheMiddle360LinesAndRestoresTheFullFrame) {
  frame::LetterboxMode = true;
  const std::uint32_t framesBefore = frame::FrameCount.load();
  frame::BeginFrame();
  // The view starts 60 = (480 - 360) / 2 lines down, which centres the 360 lines in the 480.
  EXPECT_EQ(frame::ViewBase, frame::FrameBuffer + 60 * 640);  // 76800 bytes in
  EXPECT_EQ(frame::ViewHeight, 360);
  frame::PresentFrame();
  EXPECT_EQ(SunkPixels, frame::FrameBuffer + 60 * 640);
  EXPECT_EQ(SunkLines, 360);
  EXPECT_EQ(frame::ViewBase, frame::FrameBuffer);
  EXPECT_EQ(frame::ViewHeight, 480);
  EXPECT_EQ(frame::FrameCount.load(), framesBefore + 1);
}

TEST_F(FrameBufferTest, WithoutLetterboxTheFrameIsTheWholeBuffer) {
  frame::BeginFrame();
  EXPECT_EQ(frame::ViewBase, frame::FrameBuffer);
  EXPECT_EQ(frame::ViewHeight, 480);
  frame::PresentFrame();
  EXPECT_EQ(SunkPixels, frame::FrameBuffer);
  EXPECT_EQ(SunkLines, 480);
}

TEST_F(FrameBufferTest, PresentWithoutBeginKeepsTheViewInsideTheBuffer) {
  frame::LetterboxMode = true;
  frame::PresentFrame();
  EXPECT_EQ(frame::ViewBase, frame::FrameBuffer);
  EXPECT_EQ(frame::ViewHeight, 480);
  frame::BeginFrame();
  frame::BeginFrame();  // a second frame::BeginFrame moves nothing further
  EXPECT_EQ(frame::ViewBase, frame::FrameBuffer + 60 * 640);
  frame::PresentFrame();
  EXPECT_EQ(frame::ViewBase, frame::FrameBuffer);
}

TEST_F(FrameBufferTest, BlitHandsOnOnlyLinesInsideTheBuffer) {
  frame::ViewHeight = 360;
  frame::BlitToWindow(frame::FrameBuffer + 400 * 640);  // 80 lines are left
  EXPECT_EQ(SunkLines, 80);
  std::vector<Rgb565> elsewhere(640 * 360);
  // Neither a pointer outside the buffer nor one just past its end reaches the sink, so only the
  // first blit counts.
  frame::BlitToWindow(elsewhere.data());
  frame::BlitToWindow(frame::FrameBuffer + 480 * 640);  // just past the end
  EXPECT_EQ(SinkCalls, 1);
}

TEST(FastCopyZero, MoveExactlyTheGivenEvenByteCount) {
  for (const std::uint32_t count : {0u, 2u, 6u, 8u, 1280u, 460800u}) {
    // Eight guard bytes of 0xAA on each side catch writes outside the range; 460800 is 640 × 360
    // two-byte pixels.
    std::vector<std::uint8_t> source(count + 16), target(count + 16, 0xAA);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + 1);
    frame::FastCopy(source.data(), target.data() + 8, count);
    EXPECT_EQ(std::memcmp(target.data() + 8, source.data(), count), 0) << count;
    for (int i = 0; i < 8; ++i) {
      ASSERT_EQ(target[i], 0xAA) << count;
      ASSERT_EQ(target[count + 8 + i], 0xAA) << count;
    }
    frame::FastZero(target.data() + 8, count);
    for (std::uint32_t i = 0; i < count; ++i) ASSERT_EQ(target[i + 8], 0) << count;
    EXPECT_EQ(target[count + 8], 0xAA) << count;
  }
}

}  // namespace
