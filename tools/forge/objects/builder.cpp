/*
 * Grows an ObjectBuilder's position, texture and face lists and then copies the finished object
 * into an engine mesh. AddVertex hands back the index that AddFace and AddFaceFacing take.
 * AddFaceFacing orders a face by comparing its cross-product normal with a wanted direction.
 * Append shifts the other object's face indices past the vertices already present. ToMesh checks
 * the object's size and every face index before it writes anything, so a mesh is filled only when
 * the whole object fits.
 */
#include "objects/builder.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace forge::objects {

double Length(Point3 a) { return std::sqrt(Dot(a, a)); }

Point3 Normalised(Point3 a) {
  const double length = Length(a);
  // A zero-length vector comes back unchanged instead of being divided by zero, so callers can get
  // a zero vector out.
  return length > 0 ? a * (1.0 / length) : a;
}

std::int32_t AddVertex(ObjectBuilder& object, Point3 position, TexturePoint texel) {
  object.Positions.push_back(position);
  object.TexCoords.push_back(texel);
  // Both lists grow together on every call, so the last position's index is also the index of its
  // texel.
  return static_cast<std::int32_t>(object.Positions.size() - 1);
}

void AddFace(ObjectBuilder& object, std::int32_t a, std::int32_t b, std::int32_t c) {
  object.Faces.push_back({static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                          static_cast<std::uint16_t>(c)});
}

void AddFaceFacing(ObjectBuilder& object, std::int32_t a, std::int32_t b, std::int32_t c, Point3 visibleSide) {
  // at() throws std::out_of_range for an index with no vertex.
  const Point3& pa = object.Positions.at(a);
  const Point3 normal = Cross(object.Positions.at(b) - pa, object.Positions.at(c) - pa);
  // Swapping B and C reverses the winding and so flips the normal. For example, a normal (0,0,1)
  // with visibleSide (0,0,-1) gives a dot of -1, so the face is swapped. A dot of exactly zero
  // keeps the order as given.
  if (Dot(normal, visibleSide) < 0) std::swap(b, c);
  AddFace(object, a, b, c);
}

Point3 FaceNormal(const ObjectBuilder& object, const engine::Face& face) {
  const Point3& a = object.Positions.at(face.A);
  // Not normalised: its length is twice the triangle's area.
  return Cross(object.Positions.at(face.B) - a, object.Positions.at(face.C) - a);
}

Point3 FaceCentroid(const ObjectBuilder& object, const engine::Face& face) {
  return (object.Positions.at(face.A) + object.Positions.at(face.B) + object.Positions.at(face.C)) * (1.0 / 3);
}

void Translate(ObjectBuilder& object, Point3 offset) {
  for (Point3& p : object.Positions) p = p + offset;
}

void Append(ObjectBuilder& object, const ObjectBuilder& other) {
  // For example, if object already holds 10 vertices, other's face (0,1,2) is added as (10,11,12).
  const auto base = static_cast<std::int32_t>(object.Positions.size());
  object.Positions.insert(object.Positions.end(), other.Positions.begin(), other.Positions.end());
  object.TexCoords.insert(object.TexCoords.end(), other.TexCoords.begin(), other.TexCoords.end());
  for (const engine::Face& f : other.Faces) AddFace(object, base + f.A, base + f.B, base + f.C);
}

namespace {
// lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
std::int32_t Round(double value) { return static_cast<std::int32_t>(std::lround(value)); }
}  // namespace

void ToMesh(const ObjectBuilder& object, engine::Mesh& mesh, bool textured, const char* what) {
  const auto vertices = static_cast<std::int64_t>(object.Positions.size());
  const auto faces = static_cast<std::int64_t>(object.Faces.size());
  // Every check comes before the first write, so a throw leaves mesh untouched.
  if (vertices > engine::MaxVertices || faces > engine::MaxFaces)
    throw std::runtime_error(std::string(what) + ": " + std::to_string(vertices) + " vertices and " +
                             std::to_string(faces) + " faces, more than a mesh holds");
  for (const engine::Face& f : object.Faces)
    if (f.A >= vertices || f.B >= vertices || f.C >= vertices)
      throw std::runtime_error(std::string(what) + ": a face names a missing vertex");
  mesh.VertexCount = static_cast<std::int32_t>(vertices);
  mesh.FaceCount = static_cast<std::int32_t>(faces);
  // An untextured mesh gets a count of zero, and its TexCoords are never written.
  mesh.TexCoordCount = textured ? mesh.VertexCount : 0;
  for (std::int64_t i = 0; i < vertices; ++i) {
    const Point3& p = object.Positions[i];
    mesh.Vertices[i] = {Round(p.X), Round(p.Y), Round(p.Z)};
    if (textured) mesh.TexCoords[i] = {Round(object.TexCoords[i].U), Round(object.TexCoords[i].V)};
  }
  for (std::int64_t i = 0; i < faces; ++i) mesh.Faces[i] = object.Faces[i];
}

}  // namespace forge::objects
