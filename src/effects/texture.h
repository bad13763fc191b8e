#pragma once
// A texture as the fillers and the shaded effects use it: four tables built
// once at load time from one 8-bit palette picture, shared by every mesh that
// copies the record.
#include <cstdint>
#include <string>

#include "shell/rgb565.h"

namespace effects {

struct Texture {
  std::uint8_t* Indexed = nullptr;  // size x size palette indices
  Rgb565* Pixels = nullptr;         // the same picture as Rgb565
  Rgb565* ShadeTable = nullptr;     // 65536 entries: level * 256 + index
  Rgb565* Ramp = nullptr;           // 256 brightness steps
  std::int32_t TexelCount = 0;      // entries behind Indexed and Pixels; texel addresses are masked to it
};

// Loads the size x size 8-bit PCX picture name (leaving its palette in
// assets::Palette) and builds the record's four tables from it; TexelCount
// becomes size * size. The tables live until the program ends. A picture that
// fails to load leaves its error in the asset layer and zero indices behind.
void LoadTexture(Texture& texture, const std::string& name, std::int32_t size);

}  // namespace effects
