/*
 * Replays the landscape camera tick by tick into positions and targets, so the terrain can be
 * shaped around them. It also turns world-built objects into the object space of the drawing turn.
 */
#include "objects/landscape_track.h"

#include "engine/state.h"
#include "show/landscape.h"
#include "show/state.h"

namespace forge::objects {

std::vector<CameraAtTick> LandscapeCameraTrack() {
  show::BuildCameraPaths();
  std::vector<CameraAtTick> track;
  track.reserve(show::LandscapeLength);
  for (std::int32_t t = 0; t < show::LandscapeLength; ++t) {
    show::FlyLandscapeCamera(t);
    const show::FlashStep flash = show::FlashAt(t);
    // The flash's jump overrides the position just flown, so the recorded tick includes the jump.
    if (flash.MovesCamera) engine::CameraPos = flash.Camera;
    track.push_back({t, engine::CameraPos, engine::CameraTarget});
  }
  return track;
}

// This undoes the draw turn: world (1, 2, 3) becomes object (1, 3, -2), which the turn takes back
// to (1, 2, 3).
Point3 WorldToObject(Point3 world) { return {world.X, world.Z, -world.Y}; }

void TurnToObjectSpace(ObjectBuilder& object) {
  for (Point3& p : object.Positions) p = WorldToObject(p);
}

}  // namespace forge::objects
