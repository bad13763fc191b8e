#pragma once
// The mesh record: object-space geometry, per-frame projection results,
// per-vertex light and the drawing settings of one 3D object. Fixed capacity;
// the arrays live inside the record.
#include <cstdint>

#include "effects/texture.h"

namespace engine {

constexpr std::int32_t MaxVertices = 1701;
constexpr std::int32_t MaxFaces = 3301;
constexpr std::int32_t MaxSprites = 850;     // a sprite cloud needs two Projected entries per sprite
constexpr std::int32_t SpriteCloud = 666;    // DrawType of a sprite cloud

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
  effects::Texture Texture;
  bool CullByBox = false;
  bool Visible = false;
  std::int32_t DrawType = 0;
};

}  // namespace engine
