// The water section's forged objects: letters that keep their glyphs' exact
// area (counters included), turn their fronts to the viewer after the
// section's fixed turn, fit their 50-unit spacing on screen, and stay within a
// mesh's capacity; the emblem likewise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/poly_list.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "objects/water_letters.h"
#include "objects/water_outline.h"

namespace {

using namespace forge::objects;

double TriangleArea2(const std::vector<Point2>& p, const Triangle2& t) {
  return (p[t.B].X - p[t.A].X) * (p[t.C].Y - p[t.A].Y) - (p[t.B].Y - p[t.A].Y) * (p[t.C].X - p[t.A].X);
}

// The shapes the slabs are built from, snapped to whole units: their areas are
// whole numbers, so the triangles must add up to them exactly.
TEST(WaterLetters, TriangulationCoversExactlyTheGlyphWithItsCounters) {
  std::int32_t holes = 0;
  std::vector<std::pair<std::string, SlabStyle>> texts = {{EmblemText, EmblemStyle()}};
  for (char c = 'A'; c <= 'Z'; ++c) texts.push_back({std::string(1, c), LetterStyle()});
  for (const auto& [text, style] : texts) {
    const std::vector<OutlineShape> shapes = SlabShapes(text, style);
    ASSERT_FALSE(shapes.empty()) << text;
    for (const OutlineShape& shape : shapes) {
      double expected = SignedArea2(shape.Outer);
      EXPECT_GT(expected, 0) << text << ": the outer contour runs counter-clockwise";
      for (const Contour& hole : shape.Holes) {
        EXPECT_LT(SignedArea2(hole), 0) << text << ": a hole runs clockwise";
        expected += SignedArea2(hole);
        ++holes;
      }
      std::vector<Point2> points;
      const std::vector<Triangle2> triangles = TriangulateShape(shape, points);
      double covered = 0;
      for (const Triangle2& t : triangles) {
        const double area = TriangleArea2(points, t);
        EXPECT_GT(area, 0) << text << ": a triangle turned over or flat";
        covered += area;
      }
      EXPECT_EQ(covered, expected) << text;
    }
  }
  // A D O P Q R have one counter each, B two, and O R A of the emblem.
  EXPECT_EQ(holes, 8 + 3);
}

TEST(WaterLetters, BridgedHoleStaysOpen) {
  // A square ring: the triangles must cover the ring and leave the middle empty.
  OutlineShape ring;
  ring.Outer = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  ring.Holes = {{{3, 3}, {3, 7}, {7, 7}, {7, 3}}};
  std::vector<Point2> points;
  const std::vector<Triangle2> triangles = TriangulateShape(ring, points);
  double covered = 0;
  for (const Triangle2& t : triangles) {
    covered += TriangleArea2(points, t);
    const Point2 centre = {(points[t.A].X + points[t.B].X + points[t.C].X) / 3,
                           (points[t.A].Y + points[t.B].Y + points[t.C].Y) / 3};
    EXPECT_FALSE(centre.X > 3 && centre.X < 7 && centre.Y > 3 && centre.Y < 7);
  }
  EXPECT_DOUBLE_EQ(covered, 2 * (100 - 16));
}

struct Turned {
  engine::Vector3 A, B, C;
};

Turned Turn(const engine::Mesh& mesh, const engine::Face& f) {
  Turned t{mesh.Vertices[f.A], mesh.Vertices[f.B], mesh.Vertices[f.C]};
  for (engine::Vector3* v : {&t.A, &t.B, &t.C}) engine::RotateVector(*v, LetterAngleX, 0, 0);
  return t;
}

// z of (B - A) x (C - A): negative when the face looks at the viewer.
std::int64_t NormalZ(const Turned& t) {
  return std::int64_t{t.B.X - t.A.X} * (t.C.Y - t.A.Y) - std::int64_t{t.B.Y - t.A.Y} * (t.C.X - t.A.X);
}

class WaterObjects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    frame::InitFrameBuffer();
    frame::LetterboxMode = true;
    engine::InitEngine();
    // The water section draws in direct mode: no camera, no light.
    engine::CameraMode = false;
    engine::LightEnabled = false;
  }
};

