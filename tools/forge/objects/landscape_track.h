#pragma once
// The landscape's camera as the show flies it: the section's own paths and
// flash table evaluated tick by tick, so that the world can be shaped around
// the places the camera passes and checked against them.
#include <cstdint>
#include <vector>

#include "engine/mesh.h"
#include "objects/builder.h"

namespace forge::objects {

struct CameraAtTick {
  std::int32_t Tick = 0;
  engine::Vector3 Position;
  engine::Vector3 Target;
};

// Where the camera stands and looks in the frame of every tick 0..5144 of the
// section, the flashes' jumps included. Sets the engine's camera and light
// range as the frames do.
std::vector<CameraAtTick> LandscapeCameraTrack();

// Every landscape object is turned a quarter about X (first angle 1024) when
// it is drawn, which takes object (x, y, z) to world (x, -z, y). Objects are
// built in world space (up is -Y) and turned back with this.
Point3 WorldToObject(Point3 world);
void TurnToObjectSpace(ObjectBuilder& object);

}  // namespace forge::objects
