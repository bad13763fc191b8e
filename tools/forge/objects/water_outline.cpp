/*
 * Loads one character's outline from a font with FreeType in unscaled font units, optionally
 * emboldens it, and flattens its lines and Bézier curves into point contours through a Flattener
 * that FreeType's decompose callbacks feed. The contours are then trimmed of repeated closing
 * points, boxed, and grouped into shapes. A contour inside an odd number of others becomes a hole.
 * Windings are made consistent, solids counter-clockwise and holes clockwise, and each hole goes
 * to the smallest solid around it.
 */
#include "objects/water_outline.h"

#include <ft2build.h>
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "text.h"

namespace forge::objects {

// Twice the signed area by the shoelace sum, positive when the contour runs counter-clockwise with
// y up; the square (0,0),(1,0),(1,1),(0,1) gives 0+1+1+0 = 2.
double SignedArea2(const Contour& contour) {
  double sum = 0;
  for (std::size_t i = 0, n = contour.size(); i < n; ++i) {
    const Point2& a = contour[i];
    const Point2& b = contour[(i + 1) % n];
    sum += a.X * b.Y - b.X * a.Y;
  }
  return sum;
}

namespace {

// Collects FreeType's outline into flattened contours.
struct Flattener {
  std::vector<Contour> Contours;
  Point2 Pen;
  double MaxSegment = 1;