TEST_F(WaterObjects, FrontsFaceTheViewerAfterTheFixedTurnAndLettersFitTheirSpacing) {
  auto mesh = std::make_unique<engine::Mesh>();
  const double depth = LetterStyle().Depth;
  for (char code = 'a'; code <= 'z'; ++code) {
    ToMesh(MakeLetter(code), *mesh, true, "letter");
    EXPECT_LE(mesh->VertexCount, engine::MaxVertices) << code;
    EXPECT_LE(mesh->FaceCount, engine::MaxFaces) << code;
    std::int32_t fronts = 0, backs = 0;
    for (std::int32_t i = 0; i < mesh->FaceCount; ++i) {
      const Turned t = Turn(*mesh, mesh->Faces[i]);
      if (t.A.Z == t.B.Z && t.B.Z == t.C.Z) {
        // A cap: the front at -depth / 2 looks at the viewer, the back away.
        const bool front = t.A.Z < 0;
        EXPECT_EQ(t.A.Z, front ? -depth / 2 : depth / 2) << code;
        if (NormalZ(t) == 0) continue;  // rounding flattened a tiny triangle
        EXPECT_EQ(NormalZ(t) < 0, front) << code << " face " << i;
        (front ? fronts : backs) += 1;
      }
    }
    EXPECT_GT(fronts, 0) << code;
    EXPECT_EQ(fronts, backs) << code;
    for (std::int32_t i = 0; i < mesh->VertexCount; ++i) {
      EXPECT_GE(mesh->TexCoords[i].U, 0);
      EXPECT_LE(mesh->TexCoords[i].U, 255);
      EXPECT_GE(mesh->TexCoords[i].V, 0);
      EXPECT_LE(mesh->TexCoords[i].V, 255);
    }

    // On the surface, as the section places it: at least 40 units' worth
    // tall or wide, and less than 50 units' worth either way, so the letters
    // of a word stacked 50 apart never touch.
    mesh->CullByBox = true;
    engine::TransformMesh(*mesh, LetterAngleX, 0, 0, 0, 0, 733);
    std::int32_t left = 640, right = 0, top = 360, bottom = 0;
    for (std::int32_t i = 0; i < mesh->VertexCount; ++i) {
      left = std::min(left, mesh->Projected[i].SX);
      right = std::max(right, mesh->Projected[i].SX);
      top = std::min(top, mesh->Projected[i].SY);
      bottom = std::max(bottom, mesh->Projected[i].SY);
    }
    const std::int32_t spacing = 50 * 512 / 733;
    EXPECT_LT(bottom - top, spacing) << code;
    EXPECT_LT(right - left, spacing) << code;
    EXPECT_GE(std::max(right - left, bottom - top), 40 * 512 / 733) << code;

    // The engine collects the front. A face of the back only slips through
    // where rounding to whole pixels turned a sliver over; the front covers it.
    engine::CollectPolygons(mesh.get(), 1);
    std::int32_t collectedFronts = 0;
    for (std::int32_t k = 0; k < engine::PolyCount; ++k) {
      const engine::Face& f = mesh->Faces[engine::PolyList[k].FaceIndex];
      const Turned t = Turn(*mesh, f);
      if (t.A.Z < 0 && t.B.Z < 0 && t.C.Z < 0) ++collectedFronts;
      if (t.A.Z > 0 && t.B.Z > 0 && t.C.Z > 0) {
        const engine::ProjectedVertex a = mesh->Projected[f.A], b = mesh->Projected[f.B], c = mesh->Projected[f.C];
        const std::int32_t twiceArea = (c.SX - a.SX) * (b.SY - a.SY) - (b.SX - a.SX) * (c.SY - a.SY);
        EXPECT_LE(twiceArea, 4) << code << ": a face of the back was drawn";
      }
    }
    EXPECT_GE(collectedFronts, fronts * 3 / 4) << code;
  }
}

TEST_F(WaterObjects, EmblemIsAboutTwoHundredFiftyUnitsAcrossAndFitsAMesh) {
  auto mesh = std::make_unique<engine::Mesh>();
  ToMesh(MakeEmblem(), *mesh, true, "emblem");
  std::int32_t left = 0, right = 0;
  for (std::int32_t i = 0; i < mesh->VertexCount; ++i) {
    left = std::min(left, mesh->Vertices[i].X);
    right = std::max(right, mesh->Vertices[i].X);
  }
  EXPECT_NEAR(right - left, 250, 25);
  EXPECT_NEAR(left + right, 0, 2);  // centred on its origin
  EXPECT_LE(mesh->VertexCount, engine::MaxVertices);
  EXPECT_LE(mesh->FaceCount, engine::MaxFaces);
}

}  // namespace
