#pragma once
// The desktop icon: the first letter of the show's own title picture, its
// ink on a transparent ground.
#include <cstdint>
#include <string>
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

// The same letter as a scalable picture: an SVG document with the glyph's
// outline from the title's font, framed as PaintIcon frames it and filled
// with the title's ink gradient on a transparent ground. Throws
// std::runtime_error naming the font when it cannot be read.
std::string DrawIconSvg();

}  // namespace forge
