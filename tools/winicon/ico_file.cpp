#include "ico_file.h"

namespace winicon {
namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}
// Format notes: a bitmap in an icon is a BITMAPINFOHEADER without the file
// header, whose height counts two pictures: the colour picture (blue,
// green, red, alpha; alpha not premultiplied) and, after it, a 1-bit AND
// mask (1 = transparent). Both run bottom row first, each row of the mask
// padded to 4 bytes. With 32 bits per pixel the alpha byte decides; the mask
// is for readers that know no alpha.
std::vector<std::uint8_t> Bitmap(const IconImage& image) {
  const int size = image.Size;
  const std::uint32_t maskRow = static_cast<std::uint32_t>((size + 31) / 32 * 4);
  std::vector<std::uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(size));
  Put32(out, static_cast<std::uint32_t>(size * 2));
  Put16(out, 1);   // planes
  Put16(out, 32);  // bits per pixel
  Put32(out, 0);   // BI_RGB
  Put32(out, static_cast<std::uint32_t>(size * size * 4) + maskRow * static_cast<std::uint32_t>(size));
  for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution and palette: none
  for (int y = size - 1; y >= 0; --y) {
    const std::uint8_t* row = &image.Rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4];
    for (int x = 0; x < size; ++x) {
      out.push_back(row[x * 4 + 2]);
      out.push_back(row[x * 4 + 1]);
      out.push_back(row[x * 4 + 0]);
      out.push_back(row[x * 4 + 3]);
    }
  }
  for (int y = size - 1; y >= 0; --y) {
    const std::uint8_t* row = &image.Rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4];
    std::vector<std::uint8_t> mask(maskRow, 0);
    for (int x = 0; x < size; ++x) {
      if (row[x * 4 + 3] == 0) mask[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), mask.begin(), mask.end());
  }
  return out;
}

}  // namespace

// Format notes: ICONDIR (reserved 0, type 1 = icon, count), then one
// 16-byte ICONDIRENTRY per image (width and height in one byte each, 0
// meaning 256; colour count 0; planes 1; bits per pixel; byte count; offset
// from the file's start), then the images themselves.
std::vector<std::uint8_t> EncodeIco(const std::vector<IconImage>& images, std::string& error) {
  std::vector<std::vector<std::uint8_t>> bodies;
  for (const IconImage& image : images) {
    if (image.Size < 1 || image.Size > 256) {
      error = "an icon is 1 to 256 pixels square, not " + std::to_string(image.Size);
      return {};
    }
    if (!image.Png.empty()) {
      bodies.push_back(image.Png);
    } else if (image.Rgba.size() == static_cast<std::size_t>(image.Size) * static_cast<std::size_t>(image.Size) * 4) {
      bodies.push_back(Bitmap(image));
    } else {
      error = "the " + std::to_string(image.Size) + "-pixel image has neither PNG bytes nor its pixels";
      return {};
    }
  }
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::uint8_t side = static_cast<std::uint8_t>(images[i].Size == 256 ? 0 : images[i].Size);
    out.push_back(side);
    out.push_back(side);
    out.push_back(0);  // colour count
    out.push_back(0);  // reserved
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<std::uint32_t>(bodies[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  for (const std::vector<std::uint8_t>& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace winicon
