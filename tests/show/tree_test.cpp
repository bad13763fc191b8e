#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/intro.h"
#include "show/tree.h"
#include "effects/sprites.h"
#include "show_state_test.h"

namespace {

bool SameShape(const show::TreeShape& a, const show::TreeShape& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class TreeTest : public show_test::ShowStateTest {
 protected:
  void SetUp() override {
    ShowStateTest::SetUp();
    ShowStateTest::SetUp();
    engine::InitTrigTables(); }
};

TEST_F(TreeTest, MorphHitsThePresetsExactly) {
  show::ApplyMorphTimeline(0);
  EXPECT_TRUE(SameShape(show::CurrentTree, show::TreeShapes[1]));
  show::ApplyMorphTimeline(310);
  EXPECT_TRUE(SameShape(show::CurrentTree, show::TreeShapes[4]));
  show::ApplyMorphTimeline(460);
  EXPECT_TRUE(SameShape(show::CurrentTree, show::TreeShapes[1]));
  show::ApplyMorphTimeline(1559);  // f = 2027, CosTable = -512
  EXPECT_TRUE(SameShape(show::CurrentTree, show::TreeShapes[2]));
}

TEST_F(TreeTest, MidpointAndGaps) {
  show::ApplyMorphTimeline(40);  // CosTable[1024] = 0: plain means, truncated
  const show::TreeShape& a = show::TreeShapes[2];
  const show::TreeShape& b = show::TreeShapes[1];
  EXPECT_EQ(show::CurrentTree.Turn1[0], (a.Turn1[0] + b.Turn1[0]) / 2);
  EXPECT_EQ(show::CurrentTree.Turn1[1], (a.Turn1[1] + b.Turn1[1]) / 2);  // -325 / 2 = -162
  EXPECT_EQ(show::CurrentTree.Turn1[1], -162);
  EXPECT_EQ(show::CurrentTree.Levels, 9);

  show::ApplyMorphTimeline(659);  // f = 1996, CosTable = -510
  const show::TreeShape before = show::CurrentTree;
  EXPECT_EQ(before.Turn1[0], (0 + 305 + ((0 - 305) * -510) / 512) / 2);
  for (const std::int32_t t : {660, 700, 759, -1, 2660, 99999}) {
    show::ApplyMorphTimeline(t);
    EXPECT_TRUE(SameShape(show::CurrentTree, before)) << "t " << t;
  }
}

TEST_F(TreeTest, RotateBranchVectorKeepsVectorAtZeroAngles) {
  engine::Vector3 v{123, -456, 789};
  show::RotateBranchVector(v, 0, 0, 0);
  EXPECT_EQ(v.X, 123);
  EXPECT_EQ(v.Y, -456);
  EXPECT_EQ(v.Z, 789);
  engine::Vector3 w{512, 0, 0};
  show::RotateBranchVector(w, 1024, 0, 0);  // a quarter turn in the view plane
  EXPECT_EQ(w.X, 0);
  EXPECT_EQ(w.Y, 512);
}

TEST_F(TreeTest, PresetOneIsAVerticalBlueLine) {
  frame::InitFrameBuffer();
  std::vector<Rgb565> glow(128 * 128, 0);
  show::GlowSprite = {128, 128, glow.data()};
  frame::ViewHeight = 360;
  std::memset(frame::FrameBuffer, 0, 640 * 360 * 2);
  show::DrawTree(show::TreeShapes[1]);
  // The trunk runs from (320, 359) up to (320, 259); the children continue it.
  for (int y = 259; y < 360; ++y) EXPECT_NE(frame::FrameBuffer[y * 640 + 320], 0) << y;
  EXPECT_EQ(frame::FrameBuffer[300 * 640 + 319], 0);
  EXPECT_EQ(frame::FrameBuffer[300 * 640 + 321], 0);
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(frame::FrameBuffer[y * 640 + x] & ~31, 0) << "not pure blue at " << x << "," << y;
  frame::ViewHeight = 480;
}

}  // namespace

namespace {

// Child 2's line runs through the glow at child 1's tip. Drawn after that
// glow, the line leaves its own pure colour there; drawn before it, the glow
// adds on top of the line.
TEST_F(TreeTest, ChildWithTheSmallerKeyIsDrawnFirst) {
  frame::InitFrameBuffer();
  effects::BuildAddTable();
  std::vector<Rgb565> glow(128 * 128, 0x0841);
  show::GlowSprite = {128, 128, glow.data()};
  frame::ViewHeight = 360;
  show::TreeShape shape{};
  shape.Scale[0] = 512;
  shape.Scale[1] = 600;
  shape.StartY[0] = shape.StartY[1] = 400;
  shape.RootX = 1280;
  shape.RootY = 200;
  shape.TrunkY = 400;
  shape.Levels = 2;
  constexpr Rgb565 LevelTwoBlue = 27;

  // Equal keys (both children in the view plane): child 1 first, so the line
  // of child 2 crosses child 1's tip glow at (320, 159) in its pure colour.
  std::memset(frame::FrameBuffer, 0, 640 * 480 * 2);
  show::DrawTree(shape);
  EXPECT_EQ(frame::FrameBuffer[159 * 640 + 320], LevelTwoBlue);
  EXPECT_NE(frame::FrameBuffer[159 * 640 + 322], 0);  // the glow beside the line

  // Child 1 tilted towards the viewer has the larger key: child 2 goes first
  // and child 1's glow lands on child 2's line.
  shape.Turn2[0] = 200;
  std::memset(frame::FrameBuffer, 0, 640 * 480 * 2);
  show::DrawTree(shape);
  engine::Vector3 tip{0, 400, 0};
  show::RotateBranchVector(tip, 0, 200, 0);
  const std::int32_t tipY = 409 - (600 + tip.Y) / 4;
  EXPECT_NE(frame::FrameBuffer[tipY * 640 + 320], LevelTwoBlue);
  frame::ViewHeight = 480;
}

}  // namespace

namespace {

std::vector<Rgb565> DrawnTree(std::int32_t tick) {
  std::memset(frame::FrameBuffer, 0, 640 * 480 * 2);
  show::ApplyMorphTimeline(tick);
  show::DrawTree(show::CurrentTree);
  return std::vector<Rgb565>(frame::FrameBuffer, frame::FrameBuffer + 640 * 480);
}

// The glows resampled by PrepareTreeGlows leave the same frame as glows
// stepped through as they are drawn, and glows resampled from an earlier
// GlowSprite are never used for a new one.
TEST_F(TreeTest, ResampledGlowsDrawTheSameTree) {
  frame::InitFrameBuffer();
  effects::BuildAddTable();
  frame::ViewHeight = 360;
  std::vector<Rgb565> glow(128 * 128), other(64 * 64);
  for (std::size_t n = 0; n < glow.size(); ++n) glow[n] = static_cast<Rgb565>(n % 7 == 0 ? 0 : n * 2654435761u >> 16);
  for (std::size_t n = 0; n < other.size(); ++n) other[n] = static_cast<Rgb565>(n * 40503u);

  for (const std::int32_t tick : {0, 1000, 2100}) {
    show::GlowSprite = {128, 128, glow.data()};
    const std::vector<Rgb565> stepped = DrawnTree(tick);
    show::PrepareTreeGlows();
    EXPECT_EQ(DrawnTree(tick), stepped) << "tick " << tick;

    show::GlowSprite = {64, 64, other.data()};
    const std::vector<Rgb565> otherStepped = DrawnTree(tick);
    show::GlowSprite = {128, 128, glow.data()};
    show::PrepareTreeGlows();
    show::GlowSprite = {64, 64, other.data()};
    EXPECT_EQ(DrawnTree(tick), otherStepped) << "tick " << tick;
  }
  frame::ViewHeight = 480;
}

}  // namespace
