// The water section's tick work: the bounce, the greeting words, the splashes
// and the closing stage, on hand-made state (no archive).
#include "show/water.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects/water_ripple.h"
#include "show/sections.h"
#include "show_state_test.h"

namespace {

using namespace show;

constexpr std::int32_t Cells = 640 * 360;

class WaterTickTest : public show_test::ShowStateTest {
 protected:
  std::vector<std::int32_t> next = std::vector<std::int32_t>(Cells, 0);
  std::vector<std::int32_t> last = std::vector<std::int32_t>(Cells, 0);

  void SetUp() override {
    ShowStateTest::SetUp();
    effects::RippleNext = next.data();
    effects::RippleLast = last.data();
    BuildBounceTable();
    // Each letter mesh marked with its own vertex count, so copies can be told apart.
    for (std::int32_t k = 0; k < LetterMeshCount; ++k) LetterMeshes[k].VertexCount = 100 + k;
    ClosingMesh.VertexCount = 7;
    for (std::int32_t i = 0; i < PanelCount; ++i) {
      PanelY[i] = 0;
      PanelFade[i] = 0;
      PanelFrameA[i] = 0;
      PanelFrameB[i] = 1;
    }
    GreetingIndex = 0;
    StartGreeting(0);
  }

  // The section's statics outlive the test: leave no word to advance and no
  // pointer to these fields behind for the other tests of this program.
  void TearDown() override {
    effects::RippleNext = nullptr;
    effects::RippleLast = nullptr;
    GreetingIndex = 0;
    LetterCount = 0;
  }

  std::int32_t Cell(std::int32_t x, std::int32_t y) const { return next[y * 640 + x]; }
  std::int32_t Splashed() const {
    std::int32_t count = 0;
    for (std::int32_t v : next) count += v == SplashHeight;
    return count;
  }
};

class BounceTableTest : public show_test::ShowStateTest {};

TEST_F(BounceTableTest, RisesFallsAndBouncesToRest) {
  BuildBounceTable();
  EXPECT_EQ(BounceTable[0], 1);
  EXPECT_EQ(BounceTable[1], -19);
  EXPECT_EQ(BounceTable[2], -38);
  EXPECT_EQ(BounceTable[3], -57);
  std::int32_t lowest = 0;
  for (std::int32_t i = 1; i <= BounceLast; ++i)
    if (BounceTable[i] < BounceTable[lowest]) lowest = i;
  EXPECT_EQ(lowest, 39);
  EXPECT_EQ(BounceTable[39], -399);
  std::vector<std::int32_t> touches;
  for (std::int32_t i = 0; i < 268; ++i)
    if (BounceTable[i] == SurfaceHeight) touches.push_back(i);
  EXPECT_EQ(touches, (std::vector<std::int32_t>{116, 217}));
  for (std::int32_t i = 268; i <= BounceLast; ++i) EXPECT_EQ(BounceTable[i], SurfaceHeight) << i;
}

TEST_F(WaterTickTest, StartGreetingStandsTheLettersApartAndStartsTheLastFirst) {
  StartGreeting(1);  // "dear"
  EXPECT_EQ(LetterCount, 4);
  const std::int32_t expectedY[4] = {-75, -25, 25, 75};
  const std::int32_t expectedTimer[4] = {-200, -150, -100, -50};
  const char word[] = "dear";
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(WaterScene[i].VertexCount, 100 + (word[i] - 'a'));
    EXPECT_EQ(WaterPositions[i].X, -1000000);
    EXPECT_EQ(WaterPositions[i].Y, expectedY[i]);
    EXPECT_EQ(WaterPositions[i].Z, -1000000);
    EXPECT_EQ(WaterRotations[i].X, LetterTurn);
    EXPECT_EQ(WaterRotations[i].Y, 0);
    EXPECT_EQ(WaterRotations[i].Z, 0);
    EXPECT_EQ(LetterTimers[i], expectedTimer[i]);
  }
}

TEST_F(WaterTickTest, GreetingTableHoldsFourLowerCaseWords) {
  const std::int32_t lengths[GreetingWords] = {3, 4, 6, 7};
  for (std::int32_t g = 0; g < GreetingWords; ++g) {
    EXPECT_EQ(GreetingTable[g][0], lengths[g]);
    for (std::int32_t j = 1; j <= GreetingTable[g][0]; ++j) {
      EXPECT_GE(GreetingTable[g][j], 'a');
      EXPECT_LE(GreetingTable[g][j], 'z');
    }
  }
}

// A letter reaching timer 116 lands: it splashes a 7 x 7 square from two
// cells left of and above its projected point, and turns in the surface.
TEST_F(WaterTickTest, LetterTouchingTheSurfaceSplashesAroundItsPoint) {
  LetterTimers[0] = 115;
  LetterTimers[1] = LetterTimers[2] = -1000;
  WaterRotations[0] = {LetterTurn, 100, 4094};
  AdvanceWater();
  EXPECT_EQ(LetterTimers[0], 116);
  EXPECT_EQ(WaterPositions[0].X, 2 * 116 - 300);
  EXPECT_EQ(WaterPositions[0].Z, 733);
  EXPECT_EQ(WaterRotations[0].Y, 100);
  EXPECT_EQ(WaterRotations[0].Z, 2);
  const std::int32_t sx = (-68 * 512) / 733 + 320;  // 273: the division truncates toward zero
  const std::int32_t sy = (-50 * 512) / 733 + 180;  // 146
  ASSERT_EQ(sx, 273);
  ASSERT_EQ(sy, 146);
  EXPECT_EQ(Splashed(), 49);
  for (std::int32_t y = sy - 2; y <= sy + 4; ++y)
    for (std::int32_t x = sx - 2; x <= sx + 4; ++x) EXPECT_EQ(Cell(x, y), SplashHeight) << x << "," << y;

  // A tick later it is in the air again and tumbles instead.
  next.assign(Cells, 0);
  AdvanceWater();
  EXPECT_EQ(WaterRotations[0].Y, 131);
  EXPECT_EQ(Splashed(), 0);
}

