#pragma once
// The space finale: the flight past the earth to the moon, the asteroid's
// strike with its explosion and the shaking view, the damaged moon, and the
// closing message that rises as a flickering grey glow.
#include <cstdint>

#include "effects/sprites.h"
#include "engine/paths.h"
#include "frame/rgb565.h"

namespace show {

constexpr std::int32_t ExplosionFrameCount = 16;
constexpr std::int32_t ExplosionSide = 120;
constexpr std::int32_t MessageWidth = 438;
constexpr std::int32_t MessageImageHeight = 30;
constexpr std::int32_t MessageSpriteHeight = 29;

// Scene meshes (the asteroid's index is in show/meshes.h) and events
// (SpaceTicks). The scene's object file fills the first four meshes.
constexpr std::int32_t EarthMesh = 0;
constexpr std::int32_t MoonMesh = 1;
constexpr std::int32_t SunMesh = 2;
constexpr std::int32_t SkyMesh = 3;
constexpr std::int32_t SceneObjectCount = 4;
constexpr std::int32_t ExplosionMesh = 5;
constexpr std::int32_t DamagedMoonMesh = 6;
constexpr std::int32_t SpaceFlightEnd = 2200;   // the flight and look paths end
constexpr std::int32_t SpaceReturnStart = 2500; // the return path takes over after it
constexpr std::int32_t MoonDamagedFrom = 2585;
constexpr std::int32_t StrikeStart = 2550;      // explosion and shake
constexpr std::int32_t ShakeEnd = 2625;
constexpr std::int32_t ExplosionEnd = 2629;
constexpr std::int32_t MessageStart = 2275;     // the message shows while SpaceTicks is past it

// Frames numbered 1 to 16 at indices 0 to 15, 120 x 120 pixels each.
extern Rgb565* ExplosionFrames[ExplosionFrameCount];
extern effects::Sprite ExplosionSprite;
// 438 x 30 grey levels; the sprite is its first 29 lines, smeared anew each frame.
extern std::uint8_t* MessageImage;
extern effects::Sprite MessageSprite;

extern engine::Path SpaceFlightPath;
extern engine::Path SpaceLookPath;
extern engine::Path SpaceReturnPath;
extern engine::Path MessagePath;

// Fills SpaceFlightPath, SpaceLookPath, SpaceReturnPath and MessagePath; the
// loader's last step, apart so that the forge can fly the same camera.
void BuildSpacePaths();

}  // namespace show
