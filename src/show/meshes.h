#pragma once
// The mesh arrays of the 3D sections. Static and large (a Mesh carries its
// arrays inline); filled once by the section loaders, then only transformed,
// drawn and, between frames, changed by tick handlers.
#include "engine/mesh.h"
#include "show/state.h"

namespace show {

// 0..63 ground, 64..71 stones, 72..76 scenery, 77 sky, 78 the knot,
// 79..82 the trembling objects, 83 the sprite cloud around the light.
extern engine::Mesh LandscapeMeshes[LandscapeMeshCount];
constexpr std::int32_t KnotMesh = 78;
constexpr std::int32_t LandscapeSparkMesh = 83;
constexpr std::int32_t LastSceneryMesh = 76;

// 0 tunnel, 1 sky, 2 the ball that carries the light, 3 the object that flies
// past at the end, 4 the sparks.
extern engine::Mesh TunnelMeshes[TunnelMeshCount];
constexpr std::int32_t TunnelBallMesh = 2;
constexpr std::int32_t TunnelFlyByMesh = 3;

// 0 earth, 1 moon, 2 sun, 3 sky, 4 asteroid, 5 explosion, 6 damaged moon.
extern engine::Mesh SpaceMeshes[SpaceMeshCount];
constexpr std::int32_t AsteroidMesh = 4;

}  // namespace show
