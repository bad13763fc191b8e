#pragma once
// The water section's objects: 3D letters made from glyph outlines, extruded
// to a slab with a front, a back and side walls. They are built where the
// viewer sees them, lying face-up under a camera that looks down along +Z,
// and turned back into object space for the fixed angle the section gives
// every letter, so that the section's turn lays them face-up again.
#include <cstdint>
#include <string>

#include <vector>

#include "objects/builder.h"
#include "objects/water_outline.h"

namespace forge::objects {

// The section's fixed turn of every letter: a quarter turn about X.
constexpr std::int32_t LetterAngleX = 1024;

// Texture rows: the faces take a planar map of the rows above WallRowTop, the
// side walls run across the rows from WallRowTop (front rim) to WallRowBottom
// (back rim).
constexpr double FaceTexels = 208;     // the face's width, and its height, span this many texels
constexpr double FaceTexelStart = 8;
constexpr double WallRowTop = 228;
constexpr double WallRowBottom = 252;

struct SlabStyle {
  std::string FontFile = "DejaVuSans-Bold.ttf";
  double UnitsPerEm = 48;   // object units per font em
  double Depth = 10;        // thickness of the slab, object units
  double Embolden = 0;      // extra stroke width, font units
  double MaxSegment = 100;  // flattened curve segments, font units
  double Tracking = 0;      // extra space between characters, object units
  double MaxWidth = 0;      // when set, wider text is narrowed to this many object units
  double MaxHeight = 0;     // when set, taller text is scaled down to this many object units
};

// The greeting's letters: capitals as tall and as wide as a word's 50-unit
// spacing leaves room for, the wide ones (M, W) narrowed and the ones that
// reach below the line (J, Q) scaled down to fit. They skip over the water
// and turn edge-on as they do: heavy strokes and a slab almost half as thick
// as the letter is tall keep a letter seen at a slant readable as itself.
constexpr double LetterSize = 44;
SlabStyle LetterStyle();

// The text's glyph shapes laid out on one line, in object units (y up),
// centred on the ink's box and snapped to whole units, as the slab is built
// from them.
std::vector<OutlineShape> SlabShapes(const std::string& text, const SlabStyle& style);

// The text laid out on one line and extruded, centred on the ink's box, in
// the view's own frame: x to the right, y down, the front at z = -Depth / 2
// facing the viewer (-Z), the back facing +Z, the walls outwards.
ObjectBuilder MakeTextSlab(const std::string& text, const SlabStyle& style);

// Turns a slab from the view's frame into object space for LetterAngleX,
// with the engine's own rotation (vertices are rounded first, as the object
// file stores them).
ObjectBuilder ToLetterSpace(const ObjectBuilder& slab);

// The makers' emblem: its letters and their size and thickness.
constexpr const char* EmblemText = "ORVA";
SlabStyle EmblemStyle();

// The 26 letters a..z (drawn as capitals), and the makers' emblem, in object space.
ObjectBuilder MakeLetter(char code);
ObjectBuilder MakeEmblem();

}  // namespace forge::objects