  void Add(Point2 p) {
    Contour& c = Contours.back();
    // A point equal to the last one is skipped, so zero-length segments leave no repeated
    // vertices.
    if (!c.empty() && c.back().X == p.X && c.back().Y == p.Y) return;
    c.push_back(p);
  }
  std::int32_t Steps(double length) const {
    // The control polygon's length bounds the curve's length, so this gives segments no longer
    // than MaxSegment, kept between 1 and 16; a length of 250 with MaxSegment 100 gives ceil(2.5)
    // = 3 steps.
    return std::clamp(static_cast<std::int32_t>(std::ceil(length / MaxSegment)), 1, 16);
  }
};

Point2 ToPoint(const FT_Vector* v) { return {double(v->x), double(v->y)}; }
double Distance(Point2 a, Point2 b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

int MoveTo(const FT_Vector* to, void* user) {
  auto& f = *static_cast<Flattener*>(user);
  // Add writes to Contours.back(), so every contour must begin here before any other callback adds
  // to it.
  f.Contours.emplace_back();
  f.Pen = ToPoint(to);
  f.Add(f.Pen);
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto& f = *static_cast<Flattener*>(user);
  f.Pen = ToPoint(to);
  f.Add(f.Pen);
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto& f = *static_cast<Flattener*>(user);
  const Point2 p0 = f.Pen, c = ToPoint(control), p1 = ToPoint(to);
  const std::int32_t steps = f.Steps(Distance(p0, c) + Distance(c, p1));
  // The steps start at t > 0 because p0 is already the contour's last point; the last step lands
  // exactly on p1.
  for (std::int32_t i = 1; i <= steps; ++i) {
    const double t = double(i) / steps, s = 1 - t;
    f.Add({s * s * p0.X + 2 * s * t * c.X + t * t * p1.X, s * s * p0.Y + 2 * s * t * c.Y + t * t * p1.Y});
  }
  f.Pen = p1;
  return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto& f = *static_cast<Flattener*>(user);
  const Point2 p0 = f.Pen, c1 = ToPoint(control1), c2 = ToPoint(control2), p1 = ToPoint(to);
  const std::int32_t steps = f.Steps(Distance(p0, c1) + Distance(c1, c2) + Distance(c2, p1));
  for (std::int32_t i = 1; i <= steps; ++i) {
    const double t = double(i) / steps, s = 1 - t;
    const double a = s * s * s, b = 3 * s * s * t, d = 3 * s * t * t, e = t * t * t;
    f.Add({a * p0.X + b * c1.X + d * c2.X + e * p1.X, a * p0.Y + b * c1.Y + d * c2.Y + e * p1.Y});
  }
  f.Pen = p1;
  return 0;
}

// Even-odd test of a point against a contour.
bool Inside(const Contour& contour, Point2 p) {
  bool inside = false;
  for (std::size_t i = 0, n = contour.size(), j = n - 1; i < n; j = i++) {
    const Point2& a = contour[i];
    const Point2& b = contour[j];
    if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X) inside = !inside;
  }
  return inside;
}

// A contour inside an odd number of others is a hole; each hole belongs to the
// smallest solid contour around it.
std::vector<OutlineShape> GroupContours(std::vector<Contour> contours) {
  const std::size_t n = contours.size();
  std::vector<bool> hole(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::int32_t depth = 0;
    for (std::size_t j = 0; j < n; ++j)
      if (j != i && Inside(contours[j], contours[i][0])) ++depth;
    hole[i] = depth % 2 == 1;
    const bool counterClockwise = SignedArea2(contours[i]) > 0;
    // After this, solids have positive area and holes negative, whatever winding the font used.
    if (counterClockwise == hole[i]) std::reverse(contours[i].begin(), contours[i].end());
  }
  std::vector<OutlineShape> shapes;
  std::vector<std::size_t> shapeOf(n);
  for (std::size_t i = 0; i < n; ++i)
    if (!hole[i]) {
      shapeOf[i] = shapes.size();
      shapes.push_back({contours[i], {}});
    }
  for (std::size_t i = 0; i < n; ++i) {
    if (!hole[i]) continue;
    std::size_t owner = n;
    double ownerArea = std::numeric_limits<double>::max();
    for (std::size_t j = 0; j < n; ++j)
      if (!hole[j] && Inside(contours[j], contours[i][0]) && SignedArea2(contours[j]) < ownerArea) {
        owner = j;
        ownerArea = SignedArea2(contours[j]);
      }
    if (owner == n) throw std::runtime_error("a glyph hole lies in no solid contour");
    shapes[shapeOf[owner]].Holes.push_back(contours[i]);
  }
  return shapes;
}

}  // namespace

GlyphOutline LoadGlyphOutline(const std::string& fontFile, char code, double maxSegment, double embolden) {
  Flattener flattener;
  flattener.MaxSegment = maxSegment;
  GlyphOutline glyph;
  {
    const FontFace font(fontFile);
    const FT_Face face = font.Face;
    // FT_LOAD_NO_SCALE keeps the font's own units; going through unsigned char stops bytes above
    // 127 from becoming huge character codes.
    const bool loaded = FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(code)), FT_LOAD_NO_SCALE) == 0 &&
                        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
    if (!loaded) throw std::runtime_error(font.Path + ": no outline for '" + std::string(1, code) + "'");
    const auto strength = static_cast<FT_Pos>(std::lround(embolden));
    if (strength != 0 && FT_Outline_EmboldenXY(&face->glyph->outline, strength, strength) != 0)
      throw std::runtime_error(font.Path + ": cannot embolden '" + std::string(1, code) + "'");
    // A shift and delta of zero pass coordinates through unchanged.
    const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &flattener);
    glyph.Advance = double(face->glyph->metrics.horiAdvance);
  }

  std::vector<Contour> contours;
  for (Contour& c : flattener.Contours) {
    // Contours are closed implicitly, so a last point repeating the first is dropped; anything
    // left with fewer than three points encloses nothing.
    if (c.size() > 1 && c.front().X == c.back().X && c.front().Y == c.back().Y) c.pop_back();
    if (c.size() >= 3) contours.push_back(std::move(c));
  }
  // A glyph with no contours, such as a space, leaves these at max and lowest.
  glyph.MinX = glyph.MinY = std::numeric_limits<double>::max();
  glyph.MaxX = glyph.MaxY = std::numeric_limits<double>::lowest();
  for (const Contour& c : contours)
    for (const Point2& p : c) {
      glyph.MinX = std::min(glyph.MinX, p.X);
      glyph.MinY = std::min(glyph.MinY, p.Y);
      glyph.MaxX = std::max(glyph.MaxX, p.X);
      glyph.MaxY = std::max(glyph.MaxY, p.Y);
    }
  glyph.Shapes = GroupContours(std::move(contours));
  return glyph;
}

}  // namespace forge::objects