// Points on or beyond 206 < sx < 634, 6 < sy < 354 leave the field alone.
TEST_F(WaterTickTest, SplashOnlyInsideTheRippleBounds) {
  struct Case {
    std::int32_t Timer, Y;
    bool Splashes;
  };
  // On the surface Z is 733: sx = (X * 512) / 733 + 320 with X = 2 * timer - 300.
  const Case cases[] = {
      {268, 0, true},     // sx 484, sy 180
      {374, 0, true},     // X 448: sx 632
      {375, 0, false},    // X 450: sx 634, on the bound
      {450, 0, false},    // X 600: sx 739
      {268, -249, true},  // sy 7
      {268, -250, false}, // sy 6, on the bound
      {268, 249, true},   // sy 353
      {268, 250, false},  // sy 354, on the bound
  };
  for (const Case& c : cases) {
    next.assign(Cells, 0);
    LetterCount = 1;
    LetterTimers[0] = c.Timer - 1;
    WaterPositions[0].Y = c.Y;
    AdvanceWater();
    ASSERT_EQ(WaterPositions[0].Z, 733);
    EXPECT_EQ(Splashed(), c.Splashes ? 49 : 0) << c.Timer << "," << c.Y;
  }
}

// The first letter finishing starts the next word in the same tick; the other
// letters of that tick's loop are the new word's and advance once.
TEST_F(WaterTickTest, NewWordAdvancesTheRemainingLettersOnce) {
  LetterTimers[0] = 450;
  LetterTimers[1] = 450;
  LetterTimers[2] = 450;
  AdvanceWater();
  EXPECT_EQ(GreetingIndex, 1);
  EXPECT_EQ(LetterCount, 4);
  EXPECT_EQ(LetterTimers[0], -200);  // not placed, not advanced
  EXPECT_EQ(LetterTimers[1], -149);
  EXPECT_EQ(LetterTimers[2], -99);
  EXPECT_EQ(LetterTimers[3], -50);   // beyond the old word's three letters
  EXPECT_EQ(WaterPositions[0].X, -1000000);
  EXPECT_EQ(Splashed(), 0);
}

// After the last word the closing object sinks by 4 a tick to the surface,
// then drops twenty splashes once: two rows, no square at column step 8.
TEST_F(WaterTickTest, ClosingObjectSinksAndSplashesTwentySquaresOnce) {
  GreetingIndex = 3;
  StartGreeting(3);
  LetterTimers[0] = 450;
  AdvanceWater();
  EXPECT_EQ(GreetingIndex, ClosingStage);
  EXPECT_EQ(LetterCount, 1);
  EXPECT_EQ(WaterScene[0].VertexCount, 7);
  EXPECT_EQ(WaterPositions[0].X, 150);
  EXPECT_EQ(WaterPositions[0].Y, 0);
  EXPECT_EQ(WaterPositions[0].Z, -1);
  EXPECT_EQ(WaterRotations[0].X, LetterTurn);
  EXPECT_EQ(LetterTimers[0], 0);

  std::int32_t ticks = 0;
  while (Splashed() == 0 && ticks < 1000) {
    AdvanceWater();
    ++ticks;
  }
  EXPECT_EQ(ticks, 185);  // 184 steps from -1 to 735, then the splash
  EXPECT_EQ(WaterPositions[0].Z, 735);
  EXPECT_EQ(LetterTimers[0], -1);
  EXPECT_EQ(Splashed(), 20 * 49);
  for (std::int32_t c = 0; c <= 10; ++c)
    for (std::int32_t r = 0; r <= 1; ++r) {
      const std::int32_t expected = c == 8 ? 0 : SplashHeight;
      EXPECT_EQ(Cell(243 + 35 * c, 138 + 65 * r), expected) << c << "," << r;
      EXPECT_EQ(Cell(249 + 35 * c, 144 + 65 * r), expected) << c << "," << r;
    }
  next.assign(Cells, 0);
  AdvanceWater();
  EXPECT_EQ(Splashed(), 0);
  EXPECT_EQ(WaterPositions[0].Z, 735);
}

TEST_F(WaterTickTest, PanelsScrollAndCrossfadeTheirFrames) {
  PanelY[0] = 405;
  PanelY[1] = 404;
  PanelFade[0] = 252;
  PanelFade[1] = 253;
  PanelFrameA[1] = 3;
  PanelFrameB[1] = 0;
  AdvanceWater();
  EXPECT_EQ(PanelY[0], -135);
  EXPECT_EQ(PanelY[1], 405);
  EXPECT_EQ(PanelFade[0], 255);
  EXPECT_EQ(PanelFrameA[0], 0);
  EXPECT_EQ(PanelFade[1], 0);
  EXPECT_EQ(PanelFrameA[1], 0);
  EXPECT_EQ(PanelFrameB[1], 1);
}

}  // namespace
