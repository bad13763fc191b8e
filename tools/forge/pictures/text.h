#pragma once
// Lettering for the pictures: FreeType renders DejaVu glyphs into coverage masks.
#include <string>

#include "canvas.h"

namespace forge {

// The font files the forge paints with (Debian package fonts-dejavu-core).
std::string FontPath(const std::string& file);

// Renders text at the given pixel size with extra tracking between letters,
// leaving padding pixels of empty border around it (room for glows).
// Throws std::runtime_error naming the font file when it cannot be read.
Mask RenderText(const std::string& fontFile, int pixelSize, const std::string& text, int tracking,
                int padding);

}  // namespace forge
