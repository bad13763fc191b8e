#pragma once
// Windows icon files (.ico): several pictures of one icon, each size the
// system may ask for, in one file that windres puts into the program.
#include <cstdint>
#include <string>
#include <vector>

namespace winicon {

// One picture of the icon: either Size x Size pixels of red, green, blue and
// alpha bytes (not premultiplied), stored as a 32-bit bitmap, or the bytes
// of a PNG file, stored as they are (the form Windows expects for the
// 256-pixel size).
struct IconImage {
  int Size = 0;
  std::vector<std::uint8_t> Rgba;
  std::vector<std::uint8_t> Png;
};

// The whole .ico file's bytes; images in the order given. Sizes from 1 to
// 256 only; an image with neither pixels nor PNG bytes is refused.
std::vector<std::uint8_t> EncodeIco(const std::vector<IconImage>& images, std::string& error);

}  // namespace winicon
