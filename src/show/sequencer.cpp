/*
 * Drives the show's sections tick by tick. Each tick handler raises its counter and animation
 * values, then, once its end test holds, sets the letterbox, camera and light switches the next
 * section needs and installs the next pair through Install. TickHandler and FrameHandler are the
 * only state that links one section to the next.
 */
#include "show/sequencer.h"

#include "engine/state.h"
#include "frame/frame_buffer.h"
#include "show/handlers.h"
#include "show/meshes.h"
#include "show/sections.h"
#include "show/space.h"
#include "show/state.h"

namespace show {

namespace {

using engine::PolyTextureFlat;
using engine::PolyTextureGouraud;

void Install(Handler tick, Handler frame) {
  TickHandler = tick;
  FrameHandler = frame;
}

// Keeps angles within 0..4095 by masking: 4090 + 9 = 4099 becomes 3.
void Turn(std::int32_t& angle, std::int32_t step) { angle = (angle + step) & AngleMask; }
}  // namespace

void InstallFirstSection() { Install(GroupTitleTick, GroupTitleFrame); }

void GroupTitleTick() {
  GroupTitleFade += 3;
  if (GroupTitleFade >= GroupTitleEnd) {
    frame::LetterboxMode = true;
    Install(LandscapeFadeTick, LandscapeFadeFrame);
  }
}

void LandscapeFadeTick() {
  LandscapeFade += 3;
  if (LandscapeFade >= LandscapeFadeEnd) {
    SpriteDecay = 0;
    frame::LetterboxMode = true;
    engine::CameraMode = true;
    engine::LightEnabled = true;
    Install(LandscapeTick, LandscapeFrame);
  }
}

void LandscapeTick() {
  LandscapeTicks += 1;
  // The count is raised first, so each event fires on exactly one call: the sparks grow to 50 at
  // 3800, and the scenery is Gouraud-shaded from 3600 until 3810.
  if (LandscapeTicks == 3800) LandscapeMeshes[LandscapeSparkMesh].VertexCount = 50;
  if (LandscapeTicks == 3600) {
    for (std::int32_t m = 0; m <= LastSceneryMesh; ++m) LandscapeMeshes[m].DrawType = PolyTextureGouraud;
  }
  if (LandscapeTicks == 3810) {
    for (std::int32_t m = 0; m <= LastSceneryMesh; ++m) LandscapeMeshes[m].DrawType = PolyTextureFlat;
  }
  SpriteDecay += 5;
  Rotation& knot = LandscapeRotations[KnotMesh];
  Turn(knot.X, 7);
  Turn(knot.Y, 9);
  Turn(knot.Z, 5);
  if (LandscapeTicks == LandscapeLength) {
    frame::LetterboxMode = true;
    Install(ShowTitleTick, ShowTitleFrame);
  }
}

void ShowTitleTick() {
  ShowTitleFade += 4;
  if (ShowTitleFade >= ShowTitleEnd) {
    frame::LetterboxMode = true;
    Install(WhiteFadeTick, WhiteFadeFrame);
  }
}

void WhiteFadeTick() {
  WhiteFade += 4;
  if (WhiteFade >= WhiteFadeEnd) {
    frame::LetterboxMode = true;
    Install(TwirlTick, TwirlFrame);
  }
}

void TwirlTick() {
  TwirlTicks += 1;
  if (TwirlTicks == TwirlLength) {
    frame::LetterboxMode = true;
    Install(WarpTick, WarpFrame);
  }
}

void WarpTick() {
  WarpTicks += 1;
  Turn(WarpPhases[0], 20);
  Turn(WarpPhases[1], 25);
  Turn(WarpPhases[2], 15);
  Turn(WarpPhases[3], 30);
  if (WarpTicks == WarpLength) {
    engine::LightRange = 90;
    SpriteDecay = 0;
    frame::LetterboxMode = true;
    engine::CameraMode = true;
    engine::LightEnabled = true;
    Install(TunnelTick, TunnelFrame);
  }
}

void TunnelTick() {
  TunnelTicks += 1;
  Rotation& ball = TunnelRotations[TunnelBallMesh];
  Turn(ball.Y, 10);
  Turn(ball.X, 3);
  Turn(ball.Z, 1);
  // Only ticks 161 to 2549 turn it: 2389 × 12 = 28668 units, four short of seven turns.
  if (TunnelTicks > 160 && TunnelTicks < 2550) Turn(TunnelRotations[TunnelFlyByMesh].Y, 12);
  SpriteDecay += 2;
  if (TunnelTicks == TunnelLength) {
    engine::CameraMode = false;
    engine::LightEnabled = false;
    frame::LetterboxMode = true;
    Install(WaterTick, WaterFrame);
  }
}

void WaterTick() {
  WaterTicks += 1;
  AdvanceWater();
  if (WaterTicks == WaterLength) {
    // Space opens with the light at X 1300 and range 850, until tick 600.
    engine::LightRange = 850;
    engine::LightPos = {1300, 0, 0};
    engine::CameraMode = true;
    engine::LightEnabled = true;
    frame::LetterboxMode = true;
    Install(SpaceTick, SpaceFrame);
  }
}

// The last section never ends: from 3070 on it stands still while its frame
// handler keeps drawing, and the main thread ends the show.
void SpaceTick() {
  // Read then stored rather than incremented: only this thread writes the count, and t is the tick
  // that every test below sees.
  const std::int32_t ticks = SpaceTicks.load(std::memory_order_relaxed);
  if (ticks >= SpaceLength) return;
  const std::int32_t t = ticks + 1;
  SpaceTicks.store(t, std::memory_order_relaxed);
  if (t == 600) {
    engine::LightPos.X = 82000;
    engine::LightRange = 225;
  }
  engine::Vector3& asteroid = SpacePositions[AsteroidMesh];
  if (t == 2050) asteroid.X = 135000;
  // First moved at 2051, so at StrikeStart, 2550, it stands at 135000 − 500 × 100 = 85000, the X
  // of most explosion sprites.
  if (t > 2050) asteroid.X -= 100;
  // From 2200 the frame step no longer evaluates the look path, so this drift alone moves the
  // target's X.
  if (t >= 2200) engine::CameraTarget.X -= 100;
  // A whole-mesh copy: from 2585 the moon slot draws the damaged mesh, which the loader dressed
  // with the moon's texture.
  if (t == MoonDamagedFrom) SpaceMeshes[MoonMesh] = SpaceMeshes[DamagedMoonMesh];
  Rotation& spin = SpaceRotations[AsteroidMesh];
  Turn(spin.X, 5);
  Turn(spin.Y, 7);
  Turn(spin.Z, 3);
}

}  // namespace show
