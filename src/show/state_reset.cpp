/*
 * Puts the show's shared state back at its start: fades and tick counters to zero, each scene's
 * rotations and positions to their defaults, the tree to an empty shape, the random generator to
 * its start state, and both handlers to none.
 */
#include "show/handlers.h"
#include "show/random.h"
#include "show/state.h"
#include "show/tree.h"

namespace show {

void ResetShowState() {
  GroupTitleFade = 0;
  LandscapeFade = 0;
  LandscapeTicks = 0;
  SpriteDecay = 0;
  ShowTitleFade = 0;
  WhiteFade = 0;
  TwirlTicks = 0;
  WarpTicks = 0;
  for (std::int32_t& phase : WarpPhases) phase = 0;
  TunnelTicks = 0;
  WaterTicks = 0;
  SpaceTicks.store(0, std::memory_order_relaxed);
  for (Rotation& r : LandscapeRotations) r = {};
  for (engine::Vector3& p : LandscapePositions) p = {};
  for (Rotation& r : TunnelRotations) r = {};
  for (engine::Vector3& p : TunnelPositions) p = {};
  for (Rotation& r : SpaceRotations) r = {};
  for (engine::Vector3& p : SpacePositions) p = {};
  CurrentTree = {};
  RandomState = RandomStartState;
  TickHandler = nullptr;
  FrameHandler = nullptr;
}

}  // namespace show
