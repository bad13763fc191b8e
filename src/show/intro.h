#pragma once
// The picture sections: the makers' title from black, the crossfade into the
// landscape, the show's title from white and back to white. The intro loader
// also shows the loading picture and builds GreyRamp and GlowSprite.
#include <cstdint>

#include "effects/sprites.h"
#include "frame/rgb565.h"

namespace show {

constexpr std::int32_t ViewPixels = 640 * 360;
constexpr std::uint32_t ViewBytes = ViewPixels * 2;  // 460800

extern Rgb565* GroupTitleImage;
extern Rgb565* ShowTitleImage;
extern Rgb565* BlackImage;
extern Rgb565* WhiteImage;
extern Rgb565* LandscapeStartImage;
extern effects::Sprite GlowSprite;

void LoadIntroAssets();

// Blends n / 2 pixels of a and b into destination by t: t <= 0 gives a,
// t >= 255 gives b, in between each channel moves (b - a) * t / 256 of the
// way, rounded down.
void Crossfade(Rgb565* destination, const Rgb565* a, const Rgb565* b, std::int32_t t, std::uint32_t n);

void GroupTitleFrame();
void LandscapeFadeFrame();
void ShowTitleFrame();
void WhiteFadeFrame();

}  // namespace show
