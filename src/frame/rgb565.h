#pragma once
#include <cstdint>

// One 16-bit pixel: red in bits 15..11, green in 10..5, blue in 4..0.
using Rgb565 = std::uint16_t;
