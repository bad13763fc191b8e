#pragma once
// Writes 16-bit Rgb565 pixels as an 8-bit RGB PNG file (the --shot frames and
// the data tool's pictures), and 8-bit RGBA pixels (the desktop icons). A
// file is written whole or not at all: under a hidden name beside it, renamed
// when complete, removed on failure.
#include <cstdint>
#include <string>

#include "frame/rgb565.h"

namespace platform {

// Rows of width pixels, stride pixels apart. Returns an empty string on
// success, else a message naming the file and the cause.
std::string WritePngRgb565(const std::string& path, const Rgb565* pixels, std::int32_t width,
                           std::int32_t height, std::int32_t stride);

// Rows of width pixels of red, green, blue and alpha bytes, one after the
// other. Returns as WritePngRgb565 does.
std::string WritePngRgba(const std::string& path, const std::uint8_t* pixels, std::int32_t width,
                         std::int32_t height);

}  // namespace platform
