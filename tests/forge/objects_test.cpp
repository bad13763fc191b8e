// The shared object building blocks: faces turned to the side they are seen
// from, spheres closed and within a mesh's capacity.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "objects/builder.h"
#include "objects/sphere.h"

namespace {

using namespace forge::objects;

TEST(ObjectBuilder, FaceIsTurnedTowardsItsVisibleSide) {
  ObjectBuilder o;
  const auto a = AddVertex(o, {0, 0, 0}), b = AddVertex(o, {10, 0, 0}), c = AddVertex(o, {0, 10, 0});
  AddFaceFacing(o, a, b, c, {0, 0, -1});
  AddFaceFacing(o, a, b, c, {0, 0, 1});
  EXPECT_LT(FaceNormal(o, o.Faces[0]).Z, 0);
  EXPECT_GT(FaceNormal(o, o.Faces[1]).Z, 0);
}

TEST(ObjectBuilder, MeshRefusesMoreThanItsCapacity) {
  ObjectBuilder o;
  for (int i = 0; i <= engine::MaxVertices; ++i) AddVertex(o, {double(i), 0, 0});
  auto mesh = std::make_unique<engine::Mesh>();
  EXPECT_THROW(ToMesh(o, *mesh, true, "too many"), std::runtime_error);
  o.Positions.pop_back();
  o.TexCoords.pop_back();
  AddFace(o, 0, 1, engine::MaxVertices);
  EXPECT_THROW(ToMesh(o, *mesh, true, "missing vertex"), std::runtime_error);
}

TEST(Sphere, FacesLookOutwardOrInwardAndMeshKeepsTexels) {
  for (const bool inward : {false, true}) {
    SphereShape shape;
    shape.Radius = 500;
    shape.Inward = inward;
    const ObjectBuilder sphere = MakeSphere(shape);
    EXPECT_EQ(sphere.Positions.size(), 13u * 25u);
    EXPECT_EQ(sphere.Faces.size(), 2u * 24u * 11u);  // one triangle per step at each pole
    for (const engine::Face& f : sphere.Faces) {
      const double towards = Dot(FaceNormal(sphere, f), FaceCentroid(sphere, f));
      EXPECT_TRUE(inward ? towards < 0 : towards > 0);
    }
    auto mesh = std::make_unique<engine::Mesh>();
    ToMesh(sphere, *mesh, true, "sphere");
    EXPECT_EQ(mesh->TexCoordCount, mesh->VertexCount);
    EXPECT_EQ(mesh->Vertices[0].Y, -500);  // the top pole is up
    EXPECT_EQ(mesh->TexCoords[24].U, 256);  // the seam repeats the first column one turn on
  }
}

}  // namespace
