#pragma once
// The mesh record: object-space geometry, per-frame projection results,
// per-vertex light and the drawing settings of one 3D object. Fixed capacity;
// the arrays live inside the record.
#include <cstdint>

#include "engine/texture.h"

namespace engine {

constexpr std::int32_t MaxVertices = 1701;
constexpr std::int32_t MaxFaces = 3301;
constexpr std::int32_t MaxSprites = 850;     // a sprite cloud needs two Projected entries per sprite
constexpr std::int32_t SpriteCloud = 666;    // DrawType of a sprite cloud

// Polygon types: the DrawType values that DrawPolygon draws. A mesh draws every
// face with its one type.
constexpr std::int32_t PolyDots = 1;
constexpr std::int32_t PolyWire = 2;
constexpr std::int32_t PolyFlat = 3;
constexpr std::int32_t PolyGouraud = 4;
constexpr std::int32_t PolyTexture = 5;
constexpr std::int32_t PolyTextureFlat = 6;
constexpr std::int32_t PolyTextureGouraud = 7;
constexpr std::int32_t PolyBlend = 8;
constexpr std::int32_t PolyTextureKeyed = 9;
constexpr std::int32_t PolyTextureWide = 10;
constexpr std::int32_t PolyTextureGouraudWide = 11;

struct Vector3 {
  std::int32_t X = 0, Y = 0, Z = 0;
};

struct ProjectedVertex {
  std::int32_t SX = 0, SY = 0, Depth = 0;
};

struct Face {
  std::uint16_t A = 0, B = 0, C = 0;
};

struct TexCoord {
  std::int32_t U = 0, V = 0;
};

struct Mesh {
  std::int32_t VertexCount = 0;
  std::int32_t FaceCount = 0;
  std::int32_t TexCoordCount = 0;
  Vector3 Vertices[MaxVertices];
  ProjectedVertex Projected[MaxVertices];
  Face Faces[MaxFaces];
  TexCoord TexCoords[MaxVertices];
  std::uint8_t Shades[MaxVertices] = {};
  Vector3 BoundBox[8];
  engine::Texture Texture;
  bool CullByBox = false;
  bool Visible = false;
  std::int32_t DrawType = 0;
};

// Vertices of a mesh that the transform and the collector visit: VertexCount
// bounded by the record's capacity, so a count past it never indexes beyond
// the arrays.
constexpr std::int32_t UsedVertices(const Mesh& mesh) {
  return mesh.VertexCount < 0 ? 0 : (mesh.VertexCount > MaxVertices ? MaxVertices : mesh.VertexCount);
}

constexpr std::int32_t UsedFaces(const Mesh& mesh) {
  return mesh.FaceCount < 0 ? 0 : (mesh.FaceCount > MaxFaces ? MaxFaces : mesh.FaceCount);
}

// Sprites of a sprite cloud whose corner entry Projected[VertexCount + i] still
// lies inside the record: every sprite of a cloud of at most MaxSprites, fewer
// for a larger VertexCount.
constexpr std::int32_t UsedSprites(const Mesh& mesh) {
  const std::int32_t count = UsedVertices(mesh);
  return count < MaxVertices - count ? count : MaxVertices - count;
}

}  // namespace engine
