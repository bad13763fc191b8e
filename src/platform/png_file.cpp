#include "platform/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system_files.h"

namespace platform {

namespace {

// Widens a 5- or 6-bit channel to 8 bits by repeating its top bits, so 31 and
// 63 become 255 and 0 stays 0.
std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

}  // namespace

std::string WritePngRgb565(const std::string& path, const Rgb565* pixels, std::int32_t width,
                           std::int32_t height, std::int32_t stride) {
  if (width <= 0 || height <= 0) return path + ": empty picture";
  std::FILE* file = OpenStream(path, "wb");
  if (!file) return path + ": " + std::strerror(errno);

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    return path + ": out of memory";
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path + ": write failed";
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::int32_t y = 0; y < height; ++y) {
    const Rgb565* line = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (std::int32_t x = 0; x < width; ++x) {
      const unsigned p = line[x];
      row[x * 3 + 0] = Expand5(p >> 11);
      row[x * 3 + 1] = Expand6((p >> 5) & 63);
      row[x * 3 + 2] = Expand5(p & 31);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) return path + ": " + std::strerror(errno);
  return {};
}

}  // namespace platform
