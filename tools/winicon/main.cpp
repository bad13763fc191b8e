// quorvane-winicon OUT.ico: writes the Windows program's icon, the forge's
// desktop icon at the sizes Windows shows (16, 32 and 48 pixels as bitmaps,
// 256 as PNG).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "ico_file.h"
#include "icon.h"
#include "platform/png_file.h"

int main(int argc, char** argv) {
  // Exactly one argument, the output path, is accepted. Anything else is a usage error with status
  // 2, which keeps it apart from status 1 for a failed write.
  if (argc != 2) {
    std::fputs("usage: quorvane-winicon OUT.ico\n", stderr);
    return 2;
  }
  const std::string out = argv[1];
  std::vector<winicon::IconImage> images;
  for (const int size : {16, 32, 48, 256}) {
    forge::IconPicture picture = forge::PaintIcon(size);
    // Png starts empty, so EncodeIco stores 16, 32 and 48 as 32-bit bitmaps built from Rgba. Only
    // the 256 block below fills Png.
    winicon::IconImage image{size, std::move(picture.Rgba), {}};
    if (size == 256) {
      // libpng writes files: the PNG goes through one beside the output.
      const std::string png = out + ".256.png";
      if (std::string failure = platform::WritePngRgba(png, image.Rgba.data(), size, size); !failure.empty()) {
        std::fprintf(stderr, "quorvane-winicon: %s\n", failure.c_str());
        return 1;
      }
      std::ifstream in(png, std::ios::binary);
      image.Png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      in.close();
      // The temporary file is removed before the check below, so it is gone whether or not the
      // read-back worked.
      std::remove(png.c_str());
      // An empty Png means the read-back failed, and EncodeIco would then fall back to the pixels.
      if (image.Png.empty()) {
        std::fprintf(stderr, "quorvane-winicon: %s: cannot read back\n", png.c_str());
        return 1;
      }
    }
    images.push_back(std::move(image));
  }
  std::string error;
  const std::vector<std::uint8_t> bytes = winicon::EncodeIco(images, error);
  // A successful encode is never empty, because the header alone is 6 bytes. An empty result
  // therefore means the images were refused and error is set.
  if (bytes.empty()) {
    std::fprintf(stderr, "quorvane-winicon: %s\n", error.c_str());
    return 1;
  }
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The flush result reflects a failed open as well as a failed write.
  if (!file.flush()) {
    std::fprintf(stderr, "quorvane-winicon: %s: cannot write\n", out.c_str());
    return 1;
  }
  return 0;
}
