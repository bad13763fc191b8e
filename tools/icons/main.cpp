// quorvane-icons OUTDIR: writes the desktop icons OUTDIR/SIZE.png (16 to 512
// pixels square, transparent around the letter), painted by the forge from
// the show's title picture, OUTDIR/quorvane.svg, the letter drawn from the
// title's font as a scalable icon, and OUTDIR/window_icon.cpp, the 64-pixel icon as
// the program's window icon, so that a taskbar shows the same picture as the
// menu entry.
#include <cstdio>
#include <fstream>
#include <string>

#include "icon.h"
#include "platform/png_file.h"

namespace {

constexpr int Sizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
constexpr int WindowIconSize = 64;

bool WriteWindowIcon(const std::string& path, const forge::IconPicture& icon) {
  std::ofstream out(path, std::ios::binary);
  out << "// Written by quorvane-icons: the forge's icon as the window's icon.\n"
         "#include \"platform/window_icon.h\"\n\nnamespace platform {\n\nnamespace {\n\n"
         "constexpr std::uint8_t Pixels[] = {";
  for (std::size_t i = 0; i < icon.Rgba.size(); ++i) out << (i % 16 == 0 ? "\n    " : " ") << int(icon.Rgba[i]) << ",";
  out << "\n};\n\n}  // namespace\n\nWindowIconPixels WindowIcon() { return {" << icon.Size
      << ", Pixels}; }\n\n}  // namespace platform\n";
  out.close();
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: quorvane-icons OUTDIR\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  for (const int size : Sizes) {
    const forge::IconPicture icon = forge::PaintIcon(size);
    const std::string path = folder + "/" + std::to_string(size) + ".png";
    if (std::string failure = platform::WritePngRgba(path, icon.Rgba.data(), size, size); !failure.empty()) {
      std::fprintf(stderr, "quorvane-icons: %s\n", failure.c_str());
      return 1;
    }
  }
  {
    std::ofstream svg(folder + "/quorvane.svg", std::ios::binary);
    svg << forge::DrawIconSvg();
    svg.close();
    if (!svg) {
      std::fprintf(stderr, "quorvane-icons: cannot write %s/quorvane.svg\n", folder.c_str());
      return 1;
    }
  }
  if (!WriteWindowIcon(folder + "/window_icon.cpp", forge::PaintIcon(WindowIconSize))) {
    std::fprintf(stderr, "quorvane-icons: cannot write %s/window_icon.cpp\n", folder.c_str());
    return 1;
  }
  return 0;
}
