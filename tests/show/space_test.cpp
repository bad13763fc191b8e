// The space section's frame handler on a scene without geometry: which
// explosion frame it shows, when the damaged moon takes the moon's place,
// where the camera comes from, how many random numbers a frame draws, and
// where the message lands. The whole section with the forged data runs in
// tests/show/space_run.
#include "show/space.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/colour_tables.h"
#include "effects/sprites.h"
#include "engine/paths.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/meshes.h"
#include "show/random.h"
#include "show/sections.h"
#include "show/sequencer.h"
#include "show/state.h"
#include "show_state_test.h"

namespace {

using namespace show;

constexpr Rgb565 Untouched = 0x1234;

class SpaceFrameTest : public show_test::ShowStateTest {
 protected:
  void SetUp() override {
    ShowStateTest::SetUp();
    frame::InitFrameBuffer();
    frame::LetterboxMode = true;
    engine::InitEngine();
    effects::BuildAddTable();
    effects::BuildGreyRamp();
    for (std::int32_t k = 0; k < ExplosionFrameCount; ++k) {
      frames_[k].assign(ExplosionSide * ExplosionSide, 0);
      ExplosionFrames[k] = frames_[k].data();
    }
    ExplosionSprite = {ExplosionSide, ExplosionSide, ExplosionFrames[0]};
    message_.assign(MessageWidth * MessageImageHeight, 255);
    MessageImage = message_.data();
    messagePixels_.assign(MessageWidth * MessageSpriteHeight, 0);
    MessageSprite = {MessageWidth, MessageSpriteHeight, messagePixels_.data()};
    BuildSpacePaths();
    for (engine::Mesh& mesh : SpaceMeshes) mesh = engine::Mesh{};
    SpaceMeshes[ExplosionMesh].DrawType = engine::SpriteCloud;
    engine::CameraMode = true;
    savedRandom_ = RandomState;
  }

  void TearDown() override {
    SpaceTicks = 0;
    RandomState = savedRandom_;
    ExplosionSprite = {};
    MessageImage = nullptr;
    MessageSprite = {};
    for (Rgb565*& f : ExplosionFrames) f = nullptr;
    for (engine::Mesh& mesh : SpaceMeshes) mesh = engine::Mesh{};
    engine::CameraMode = false;
    engine::CameraPos = {};
    engine::CameraTarget = {};
  }

  // Draws the frame at section tick t over a view of Untouched pixels and
  // returns how many random numbers it drew.
  int DrawAt(std::int32_t t) {
    SpaceTicks = t;
    std::fill(frame::FrameBuffer, frame::FrameBuffer + frame::FrameWidth * frame::FrameHeight, Untouched);
    const std::uint32_t before = RandomState;
    SpaceFrame();
    std::uint32_t state = before;
    for (int draws = 0; draws < 8; ++draws) {
      if (state == RandomState) return draws;
      state = NextRandomState(state);
    }
    return -1;
  }

  static Rgb565 ViewPixel(std::int32_t x, std::int32_t y) {
    return frame::FrameBuffer[(frame::LetterboxTop + y) * frame::FrameWidth + x];
  }

