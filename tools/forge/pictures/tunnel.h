#pragma once
// The tunnel section's pictures: three tiling 256 x 256 palette textures
// (the tube's wall, the metal of the ball and the flyer, the sky), the grey
// glow plate, the full-length figure and the caption.
#include "pictures.h"

namespace forge {

IndexedPicture PaintTunnelWall();
IndexedPicture PaintTunnelMetal();
IndexedPicture PaintTunnelSky();
IndexedPicture PaintTunnelGlowPlate();  // 210 x 96 grey levels, 0 transparent
Picture16 PaintPortrait();              // 136 x 398, colour 0 transparent
Picture16 PaintTunnelCaption();         // 524 x 100, colour 0 transparent

}  // namespace forge
