#pragma once
// Writes 16-bit Rgb565 pixels as an 8-bit RGB PNG file (the --shot frames and
// the data tool's pictures).
#include <cstdint>
#include <string>

#include "frame/rgb565.h"

namespace platform {

// Rows of width pixels, stride pixels apart. Returns an empty string on
// success, else a message naming the file and the cause.
std::string WritePngRgb565(const std::string& path, const Rgb565* pixels, std::int32_t width,
                           std::int32_t height, std::int32_t stride);

}  // namespace platform