  std::vector<Rgb565> frames_[ExplosionFrameCount];
  std::vector<std::uint8_t> message_;
  std::vector<Rgb565> messagePixels_;
  std::uint32_t savedRandom_ = 0;
};

TEST_F(SpaceFrameTest, ShowsExplosionFramesFiveTicksEachFromTheStrikeAndNoneAfter) {
  struct Case {
    std::int32_t Tick;
    std::int32_t Frame;  // index into ExplosionFrames, or -1 when the explosion is not drawn
  };
  const Case cases[] = {{2549, -1}, {2550, 0}, {2554, 0}, {2555, 1}, {2600, 10}, {2624, 14},
                        {2625, 15}, {2628, 15}, {2629, -1}, {3070, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tick);
    ExplosionSprite.Pixels = nullptr;
    DrawAt(c.Tick);
    EXPECT_EQ(ExplosionSprite.Pixels, c.Frame < 0 ? nullptr : ExplosionFrames[c.Frame]);
  }
}

// The shake draws Z, then Y, each 500 - Random(1000); the message's window
// is one more draw. Before the message rises no number is drawn at all.
TEST_F(SpaceFrameTest, DrawsRandomNumbersForTheShakeThenTheMessage) {
  struct Case {
    std::int32_t Tick;
    int Draws;
  };
  const Case cases[] = {{100, 0}, {2275, 0}, {2276, 1}, {2549, 1}, {2550, 3}, {2624, 3}, {2625, 1}, {3070, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tick);
    EXPECT_EQ(DrawAt(c.Tick), c.Draws);
  }

  std::uint32_t state = RandomState;
  state = NextRandomState(state);
  const std::int32_t z = 500 - static_cast<std::int32_t>(state % 1000);
  state = NextRandomState(state);
  const std::int32_t y = 500 - static_cast<std::int32_t>(state % 1000);
  engine::CameraTarget = {90000, 0, 0};
  DrawAt(2560);
  EXPECT_EQ(engine::CameraTarget.Z, z);
  EXPECT_EQ(engine::CameraTarget.Y, y);
  EXPECT_EQ(engine::CameraTarget.X, 90000);

  engine::CameraTarget = {80000, 123, -45};
  DrawAt(2625);
  EXPECT_EQ(engine::CameraTarget.X, 80000);
  EXPECT_EQ(engine::CameraTarget.Y, 0);
  EXPECT_EQ(engine::CameraTarget.Z, 0);
}

// The tick that reaches 2585 swaps the damaged moon in, once; frames leave
// the meshes alone.
TEST_F(SpaceFrameTest, TheDamagedMoonTakesTheMoonsPlaceAtTick2585) {
  // The ticks also move the asteroid and the camera's target: put them back.
  const engine::Vector3 asteroid = SpacePositions[AsteroidMesh];
  const Rotation spin = SpaceRotations[AsteroidMesh];
  const engine::Vector3 target = engine::CameraTarget;
  SpaceMeshes[DamagedMoonMesh].VertexCount = 3;
  SpaceMeshes[DamagedMoonMesh].Vertices[2] = {7, 8, 9};
  SpaceMeshes[MoonMesh].VertexCount = 1;
  SpaceTicks = 2583;
  SpaceTick();
  DrawAt(2584);
  EXPECT_EQ(SpaceMeshes[MoonMesh].VertexCount, 1);
  SpaceTick();
  EXPECT_EQ(SpaceMeshes[MoonMesh].VertexCount, 3);
  EXPECT_EQ(SpaceMeshes[MoonMesh].Vertices[2].Z, 9);
  SpaceMeshes[MoonMesh].VertexCount = 1;
  SpaceTick();
  DrawAt(3070);
  EXPECT_EQ(SpaceMeshes[MoonMesh].VertexCount, 1);
  SpacePositions[AsteroidMesh] = asteroid;
  SpaceRotations[AsteroidMesh] = spin;
  engine::CameraTarget = target;
}

// Before 2200 both paths place the camera; from 2200 to 2500 nothing in the
// frame moves it; after 2500 the return path does, and the target is left
// to the tick handler.
TEST_F(SpaceFrameTest, TakesTheCameraFromTheFlightThenHoldsItThenFliesItBack) {
  engine::Vector3 expected, look;
  engine::PathEval(SpaceFlightPath, 1000, expected.X, expected.Y, expected.Z);
  engine::PathEval(SpaceLookPath, 1000, look.X, look.Y, look.Z);
  DrawAt(1000);
  EXPECT_EQ(engine::CameraPos.X, expected.X);
  EXPECT_EQ(engine::CameraPos.Z, expected.Z);
  EXPECT_EQ(engine::CameraTarget.X, look.X);

  for (std::int32_t t : {2200, 2350, 2500}) {
    engine::CameraPos = {1, 2, 3};
    engine::CameraTarget = {4, 5, 6};
    DrawAt(t);
    EXPECT_EQ(engine::CameraPos.X, 1) << t;
    EXPECT_EQ(engine::CameraTarget.X, 4) << t;
  }

  engine::PathEval(SpaceReturnPath, 2501, expected.X, expected.Y, expected.Z);
  engine::CameraTarget = {4, 5, 6};
  DrawAt(2501);
  EXPECT_EQ(engine::CameraPos.X, expected.X);
  EXPECT_EQ(engine::CameraPos.Z, expected.Z);
  EXPECT_EQ(engine::CameraTarget.X, 4);
}

// A white message: 29 lines centred on its path in the lower part of the
// view while it is held, and below the view (path time 795, y near 700) in
// the frozen last state.
TEST_F(SpaceFrameTest, DrawsTheMessageWhereItsPathHoldsItAndNotInTheFrozenState) {
  std::int32_t x = 0, y = 0, z = 0;
  engine::PathEval(MessagePath, 2700 - MessageStart, x, y, z);
  ASSERT_GT(y, 300);
  DrawAt(2700);
  EXPECT_EQ(ViewPixel(x, y), 0xFFFF);
  EXPECT_EQ(ViewPixel(x, y - 14), 0xFFFF);
  EXPECT_EQ(ViewPixel(x, y + 14), 0xFFFF);
  EXPECT_EQ(ViewPixel(x, y - 15), Untouched);
  EXPECT_EQ(ViewPixel(x, y + 15), Untouched);
  EXPECT_EQ(ViewPixel(x - 232, y), Untouched);

  DrawAt(3070);
  engine::PathEval(MessagePath, 795, x, y, z);
  EXPECT_GT(y, 690);
  for (std::int32_t row = 0; row < frame::ViewLines; ++row)
    for (std::int32_t column = 0; column < frame::FrameWidth; column += 7)
      ASSERT_EQ(ViewPixel(column, row), Untouched) << column << ", " << row;
}

}  // namespace
