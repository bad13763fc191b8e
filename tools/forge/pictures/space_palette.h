#pragma once
// Turning a painted canvas into an 8-bit palette picture: median cut picks the
// palette, each pixel takes its nearest entry.
#include "canvas.h"

namespace forge {

// Entry 0 is kept black when keepBlackZero is set (the keyed pictures draw
// nothing where the texel is 0); the other entries come from the cut. With
// diffuse set, for pictures of smooth gradients, the cut spends its entries
// where most pixels are and each pixel's error is passed on to the pixels
// right of it and below (Floyd and Steinberg's weights): the gradients become
// a fine grain instead of bands.
IndexedPicture Quantise(const Canvas& canvas, bool keepBlackZero, bool diffuse = false);

}  // namespace forge
