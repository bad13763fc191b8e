#pragma once
// The desktop icon: the first letter of the show's own title picture, its
// ink on a transparent ground.
#include <cstdint>
#include <vector>

#include "pictures.h"

namespace forge {

struct IconPicture {
  int Size = 0;
  // Size x Size pixels of red, green, blue and alpha bytes, row after row;
  // the colours are not premultiplied.
  std::vector<std::uint8_t> Rgba;
};

// A size x size picture: the square around the title's "Q", averaged down.
IconPicture PaintIcon(int size);

}  // namespace forge
