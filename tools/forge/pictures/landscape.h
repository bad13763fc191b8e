#pragma once
// The landscape's pictures: five 256 x 256 palette textures that tile
// seamlessly, and four 200 x 100 credit plates of grey levels.
#include <string>

#include "canvas.h"

namespace forge {

IndexedPicture PaintLandTexture();   // grass, earth and rock
IndexedPicture PaintStoneTexture();  // weathered stone with lichen
IndexedPicture PaintSkyTexture();    // twilight with clouds and far hills, read as a helix (see its comment)
IndexedPicture PaintMystTexture();   // dark stone veined with a glowing pattern
IndexedPicture PaintKnotTexture();   // bands of gold inlaid with moss, earth and dusk

// A credit plate: the word in bold letters with a soft glow, over a smaller
// line; byte values are grey levels, 0 where nothing shows.
IndexedPicture PaintCreditPlate(const std::string& word, const std::string& line);

// Reduces a canvas to 256 colours chosen for it (k-means over its pixels).
IndexedPicture Quantise(const Canvas& canvas);


}  // namespace forge
