#include "icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include "text.h"

namespace forge {

namespace {

std::array<float, 3> Channels(std::uint16_t pixel) {
  return {float(pixel >> 11) / 31.f, float((pixel >> 5) & 63) / 63.f, float(pixel & 31) / 31.f};
}

// The title's letters are inked in blues over a near-white, lavender-edged
// ground: a pixel whose blue stands well above its red is ink.
bool IsInk(std::uint16_t pixel) {
  const auto [r, g, b] = Channels(pixel);
  return b - r > 0.3f && g < 0.97f;
}

// How much of a (filtered) colour is ink, from 0 to 1: the ground's blue,
// its rays' and the letters' shadow stand at most about 0.22 above their red,
// the ink's (navy to light cyan) 0.38 and more, and a letter's smoothed edge
// lies in between. The ramp makes the edge's cover, so that the letter keeps
// its smooth outline over any background.
float InkCover(const std::array<float, 3>& colour) {
  const float lift = colour[2] - colour[0];
  if (colour[1] >= 0.97f) return 0.f;
  return std::clamp((lift - 0.23f) / 0.15f, 0.f, 1.f);
}

struct Box {
  int Left, Top, Right, Bottom;  // inclusive
};

// The first letter: the leftmost run of columns holding ink, and the rows its
// ink spans.
Box FirstLetter(const Picture16& title) {
  const auto columnHasInk = [&](int x) {
    for (int y = 0; y < title.Height; ++y)
      if (IsInk(title.Pixels[std::size_t(y) * title.Width + x])) return true;
    return false;
  };
  int left = 0;
  while (left < title.Width && !columnHasInk(left)) ++left;
  int right = left;
  while (right + 1 < title.Width && columnHasInk(right + 1)) ++right;
  Box box{left, title.Height, right, -1};
  for (int y = 0; y < title.Height; ++y)
    for (int x = left; x <= right; ++x)
      if (IsInk(title.Pixels[std::size_t(y) * title.Width + x])) {
        box.Top = std::min(box.Top, y);
        box.Bottom = std::max(box.Bottom, y);
      }
  return box;
}

std::uint8_t Byte(float v) { return std::uint8_t(std::clamp(int(v * 255.f + 0.5f), 0, 255)); }

}  // namespace

IconPicture PaintIcon(int size) {
  const Picture16 title = PaintShowTitle();
  const Box letter = FirstLetter(title);
  // A margin of a fifth of the letter around it, kept inside the picture.
  const int side = std::min(std::max(letter.Right - letter.Left, letter.Bottom - letter.Top) * 7 / 5, title.Height);
  const int x0 = std::clamp((letter.Left + letter.Right - side) / 2, 0, title.Width - side);
  const int y0 = std::clamp((letter.Top + letter.Bottom - side) / 2, 0, title.Height - side);
  IconPicture icon{size, std::vector<std::uint8_t>(std::size_t(size) * size * 4)};
  // The title's letter is smaller than the largest icons and larger than the
  // smallest: each icon pixel is the mean of Samples x Samples bilinear
  // samples over its square, which neither blocks up nor aliases.
  constexpr int Samples = 4;
  const auto at = [&](int x, int y) { return Channels(title.Pixels[std::size_t(y) * title.Width + x]); };
  const float step = float(side) / float(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Colours are summed weighted by their ink, so that the ground's white
      // does not pale the letter's edge; the cover is the mean ink.
      std::array<float, 3> sum{};
      float ink = 0.f;
      for (int j = 0; j < Samples; ++j)
        for (int i = 0; i < Samples; ++i) {
          const float sx = std::clamp(x0 + (x + (i + 0.5f) / Samples) * step - 0.5f, 0.f, title.Width - 1.001f);
          const float sy = std::clamp(y0 + (y + (j + 0.5f) / Samples) * step - 0.5f, 0.f, title.Height - 1.001f);
          const int ix = int(sx), iy = int(sy);
          const float fx = sx - ix, fy = sy - iy;
          const auto a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
          std::array<float, 3> colour{};
          for (int k = 0; k < 3; ++k)
            colour[k] = (a[k] * (1 - fx) + b[k] * fx) * (1 - fy) + (c[k] * (1 - fx) + d[k] * fx) * fy;
          const float cover = InkCover(colour);
          for (int k = 0; k < 3; ++k) sum[k] += colour[k] * cover;
          ink += cover;
        }
      std::uint8_t* pixel = &icon.Rgba[(std::size_t(y) * size + x) * 4];
      for (int k = 0; k < 3; ++k) pixel[k] = ink > 0.f ? Byte(sum[k] / ink) : 0;
      pixel[3] = Byte(ink / float(Samples * Samples));
    }
  return icon;
}

namespace {

// The outline as SVG path data, in font units with y pointing down. FreeType
// gives each contour as moves, lines and quadratic (TrueType) or cubic
// curves; a contour ends where the next begins, closed.
struct PathWriter {
  std::string Data;
  bool Open = false;

