#pragma once
// Turning a painted canvas into an 8-bit palette picture: median cut picks the
// palette, each pixel takes its nearest entry.
#include "canvas.h"

namespace forge {

// Entry 0 is kept black when keepBlackZero is set (the keyed pictures draw
// nothing where the texel is 0); the other entries come from the cut.
IndexedPicture Quantise(const Canvas& canvas, bool keepBlackZero);

}  // namespace forge
