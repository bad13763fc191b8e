/*
 * Defines the sequencer's counters and warp phases, all zero at start, and the three sections'
 * turns and places. Each turn and place array is shorter than its mesh array, so the sprite cloud,
 * the sparks and the meshes after the asteroid have none.
 */
#include "show/state.h"

namespace show {

std::int32_t GroupTitleFade = 0;
std::int32_t LandscapeFade = 0;
std::int32_t LandscapeTicks = 0;
std::int32_t SpriteDecay = 0;
std::int32_t ShowTitleFade = 0;
std::int32_t WhiteFade = 0;
std::int32_t TwirlTicks = 0;
std::int32_t WarpTicks = 0;
std::int32_t WarpPhases[4] = {};
std::int32_t TunnelTicks = 0;
std::int32_t WaterTicks = 0;
std::atomic<std::int32_t> SpaceTicks{0};

Rotation LandscapeRotations[LandscapeMeshCount - 1];
engine::Vector3 LandscapePositions[LandscapeMeshCount - 1];
Rotation TunnelRotations[TunnelMeshCount - 1];
engine::Vector3 TunnelPositions[TunnelMeshCount - 1];
Rotation SpaceRotations[5];
engine::Vector3 SpacePositions[5];

}  // namespace show
