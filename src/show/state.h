#pragma once
// The sequencer's counters and animation values. Every value is written only
// by tick handlers on the clock thread (SpriteDecay is also reset by the frame
// handlers that apply it); frame handlers read them between ticks. Only
// SpaceTicks is read by the main thread, for the end of the show.
#include <atomic>
#include <cstdint>

#include "engine/mesh.h"

namespace show {

// Three Angle values (4096 to a turn): the first turns about X.
struct Rotation {
  std::int32_t X = 0, Y = 0, Z = 0;
};

constexpr std::int32_t AngleMask = 4095;

// Section lengths and events, in ticks.
constexpr std::int32_t GroupTitleEnd = 1650;    // GroupTitleFade, +3 per tick: 550 ticks
constexpr std::int32_t LandscapeFadeEnd = 255;  // LandscapeFade, +3 per tick: 85 ticks
constexpr std::int32_t LandscapeLength = 5145;
constexpr std::int32_t ShowTitleEnd = 600;      // ShowTitleFade, +4 per tick: 150 ticks
constexpr std::int32_t WhiteFadeEnd = 255;      // WhiteFade, +4 per tick: 64 ticks
constexpr std::int32_t TwirlLength = 1290;
constexpr std::int32_t WarpLength = 2650;
constexpr std::int32_t TunnelLength = 2700;
constexpr std::int32_t WaterLength = 3600;
constexpr std::int32_t SpaceLength = 3070;      // the end of the show

extern std::int32_t GroupTitleFade;
extern std::int32_t LandscapeFade;
extern std::int32_t LandscapeTicks;
extern std::int32_t SpriteDecay;
extern std::int32_t ShowTitleFade;
extern std::int32_t WhiteFade;
extern std::int32_t TwirlTicks;
extern std::int32_t WarpTicks;
extern std::int32_t WarpPhases[4];
extern std::int32_t TunnelTicks;
extern std::int32_t WaterTicks;
extern std::atomic<std::int32_t> SpaceTicks;

constexpr std::int32_t LandscapeMeshCount = 84;  // 0..82 from the object file, 83 the sprite cloud
constexpr std::int32_t TunnelMeshCount = 5;      // 0..3 objects, 4 the sparks
constexpr std::int32_t SpaceMeshCount = 7;       // 0..4 scene, 5 the explosion, 6 the damaged moon

extern Rotation LandscapeRotations[LandscapeMeshCount - 1];
extern engine::Vector3 LandscapePositions[LandscapeMeshCount - 1];
extern Rotation TunnelRotations[TunnelMeshCount - 1];
extern engine::Vector3 TunnelPositions[TunnelMeshCount - 1];
extern Rotation SpaceRotations[5];
extern engine::Vector3 SpacePositions[5];

// Puts the show back where a fresh program starts it: every value above, the
// morphing tree, the random generator and the current section's handlers
// (none installed).
// For tests, which run many starts in one process.
void ResetShowState();

}  // namespace show
