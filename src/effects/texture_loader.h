#pragma once
// Building a texture record (engine/texture.h) from a palette picture.
#include <cstdint>
#include <string>

#include "engine/texture.h"

namespace effects {

// Loads the size x size 8-bit PCX picture name (leaving its palette in
// assets::Palette) and builds the record's four tables from it; TexelCount
// becomes size * size. The tables live until the program ends. A picture that
// fails to load leaves its error in the asset layer and zero indices behind.
void LoadTexture(engine::Texture& texture, const std::string& name, std::int32_t size);

}  // namespace effects
