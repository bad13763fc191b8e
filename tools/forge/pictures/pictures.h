#pragma once
// The show's pictures, painted from code. Each function returns the finished
// picture in the form the show reads: Rgb565 pixels row after row, top row
// first, or 8-bit indices with their palette.
#include <cstdint>
#include <vector>

#include "canvas.h"

namespace forge {

struct Picture16 {
  int Width = 0, Height = 0;
  std::vector<std::uint16_t> Pixels;
};

// Intro: the loading screen, the makers' title, the show's title, the glow blob.
Picture16 PaintLoadingScreen();
Picture16 PaintGroupTitle();
Picture16 PaintShowTitle();
Picture16 PaintGlow();

// Twirl and grid warp: the picture that is wound up, and the palette picture
// that wobbles under the tree.
Picture16 PaintTwirlPicture();
IndexedPicture PaintWobblePicture();

}  // namespace forge
