// quorvane-icons OUTDIR: writes the desktop icons OUTDIR/SIZE.png (48, 128 and
// 256 pixels square), painted by the forge from the show's title picture.
#include <cstdio>
#include <string>

#include "icon.h"
#include "platform/png_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: quorvane-icons OUTDIR\n", stderr);
    return 2;
  }
  for (const int size : {48, 128, 256}) {
    const forge::Picture16 icon = forge::PaintIcon(size);
    const std::string path = std::string(argv[1]) + "/" + std::to_string(size) + ".png";
    if (std::string failure = platform::WritePngRgb565(path, icon.Pixels.data(), size, size, size); !failure.empty()) {
      std::fprintf(stderr, "quorvane-icons: %s\n", failure.c_str());
      return 1;
    }
  }
  return 0;
}
