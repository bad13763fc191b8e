#pragma once
// Lettering for the pictures: FreeType renders DejaVu glyphs into coverage masks.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "canvas.h"

namespace forge {

// The font files the forge paints with (Debian package fonts-dejavu-core).
std::string FontPath(const std::string& file);

// A font file opened with a FreeType library of its own; both are released
// with the object. Throws std::runtime_error naming the file when it cannot
// be read.
struct FontFace {
  explicit FontFace(const std::string& fontFile);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  std::string Path;
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
};

// Renders text at the given pixel size with extra tracking between letters,
// leaving padding pixels of empty border around it (room for glows). A
// pixelWidth other than 0 scales the glyphs' widths to it alone (narrower
// letters of the same height). Throws std::runtime_error naming the font file
// when it cannot be read.
Mask RenderText(const std::string& fontFile, int pixelSize, const std::string& text, int tracking,
                int padding, int pixelWidth = 0);

// Each pixel takes the strongest coverage within reach pixels along its line:
// stems grow wider by reach on each side, the letters' heights stay. Text
// that a glow smears sideways stays legible with wider stems.
Mask WidenStems(const Mask& mask, int reach);

}  // namespace forge
