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
std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// Format notes: a bitmap in an icon is a BITMAPINFOHEADER without the file
// header, whose height counts two pictures: the colour picture and, after
// it, a 1-bit AND mask (0 = opaque). Both run bottom row first, each row of
// the mask padded to 4 bytes. With 32 bits per pixel the alpha byte decides
// and the mask is still required by older readers.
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
    for (int x = 0; x < size; ++x) {
      const unsigned p = image.Pixels[static_cast<std::size_t>(y * size + x)];
      out.push_back(Expand5(p & 31));
      out.push_back(Expand6((p >> 5) & 63));
      out.push_back(Expand5(p >> 11));
      out.push_back(255);
    }
  }
  out.insert(out.end(), maskRow * static_cast<std::uint32_t>(size), 0);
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
    } else if (image.Pixels.size() == static_cast<std::size_t>(image.Size) * static_cast<std::size_t>(image.Size)) {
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
