#pragma once
// Palettes for the water section's 8-bit pictures: a canvas region cut down to
// a given number of palette entries by median cut.
#include "canvas.h"

namespace forge {

// Chooses `entries` colours for the pixels of columns x0..x1 - 1 of canvas,
// stores them in picture.Palette from firstEntry on, and gives each of those
// pixels the nearest of them. picture must already have canvas's size.
void QuantiseColumns(const Canvas& canvas, int x0, int x1, int firstEntry, int entries, IndexedPicture& picture);

}  // namespace forge
