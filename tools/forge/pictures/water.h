#pragma once
// The water section's pictures, each an 8-bit picture with its palette.
#include <cstdint>

#include "canvas.h"

namespace forge {

// 256 x 256: polished chrome for the letters. Rows 0..223 take the faces'
// planar map (a sky above a horizon, dark ground below); rows 224..255 the
// side walls, from the front rim (row 228, bright) to the back rim (row 252).
IndexedPicture PaintLetterTexture();

// 640 x 360: columns 0..223 a shore behind a frame for the scrolling panels,
// columns 224..639 the bed under the water (sand, pebbles, caustic light);
// rows 0 and 359 of the bed are the edge lines. Palette colours sit in the
// middle of the brightness range, so the ripple's light and shade both show.
IndexedPicture PaintWaterPicture();

// 160 x 90 grey levels (palette a grey ramp): frame k (0..3) of panel
// sequence s: 0 a turning cube, 1 a house with smoke from its chimney, 2 a
// gryphon beating its wings, 3 a growing mushroom cloud, all in one engraved
// line style, dark lines on light paper.
IndexedPicture PaintPanelFrame(std::int32_t sequence, std::int32_t frame);

}  // namespace forge
