#pragma once
// The space scene's pictures: five 256 x 256 palette textures, the sixteen
// frames of the explosion and the closing message.
#include "pictures.h"

namespace forge {

constexpr int SpaceTextureSide = 256;
constexpr int ExplosionFrames = 16;
constexpr int ExplosionSide = 120;
constexpr int MessageWidth = 438;
constexpr int MessageHeight = 30;

// Oceans, continents, ice and clouds, painted through the earth sphere's mapping.
IndexedPicture PaintEarth();
// Grey highlands, dark plains and craters, painted through the moon's mapping.
IndexedPicture PaintMoonSurface();
// Stars and a faint nebula on black; tiles seamlessly both ways.
IndexedPicture PaintSky();
// A glowing sun with its corona on palette entry 0 (black, drawn transparent).
IndexedPicture PaintSun();
// Pitted brown-grey rock, painted through the asteroid sphere's mapping.
IndexedPicture PaintAsteroidRock();
// Frame 1..16 of the explosion on black: a white flash that swells into
// turbulent fire and burns out into dark red smoke.
Picture16 PaintExplosion(int frame);
// Grey levels as palette indices (entry i is grey i): the closing words.
IndexedPicture PaintMessage();

}  // namespace forge
