/*
 * Tests the shell frame buffer: BeginFrame narrows the view to a letterboxed middle when
 * LetterboxMode is set, PresentFrame hands the view to the blit sink and restores the full frame,
 * BlitToWindow passes on only lines inside the buffer, and FastCopy and FastZero touch exactly the
 * bytes asked for.
 */
#include "shell/frame_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The recording sink keeps the last pointer and line count it was handed, and how often it was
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
    shell::InitFrameBuffer();
    shell::SetBlitSink(RecordingSink);
    SunkPixels = nullptr;
    SunkLines = -1;
    SinkCalls = 0;
  }
  // Letterbox mode and the sink are reset here so later tests start from the full 480-line frame.
  void TearDown() override {
    shell::SetBlitSink(nullptr);
    shell::LetterboxMode = false;
    shell::InitFrameBuffer();
  }
};

TEST_F(FrameBufferTest, LetterboxedFrameDrawsTheMiddle360LinesAndRestoresTheFullFrame) {
  shell::LetterboxMode = true;
  const std::uint32_t framesBefore = shell::FrameCount.load();
  shell::BeginFrame();
  // The middle 360 of 480 lines leaves 60 lines above, at 640 pixels each.
  EXPECT_EQ(shell::ViewBase, shell::FrameBuffer + 60 * 640);  // 76800 bytes in
  EXPECT_EQ(shell::ViewHeight, 360);
  shell::PresentFrame();
  EXPECT_EQ(SunkPixels, shell::FrameBuffer + 60 * 640);
  EXPECT_EQ(SunkLines, 360);
  EXPECT_EQ(shell::ViewBase, shell::FrameBuffer);
  EXPECT_EQ(shell::ViewHeight, 480);
  EXPECT_EQ(shell::FrameCount.load(), framesBefore + 1);
}

TEST_F(FrameBufferTest, WithoutLetterboxTheFrameIsTheWholeBuffer) {
  shell::BeginFrame();
  EXPECT_EQ(shell::ViewBase, shell::FrameBuffer);
  EXPECT_EQ(shell::ViewHeight, 480);
  shell::PresentFrame();
  EXPECT_EQ(SunkPixels, shell::FrameBuffer);
  EXPECT_EQ(SunkLines, 480);
}

// PresentFrame with no BeginFrame first must still leave the view at the full buffer, and two
// BeginFrame calls in a row move the view only once.
TEST_F(FrameBufferTest, PresentWithoutBeginKeepsTheViewInsideTheBuffer) {
  shell::LetterboxMode = true;
  shell::PresentFrame();
  EXPECT_EQ(shell::ViewBase, shell::FrameBuffer);
  EXPECT_EQ(shell::ViewHeight, 480);
  shell::BeginFrame();
  shell::BeginFrame();  // a second BeginFrame moves nothing further
  EXPECT_EQ(shell::ViewBase, shell::FrameBuffer + 60 * 640);
  shell::PresentFrame();
  EXPECT_EQ(shell::ViewBase, shell::FrameBuffer);
}

TEST_F(FrameBufferTest, BlitHandsOnOnlyLinesInsideTheBuffer) {
  shell::ViewHeight = 360;
  shell::BlitToWindow(shell::FrameBuffer + 400 * 640);  // 80 lines are left
  EXPECT_EQ(SunkLines, 80);
  std::vector<Rgb565> elsewhere(640 * 360);
  // A pointer outside the buffer and one just past its end are both refused, so the sink is called
  // only for the first blit.
  shell::BlitToWindow(elsewhere.data());
  shell::BlitToWindow(shell::FrameBuffer + 480 * 640);  // just past the end
  EXPECT_EQ(SinkCalls, 1);
}

TEST(FastCopyZero, MoveExactlyTheGivenEvenByteCount) {
  // 460800 bytes is one 640 by 360 view of two-byte pixels.
  for (const std::uint32_t count : {0u, 2u, 6u, 8u, 1280u, 460800u}) {
    // Eight guard bytes of 0xAA on each side of the target show that nothing outside the count is
    // written.
    std::vector<std::uint8_t> source(count + 16), target(count + 16, 0xAA);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + 1);
    shell::FastCopy(source.data(), target.data() + 8, count);
    EXPECT_EQ(std::memcmp(target.data() + 8, source.data(), count), 0) << count;
    for (int i = 0; i < 8; ++i) {
      ASSERT_EQ(target[i], 0xAA) << count;
      ASSERT_EQ(target[count + 8 + i], 0xAA) << count;
    }
    shell::FastZero(target.data() + 8, count);
    for (std::uint32_t i = 0; i < count; ++i) ASSERT_EQ(target[i + 8], 0) << count;
    EXPECT_EQ(target[count + 8], 0xAA) << count;
  }
}

}  // namespace
