/*
 * Drives the show from a fresh start through its ten sections with shell ticks alone, as a run of
 * the program would, without resetting any counter on the way. A first clock pass on a fake
 * millisecond source crosses the first handover. A tick-by-tick walk then checks each section's
 * per-tick updates, the state each transition leaves behind and the tick at which each section
 * hands over. Last, it checks the values the counters keep and that the final section stays
 * frozen.
 */
#include "show/sequencer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/state.h"
#include "shell/clock.h"
#include "frame/frame_buffer.h"
#include "show/meshes.h"
#include "show/sections.h"
#include "show/state.h"
#include "show_state_test.h"

namespace {

// Millisecond time that ClockPass reads through SetMillisecondSource, so the test decides how much
// time passes.
std::uint32_t FakeNow = 0;
std::uint32_t ReadFakeNow() { return FakeNow; }

void Tick() { shell::RunTicks(1); }

// Length is the expected number of ticks from the previous handover to this section's handover.
struct Section {
  show::Handler Tick;
  show::Handler Frame;
  std::uint32_t Length;
};

// The whole chain in one walk from a fresh start: the counters are the show's
// statics and are never reset on the way, exactly as in a run of the program.
class Chain : public show_test::ShowStateTest {};

TEST_F(Chain, RunsTheTenSectionsInOrderWithTheirUpdatesAndTransitions) {
  using namespace show;
  frame::InitFrameBuffer();
  shell::ResetClock();
  shell::SetMillisecondSource(ReadFakeNow);
  InstallFirstSection();
  shell::TicksEnabled = true;
  // Known starting values that the landscape, spark and asteroid checks below can see change:
  // scenery meshes are set to type 6 and mesh 77 to type 5.
  for (std::int32_t m = 0; m <= 82; ++m) LandscapeMeshes[m].DrawType = 6;
  LandscapeMeshes[77].DrawType = 5;
  LandscapeMeshes[LandscapeSparkMesh].VertexCount = 4;
  SpacePositions[AsteroidMesh].X = -100000;

  const Section sections[] = {
      {GroupTitleTick, GroupTitleFrame, 550},   {LandscapeFadeTick, LandscapeFadeFrame, 85},
      {LandscapeTick, LandscapeFrame, 5145},    {ShowTitleTick, ShowTitleFrame, 150},
      {WhiteFadeTick, WhiteFadeFrame, 64},      {TwirlTick, TwirlFrame, 1290},
      {WarpTick, WarpFrame, 2650},              {TunnelTick, TunnelFrame, 2700},
      {WaterTick, WaterFrame, 3600},            {SpaceTick, SpaceFrame, 3070},
  };
  ASSERT_EQ(show::TickHandler, GroupTitleTick);
  ASSERT_EQ(show::FrameHandler, GroupTitleFrame);

  // A 50 ms pass of the clock runs ticks 549 to 551 and crosses the first
  // section's end: the third tick already goes to the crossfade.
  for (int i = 0; i < 548; ++i) Tick();
  // At 60 ticks a second, 50 ms is 3 ticks: 548 + 3 = 551. Tick 550 ends the group title, with its
  // fade at 3 × 550 = 1650, and tick 551 is the crossfade's first.
  shell::TickRate = 60;
  shell::StartTickAccount(shell::ClockAccount, FakeNow);
  FakeNow += 50;
  shell::ClockPass();
  EXPECT_EQ(shell::TickCount.load(), 551u);
  EXPECT_EQ(GroupTitleFade, 1650);
  EXPECT_EQ(LandscapeFade, 3);
  EXPECT_EQ(show::FrameHandler, LandscapeFadeFrame);
  EXPECT_TRUE(frame::LetterboxMode);
  // From here on, ticks come only from Tick(), not from the clock.
  shell::SetMillisecondSource(nullptr);

  std::vector<std::uint32_t> ends;  // the tick count at which each section handed over
  show::Handler current = show::TickHandler;
  // The first handover happened inside ClockPass, so it is recorded here by hand.
  ends.push_back(550);
  // The 30000 bound stops the walk if the chain never reaches the end of the space section.
  while (SpaceTicks.load() < SpaceLength && shell::TickCount.load() < 30000) {
    // Set up what the coming transitions must change, then take one tick.
    if (current == WarpTick && WarpTicks == 2649) {
      engine::LightRange = 0;
      engine::CameraMode = false;
      engine::LightEnabled = false;
      SpriteDecay = 77;
    }
    Tick();
    if (current == LandscapeTick) {
      const std::int32_t t = LandscapeTicks;
      ASSERT_EQ(SpriteDecay, 5 * t) << t;
      // The spark mesh grows from the 4 vertices set above to 50 at landscape tick 3800.
      ASSERT_EQ(LandscapeMeshes[LandscapeSparkMesh].VertexCount, t >= 3800 ? 50 : 4) << t;
      const std::int32_t scenery = (t >= 3600 && t < 3810) ? 7 : 6;
      ASSERT_EQ(LandscapeMeshes[0].DrawType, scenery) << t;
      ASSERT_EQ(LandscapeMeshes[76].DrawType, scenery) << t;
      ASSERT_EQ(LandscapeMeshes[77].DrawType, 5) << t;
      ASSERT_EQ(LandscapeMeshes[82].DrawType, 6) << t;
    }
    if (current == TunnelTick) {
      const std::int32_t t = TunnelTicks;
      // The turn is held at 0 up to tick 160 and capped from tick 2550. For example, t = 1000
      // gives 840 × 12 = 10080, which is 1888 after the mask.
      const std::int32_t turning = t <= 160 ? 0 : (t < 2550 ? t - 160 : 2389);
      ASSERT_EQ(TunnelRotations[3].Y, (12 * turning) & 4095) << t;
      ASSERT_EQ(TunnelRotations[3].X, 0) << t;
    }
    if (current == SpaceTick) {
      const std::int32_t t = SpaceTicks.load();
      // The asteroid waits off at -100000, then moves 100 a tick from 135000. For example, t =
      // 3070 gives 33000.
      const std::int32_t asteroid = t < 2050 ? -100000 : 135000 - 100 * (t - 2050);
      ASSERT_EQ(SpacePositions[AsteroidMesh].X, asteroid) << t;
      ASSERT_EQ(engine::LightRange, t >= 600 ? 225 : 850) << t;
      ASSERT_EQ(engine::LightPos.X, t >= 600 ? 82000 : 1300) << t;
    }
    // A changed handler after a tick means the section just left has ended at this tick count.
    if (show::TickHandler != current) {
      ends.push_back(shell::TickCount.load());
      if (current == LandscapeFadeTick) {
        EXPECT_TRUE(engine::CameraMode);
        EXPECT_TRUE(engine::LightEnabled);
        EXPECT_EQ(SpriteDecay, 0);
      }
      if (current == WarpTick) {
        EXPECT_EQ(engine::LightRange, 90);
        EXPECT_TRUE(engine::CameraMode);
        EXPECT_TRUE(engine::LightEnabled);
        EXPECT_EQ(SpriteDecay, 0);
      }
      if (current == TunnelTick) {
        EXPECT_FALSE(engine::CameraMode);
        EXPECT_FALSE(engine::LightEnabled);
      }
      if (current == WaterTick) {
        EXPECT_EQ(engine::LightRange, 850);
        EXPECT_EQ(engine::LightPos.X, 1300);
        EXPECT_EQ(engine::LightPos.Y, 0);
        EXPECT_EQ(engine::LightPos.Z, 0);
        EXPECT_TRUE(engine::CameraMode);
        EXPECT_TRUE(engine::LightEnabled);
      }
      current = show::TickHandler;
    }
  }
  // The space section ends when its counter reaches SpaceLength rather than by a handover.
  ends.push_back(shell::TickCount.load());

  ASSERT_EQ(ends.size(), 10u);
  // The lengths add up to 19304.
  std::uint32_t start = 0;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    EXPECT_EQ(ends[i] - start, sections[i].Length) << "section " << i + 1;
    start = ends[i];
  }
  EXPECT_EQ(ends.back(), 19304u);
  EXPECT_EQ(show::TickHandler, SpaceTick);
  EXPECT_EQ(show::FrameHandler, SpaceFrame);

