#include "objects/water_letters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/transform.h"
#include "objects/water_outline.h"

namespace forge::objects {

namespace {

constexpr Point3 TowardsViewer = {0, 0, -1};
constexpr Point3 AwayFromViewer = {0, 0, 1};

// The glyphs of text on one line, in font units.
std::vector<OutlineShape> LayOut(const std::string& text, const SlabStyle& style, double fontUnitsPerEm) {
  std::vector<OutlineShape> shapes;
  double pen = 0;
  const double tracking = style.Tracking / style.UnitsPerEm * fontUnitsPerEm;
  for (const char code : text) {
    const GlyphOutline glyph = LoadGlyphOutline(style.FontFile, code, style.MaxSegment, style.Embolden);
    for (OutlineShape shape : glyph.Shapes) {
      for (Point2& p : shape.Outer) p.X += pen;
      for (Contour& hole : shape.Holes)
        for (Point2& p : hole) p.X += pen;
      shapes.push_back(std::move(shape));
    }
    pen += glyph.Advance + tracking;
  }
  return shapes;
}

// Object units, y up, centred on the ink's box, for each point of the shapes.
struct Placement {
  double ScaleX = 1, ScaleY = 1, CentreX = 0, CentreY = 0;
  Point2 Snap(Point2 p) const { return {std::round((p.X - CentreX) * ScaleX), std::round((p.Y - CentreY) * ScaleY)}; }
};

// The view's frame (y down) and the faces' planar texture map, from object units.
struct Frame2 {
  double MinX = 0, MaxY = 0, TexelsAcross = 1, TexelsDown = 1;
  Point3 At(Point2 p, double z) const { return {p.X, -p.Y, z}; }
  TexturePoint Face(Point2 p) const {
    return {FaceTexelStart + (p.X - MinX) * TexelsAcross, FaceTexelStart + (MaxY - p.Y) * TexelsDown};
  }
};

// Drops repeated points and points where the contour runs straight on or
// doubles back, which snapping to whole units can leave behind.
Contour Tidy(Contour c) {
  bool changed = true;
  while (changed && c.size() >= 3) {
    changed = false;
    for (std::size_t i = 0; i < c.size() && c.size() >= 3; ++i) {
      const Point2 a = c[(i + c.size() - 1) % c.size()], b = c[i], d = c[(i + 1) % c.size()];
      if ((a.X - b.X) * (d.Y - b.Y) - (a.Y - b.Y) * (d.X - b.X) == 0) {
        c.erase(c.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
  return c;
}

// The box around the outer contours of shapes.
struct Bounds2 {
  double MinX = std::numeric_limits<double>::max(), MinY = MinX;
  double MaxX = std::numeric_limits<double>::lowest(), MaxY = MaxX;
};

Bounds2 OuterBounds(const std::vector<OutlineShape>& shapes) {
  Bounds2 b;
  for (const OutlineShape& s : shapes)
    for (const Point2& p : s.Outer) {
      b.MinX = std::min(b.MinX, p.X);
      b.MaxX = std::max(b.MaxX, p.X);
      b.MinY = std::min(b.MinY, p.Y);
      b.MaxY = std::max(b.MaxY, p.Y);
    }
  return b;
}

Frame2 FrameFor(const std::vector<OutlineShape>& shapes) {
  const Bounds2 b = OuterBounds(shapes);
  // The map spans the face both ways, so every letter, wide or narrow, shows
  // the whole of the picture with its horizon across the middle.
  return {b.MinX, b.MaxY, FaceTexels / (b.MaxX - b.MinX), FaceTexels / (b.MaxY - b.MinY)};
}

// A front or back face: the shape's triangles at depth z, facing side.
void AddCap(ObjectBuilder& object, const std::vector<Point2>& points, const std::vector<Triangle2>& triangles,
            const Frame2& frame, double z, Point3 side) {
  const auto base = static_cast<std::int32_t>(object.Positions.size());
  for (const Point2& p : points) AddVertex(object, frame.At(p, z), frame.Face(p));
  for (const Triangle2& t : triangles) AddFaceFacing(object, base + t.A, base + t.B, base + t.C, side);
}

// The wall along one contour: a quad per edge from the front rim to the back
// rim, turned outwards (the solid lies left of the way the contour runs, y up).
void AddWall(ObjectBuilder& object, const Contour& contour, const Frame2& frame, double front, double back) {
  const auto base = static_cast<std::int32_t>(object.Positions.size());
  const auto n = static_cast<std::int32_t>(contour.size());
  for (const Point2& p : contour) {
    const TexturePoint face = frame.Face(p);
    AddVertex(object, frame.At(p, front), {face.U, WallRowTop});
    AddVertex(object, frame.At(p, back), {face.U, WallRowBottom});
  }
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t j = (i + 1) % n;
    const Point2 a = contour[i], b = contour[j];
    // Right of the direction a -> b is (dy, -dx) in font units, (dy, dx) with y down.
    const Point3 side = {b.Y - a.Y, b.X - a.X, 0};
    AddFaceFacing(object, base + 2 * i, base + 2 * j, base + 2 * j + 1, side);
    AddFaceFacing(object, base + 2 * i, base + 2 * j + 1, base + 2 * i + 1, side);
  }
}

}  // namespace

std::vector<OutlineShape> SlabShapes(const std::string& text, const SlabStyle& style) {
  constexpr double FontUnitsPerEm = 2048;  // DejaVu's outlines
  const std::vector<OutlineShape> shapes = LayOut(text, style, FontUnitsPerEm);
  Placement place;
  const Bounds2 b = OuterBounds(shapes);
  place.ScaleY = style.UnitsPerEm / FontUnitsPerEm;
  if (style.MaxHeight > 0) place.ScaleY = std::min(place.ScaleY, style.MaxHeight / (b.MaxY - b.MinY));
  place.ScaleX = place.ScaleY;
  if (style.MaxWidth > 0) place.ScaleX = std::min(place.ScaleX, style.MaxWidth / (b.MaxX - b.MinX));
  place.CentreX = (b.MinX + b.MaxX) / 2;
  place.CentreY = (b.MinY + b.MaxY) / 2;
  auto snap = [&](const Contour& c) {
    Contour snapped;
    for (const Point2& p : c) snapped.push_back(place.Snap(p));
    return Tidy(std::move(snapped));
  };
  std::vector<OutlineShape> result;
  for (const OutlineShape& s : shapes) {
    OutlineShape snapped{snap(s.Outer), {}};
    if (snapped.Outer.size() < 3) continue;
    for (const Contour& hole : s.Holes) {
      Contour h = snap(hole);
      if (h.size() >= 3) snapped.Holes.push_back(std::move(h));
    }
    result.push_back(std::move(snapped));
  }
  return result;
}

ObjectBuilder MakeTextSlab(const std::string& text, const SlabStyle& style) {
  const std::vector<OutlineShape> shapes = SlabShapes(text, style);
  const Frame2 frame = FrameFor(shapes);
  const double front = -style.Depth / 2, back = style.Depth / 2;
  ObjectBuilder slab;
  for (const OutlineShape& shape : shapes) {
    std::vector<Point2> points;
    const std::vector<Triangle2> triangles = TriangulateShape(shape, points);
    AddCap(slab, points, triangles, frame, front, TowardsViewer);
    AddCap(slab, points, triangles, frame, back, AwayFromViewer);
    AddWall(slab, shape.Outer, frame, front, back);
    for (const Contour& hole : shape.Holes) AddWall(slab, hole, frame, front, back);
  }
  return slab;
}

ObjectBuilder ToLetterSpace(const ObjectBuilder& slab) {
  engine::InitTrigTables();
  ObjectBuilder object = slab;
  for (Point3& p : object.Positions) {
    engine::Vector3 v = {static_cast<std::int32_t>(std::lround(p.X)), static_cast<std::int32_t>(std::lround(p.Y)),
                         static_cast<std::int32_t>(std::lround(p.Z))};
    // The inverse of the section's quarter turn about X is three more quarters.
    engine::RotateVector(v, 4096 - LetterAngleX, 0, 0);
    p = {double(v.X), double(v.Y), double(v.Z)};
  }
  return object;
}

SlabStyle LetterStyle() {
  SlabStyle style;
  constexpr double CapHeight = 1493.0 / 2048;  // DejaVu Sans Bold's capitals, per em
  style.UnitsPerEm = LetterSize / CapHeight;
  style.MaxWidth = LetterSize;
  style.MaxHeight = LetterSize;
  style.Depth = 20;
  style.Embolden = 60;  // stems a fifth heavier: more, and FreeType's corners cross themselves
  return style;
}

ObjectBuilder MakeLetter(char code) {
  const char capital = code >= 'a' && code <= 'z' ? char(code - 'a' + 'A') : code;
  return ToLetterSpace(MakeTextSlab(std::string(1, capital), LetterStyle()));
}

SlabStyle EmblemStyle() {
  SlabStyle style;
  style.UnitsPerEm = 84;
  style.Depth = 20;
  style.MaxSegment = 60;
  style.Tracking = 4;
  return style;
}

ObjectBuilder MakeEmblem() { return ToLetterSpace(MakeTextSlab(EmblemText, EmblemStyle())); }

}  // namespace forge::objects