  void Point(const FT_Vector* p) { Data += std::to_string(p->x) + "," + std::to_string(-p->y) + " "; }

  static int MoveTo(const FT_Vector* to, void* self) {
    auto& writer = *static_cast<PathWriter*>(self);
    if (writer.Open) writer.Data += "Z ";
    writer.Open = true;
    writer.Data += "M";
    writer.Point(to);
    return 0;
  }
  static int LineTo(const FT_Vector* to, void* self) {
    static_cast<PathWriter*>(self)->Data += "L";
    static_cast<PathWriter*>(self)->Point(to);
    return 0;
  }
  static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* self) {
    auto& writer = *static_cast<PathWriter*>(self);
    writer.Data += "Q";
    writer.Point(control);
    writer.Point(to);
    return 0;
  }
  static int CubicTo(const FT_Vector* first, const FT_Vector* second, const FT_Vector* to, void* self) {
    auto& writer = *static_cast<PathWriter*>(self);
    writer.Data += "C";
    writer.Point(first);
    writer.Point(second);
    writer.Point(to);
    return 0;
  }
};

std::string Hex(const Colour& c) {
  static const char digits[] = "0123456789abcdef";
  std::string text = "#";
  for (const float v : {c.R, c.G, c.B}) {
    const int level = std::clamp(int(std::lround(v * 255.f)), 0, 255);
    text += digits[level >> 4];
    text += digits[level & 15];
  }
  return text;
}

}  // namespace

std::string DrawIconSvg() {
  const FontFace font(TitleFont);
  if (FT_Load_Char(font.Face, 'Q', FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
      font.Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    throw std::runtime_error(font.Path + ": no outline for Q");
  FT_Outline& outline = font.Face->glyph->outline;
  FT_BBox box;
  FT_Outline_Get_BBox(&outline, &box);
  PathWriter writer;
  const FT_Outline_Funcs funcs{PathWriter::MoveTo, PathWriter::LineTo, PathWriter::ConicTo, PathWriter::CubicTo, 0, 0};
  if (FT_Outline_Decompose(&outline, &funcs, &writer) != 0) throw std::runtime_error(font.Path + ": bad outline for Q");
  if (writer.Open) writer.Data += "Z";
  // The frame of PaintIcon: a square a fifth of the letter wider than its
  // larger side on each side, centred on the letter (y points down here).
  const long width = box.xMax - box.xMin, height = box.yMax - box.yMin;
  const long side = std::max(width, height) * 7 / 5;
  const long left = (box.xMin + box.xMax - side) / 2, top = (-box.yMax - box.yMin - side) / 2;
  // The ink is graded over the letter's own height, as the title grades it
  // over its letters' ink.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"" +
                    std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(side) + " " +
                    std::to_string(side) + "\">\n";
  svg += "  <title>Quorvane</title>\n";
  svg += "  <defs>\n    <linearGradient id=\"ink\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n";
  const auto stop = [&](float offset, const Colour& colour) {
    svg += "      <stop offset=\"" + std::to_string(offset).substr(0, 4) + "\" stop-color=\"" + Hex(colour) + "\"/>\n";
  };
  stop(0.f, TitleInk.Top);
  stop(TitleInk.Split, TitleInk.AboveSplit);
  stop(TitleInk.Split, TitleInk.BelowSplit);
  stop(1.f, TitleInk.Foot);
  svg += "    </linearGradient>\n  </defs>\n";
  svg += "  <path fill=\"url(#ink)\" d=\"" + writer.Data + "\"/>\n</svg>\n";
  return svg;
}

}  // namespace forge
