#pragma once
// The desktop icon: the first letter of the show's own title picture.
#include "pictures.h"

namespace forge {

// A size x size picture: the square around the title's "Q", averaged down.
Picture16 PaintIcon(int size);

}  // namespace forge
