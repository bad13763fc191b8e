#pragma once
// The landscape's world: the 83 objects of "fly\land.v3d" in the roles the
// section gives them, designed around the camera's fixed track.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/mesh.h"
#include "objects/builder.h"
#include "objects/landscape_terrain.h"
#include "objects/landscape_track.h"

namespace forge::objects {

struct LandscapeWorld {
  std::vector<CameraAtTick> Track;
  Terrain Ground;
  // The 83 objects in world units (up is -Y), before they are turned into
  // object space; the knot (78) around its own origin, as it spins there.
  std::vector<ObjectBuilder> Objects;
};

constexpr double SkyRadius = 70000;

LandscapeWorld BuildLandscapeWorld();

// Fills meshes[0..82] with the objects in object space, textured but for the
// four trembling objects (drawn in shades of the colour ramp).
void LandscapeObjectMeshes(const LandscapeWorld& world, std::span<engine::Mesh> meshes);

}  // namespace forge::objects
