#pragma once
// A texture as the fillers use it: four tables built once at load time from
// one 8-bit palette picture (effects::LoadTexture), shared by every mesh that
// copies the record.
#include <cstdint>

#include "frame/rgb565.h"

namespace engine {

struct Texture {
  std::uint8_t* Indexed = nullptr;  // size x size palette indices
  Rgb565* Pixels = nullptr;         // the same picture as Rgb565
  Rgb565* ShadeTable = nullptr;     // 65536 entries: level * 256 + index
  Rgb565* Ramp = nullptr;           // 256 brightness steps
  std::int32_t TexelCount = 0;      // entries behind Indexed and Pixels; texel addresses are masked to it
};

}  // namespace engine
