#pragma once
// Glyph outlines for the water section's 3D letters: FreeType's contours of a
// DejaVu face with their curves flattened, grouped into solid shapes with
// their holes, and triangulated.
#include <cstdint>
#include <string>
#include <vector>

namespace forge::objects {

// A point of an outline in font units, y up.
struct Point2 {
  double X = 0, Y = 0;
};

// One closed contour, without a repeated last point.
using Contour = std::vector<Point2>;

// A solid part of a glyph: its outer contour counter-clockwise (y up) and the
// holes it encloses clockwise, so the solid always lies left of the way a
// contour runs.
struct OutlineShape {
  Contour Outer;
  std::vector<Contour> Holes;
};

struct GlyphOutline {
  std::vector<OutlineShape> Shapes;
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  // the ink's box
  double Advance = 0;                             // pen advance, font units
};

// Twice the signed area: positive for a counter-clockwise contour (y up).
double SignedArea2(const Contour& contour);

// Loads character code from the font file (unscaled: font units), its
// strokes made embolden font units wider (and its counters as much smaller),
// and flattens its curves into segments no longer than about maxSegment font
// units. Throws std::runtime_error naming the font or the character.
GlyphOutline LoadGlyphOutline(const std::string& fontFile, char code, double maxSegment, double embolden = 0);

// A triangle of indices into a point list, counter-clockwise (y up).
struct Triangle2 {
  std::int32_t A = 0, B = 0, C = 0;
};

// Triangulates a shape by ear clipping after joining each hole to the outer
// contour by a bridge. points receives the outer contour's points, then each
// hole's, in order; the triangles index them and cover exactly the solid.
// Throws std::runtime_error when the shape cannot be cut into ears.
std::vector<Triangle2> TriangulateShape(const OutlineShape& shape, std::vector<Point2>& points);

}  // namespace forge::objects
