/*
 * Opens DejaVu fonts through FreeType and turns strings into coverage masks. RenderText moves a
 * pen along the text, copying each glyph's bitmap and tracking the tallest ascent and descent,
 * then writes all glyphs into one padded mask on a shared baseline; WidenStems dilates a mask
 * along its rows.
 */
#include "text.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace forge {

std::string FontPath(const std::string& file) { return "/usr/share/fonts/truetype/dejavu/" + file; }

FontFace::FontFace(const std::string& fontFile) : Path(FontPath(fontFile)) {
  if (FT_Init_FreeType(&Library) != 0) throw std::runtime_error("FreeType cannot start");
  // A throwing constructor runs no destructor, so the library is released here by hand.
  if (FT_New_Face(Library, Path.c_str(), 0, &Face) != 0) {
    FT_Done_FreeType(Library);
    throw std::runtime_error(Path + ": cannot read the font");
  }
}

FontFace::~FontFace() {
  FT_Done_Face(Face);
  FT_Done_FreeType(Library);
}

namespace {

struct Glyph {
  int Left = 0, Top = 0, Width = 0, Height = 0, Advance = 0;
  std::vector<unsigned char> Coverage;
};

}  // namespace

Mask RenderText(const std::string& fontFile, int pixelSize, const std::string& text, int tracking,
                int padding, int pixelWidth) {
  std::vector<Glyph> glyphs;
  int pen = 0, top = 0, bottom = 0;
  const FontFace font(fontFile);
  const FT_Face face = font.Face;
  FT_Set_Pixel_Sizes(face, FT_UInt(pixelWidth), FT_UInt(pixelSize));
  for (unsigned char ch : text) {
    // A character that fails to load is skipped and moves the pen nowhere.
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    Glyph g;
    g.Left = pen + slot->bitmap_left;
    g.Top = slot->bitmap_top;
    g.Width = int(slot->bitmap.width);
    g.Height = int(slot->bitmap.rows);
    g.Coverage.resize(std::size_t(g.Width) * g.Height);
    for (int y = 0; y < g.Height; ++y)
      for (int x = 0; x < g.Width; ++x)
        g.Coverage[std::size_t(y) * g.Width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    // The advance is in 26.6 fixed point; shifting by 6 gives whole pixels.
    pen += int(slot->advance.x >> 6) + tracking;
    top = std::max(top, g.Top);
    bottom = std::max(bottom, g.Height - g.Top);
    glyphs.push_back(std::move(g));
  }

  // The last glyph's tracking is taken back off; empty text still gets a width of 1.
  const int width = std::max(pen - tracking, 1) + 2 * padding;
  Mask mask(width, top + bottom + 2 * padding);
  for (const Glyph& g : glyphs)
    for (int y = 0; y < g.Height; ++y)
      for (int x = 0; x < g.Width; ++x) {
        const int mx = padding + g.Left + x, my = padding + top - g.Top + y;
        if (mx < 0 || my < 0 || mx >= mask.Width || my >= mask.Height) continue;
        float& a = mask.Ref(mx, my);
        // Taking the maximum keeps overlapping glyphs from adding past full coverage.
        a = std::max(a, g.Coverage[std::size_t(y) * g.Width + x] / 255.f);
      }
  return mask;
}

Mask WidenStems(const Mask& mask, int reach) {
  Mask out(mask.Width + 2 * reach, mask.Height);
  for (int y = 0; y < out.Height; ++y)
    for (int x = 0; x < out.Width; ++x) {
      float a = 0;
      // Output column x reads input columns x - 2 * reach through x, so the original sits centred
      // in a mask 2 * reach wider.
      for (int d = -reach; d <= reach; ++d) a = std::max(a, mask.At(x - reach + d, y));
      out.Ref(x, y) = a;
    }
  return out;
}

}  // namespace forge
