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

// The show's title is lettered in TitleFont, its ink graded from the top of
// its letters to their foot: from Top, deepening to AboveSplit at Split, then
// from BelowSplit, lightening to Foot. The desktop icon draws its letter so.
constexpr char TitleFont[] = "DejaVuSans-Bold.ttf";
struct InkGradient {
  Colour Top, AboveSplit, BelowSplit, Foot;
  float Split;
};
constexpr InkGradient TitleInk{{0.10f, 0.05f, 0.35f}, {0.20f, 0.30f, 0.85f}, {0.15f, 0.55f, 0.95f},
                               {0.60f, 0.95f, 1.0f}, 0.55f};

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
