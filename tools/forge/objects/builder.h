#pragma once
// Building one object of an object file: vertices in object space (doubles,
// rounded when the mesh is made), texture coordinates in texels, and faces
// wound so that their visible side passes the show's back-face test.
#include <cstdint>
#include <vector>

#include "engine/mesh.h"

namespace forge::objects {

struct Point3 {
  double X = 0, Y = 0, Z = 0;
};

constexpr Point3 operator+(Point3 a, Point3 b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
constexpr Point3 operator-(Point3 a, Point3 b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
constexpr Point3 operator*(Point3 a, double s) { return {a.X * s, a.Y * s, a.Z * s}; }
constexpr double Dot(Point3 a, Point3 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
constexpr Point3 Cross(Point3 a, Point3 b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
double Length(Point3 a);
Point3 Normalised(Point3 a);

struct TexturePoint {
  double U = 0, V = 0;
};

struct ObjectBuilder {
  std::vector<Point3> Positions;
  std::vector<TexturePoint> TexCoords;  // one per position
  std::vector<engine::Face> Faces;
};

// Returns the new vertex's index.
std::int32_t AddVertex(ObjectBuilder& object, Point3 position, TexturePoint texel = {});

// A face as given: its visible side is the one that (B - A) x (C - A) points
// to. On screen (y down) such a face runs A, B, C the way the back-face test
// keeps.
void AddFace(ObjectBuilder& object, std::int32_t a, std::int32_t b, std::int32_t c);

// A face whose visible side looks along visibleSide: B and C change places
// when the face as given would show its other side.
void AddFaceFacing(ObjectBuilder& object, std::int32_t a, std::int32_t b, std::int32_t c, Point3 visibleSide);

// The normal (B - A) x (C - A) of a face, pointing to its visible side, and
// its centroid.
Point3 FaceNormal(const ObjectBuilder& object, const engine::Face& face);
Point3 FaceCentroid(const ObjectBuilder& object, const engine::Face& face);

// Moves every vertex by offset.
void Translate(ObjectBuilder& object, Point3 offset);

// Appends other's vertices and faces to object.
void Append(ObjectBuilder& object, const ObjectBuilder& other);

// Fills mesh with the object: vertices rounded to the nearest integer,
// texture coordinates too when textured. Throws std::runtime_error naming
// what when the object exceeds the mesh's capacity (vertices, faces) or a
// face names a missing vertex.
void ToMesh(const ObjectBuilder& object, engine::Mesh& mesh, bool textured, const char* what);

}  // namespace forge::objects