  // Counters keep their last values.
  EXPECT_EQ(ShowTitleFade, 600);
  EXPECT_EQ(WhiteFade, 256);
  EXPECT_EQ(TwirlTicks, 1290);
  EXPECT_EQ(WarpTicks, 2650);
  // Phases wrap at 4096: 20 × 2650 = 53000, which is 3848 after the mask.
  EXPECT_EQ(WarpPhases[0], (20 * 2650) & 4095);
  EXPECT_EQ(WarpPhases[1], (25 * 2650) & 4095);
  EXPECT_EQ(WarpPhases[2], (15 * 2650) & 4095);
  EXPECT_EQ(WarpPhases[3], (30 * 2650) & 4095);
  EXPECT_EQ(LandscapeRotations[KnotMesh].X, (7 * 5145) & 4095);
  EXPECT_EQ(LandscapeRotations[KnotMesh].Y, (9 * 5145) & 4095);
  EXPECT_EQ(LandscapeRotations[KnotMesh].Z, (5 * 5145) & 4095);
  EXPECT_EQ(TunnelRotations[2].X, (3 * 2700) & 4095);
  EXPECT_EQ(TunnelRotations[2].Y, (10 * 2700) & 4095);
  EXPECT_EQ(TunnelRotations[2].Z, (1 * 2700) & 4095);
  EXPECT_EQ(SpriteDecay, 2 * 2700);
  EXPECT_EQ(WaterTicks, 3600);
  EXPECT_EQ(engine::CameraTarget.X, -100 * (3070 - 2199));

  // The last section freezes at 3070, however often its tick handler runs.
  const engine::Vector3 target = engine::CameraTarget;
  const Rotation spin = SpaceRotations[AsteroidMesh];
  EXPECT_EQ(spin.X, (5 * 3070) & 4095);
  // These ticks still raise TickCount, by 1000 to 20304, but leave the section's state as it was.
  for (int i = 0; i < 1000; ++i) Tick();
  EXPECT_EQ(SpaceTicks.load(), 3070);
  EXPECT_EQ(engine::CameraTarget.X, target.X);
  EXPECT_EQ(SpaceRotations[AsteroidMesh].X, spin.X);
  EXPECT_EQ(SpaceRotations[AsteroidMesh].Y, spin.Y);
  EXPECT_EQ(SpacePositions[AsteroidMesh].X, 33000);
  EXPECT_EQ(shell::TickCount.load(), 20304u);
  // ShowStateTest's SetUp does not reset TicksEnabled, so the test switches it off itself.
  shell::TicksEnabled = false;
}

}  // namespace
