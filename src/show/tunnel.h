#pragma once
// The tunnel flight: the camera races through a lit tube behind a spinning
// ball that carries the light, inside a cloud of sparks reborn around it; a
// flickering glow plate and a portrait slide in from the sides, a caption
// blinks in the middle; at the end the camera stops and an object flies past
// it along the same track.
#include <cstdint>

#include "effects/sprites.h"
#include "engine/paths.h"
#include "engine/texture.h"

namespace show {

// Ticks of the section's story (TunnelTicks).
constexpr std::int32_t TunnelCameraStop = 2160;   // the camera flies while t < 2160
constexpr std::int32_t TunnelBallStop = 2350;     // ball, light and target move while t < 2350
constexpr std::int32_t TunnelFlyByStart = 2260;   // the flyer moves while 2260 < t < 2550
constexpr std::int32_t TunnelFlyByEnd = 2550;
constexpr std::int32_t TunnelBallLead = 100;      // ticks of path the ball runs ahead of the camera
constexpr std::int32_t TunnelTargetLead = 75;     // and the point the camera looks at
constexpr std::int32_t TunnelFlyByLag = 100;      // ticks of path the flyer runs behind the clock
constexpr std::int32_t TunnelFlyByParkX = -100000;
constexpr std::int32_t TunnelOverlayStart = 500;  // overlays while 500 < t < 1200
constexpr std::int32_t TunnelOverlayEnd = 1200;
constexpr std::int32_t TunnelCaptionStart = 1000;  // caption while 1000 < t < 1500, 35 of every 70 ticks
constexpr std::int32_t TunnelCaptionEnd = 1500;
constexpr std::int32_t TunnelCaptionPeriod = 70;
constexpr std::int32_t TunnelCaptionOn = 35;

constexpr std::int32_t TunnelSparkCount = 100;
constexpr std::int32_t TunnelSparkMesh = 4;

// The overlay pictures' sizes.
constexpr std::int32_t TunnelGlowImageWidth = 210;
constexpr std::int32_t TunnelGlowImageHeight = 96;
constexpr std::int32_t TunnelGlowSpriteHeight = 95;  // one line less: the smear reads past a line's end
constexpr std::int32_t PortraitWidth = 136;
constexpr std::int32_t PortraitHeight = 398;  // taller than the view; the sprite drawer clips it
constexpr std::int32_t CaptionWidth = 524;
constexpr std::int32_t CaptionHeight = 100;

// The camera's track: 42 keys, 60 ticks apart, from tick 0 to 2460. The
// forge builds the tube around this very path.
extern engine::Path TunnelPath;
// Screen positions (z 0) of the glow plate and the portrait, by t - 500.
extern engine::Path GlowOverlayPath;
extern engine::Path PortraitPath;

// Builds and prepares TunnelPath, GlowOverlayPath and PortraitPath.
void BuildTunnelPaths();

extern engine::Texture TunnelTexture;
extern engine::Texture StoneTexture;
extern engine::Texture TunnelSkyTexture;

extern std::uint8_t* TunnelGlowImage;  // 210 x 96 grey levels
extern effects::Sprite TunnelGlowSprite;
extern effects::Sprite PortraitSprite;
extern effects::Sprite CaptionSprite;

// LoadTunnelAssets and TunnelFrame are declared with the other sections'
// (show/sections.h).

}  // namespace show
