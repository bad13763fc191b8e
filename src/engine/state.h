#pragma once
// The engine's shared state: trigonometric tables, camera, light, the polygon
// list of the current frame and the fillers' edge tables. Zero at start-up
// unless said otherwise; touched only by the thread that renders.
#include <cstdint>

#include "engine/mesh.h"

namespace engine {

constexpr std::int32_t TrigEntries = 4097;     // angles 0..4096
constexpr std::int32_t MaxPolys = 10001;
constexpr std::int32_t EdgeTableLines = 1024;

struct PolyRef {
  std::uint16_t MeshIndex = 0;
  std::uint16_t FaceIndex = 0;  // face number, or vertex number for a sprite cloud
};

extern std::int32_t SinTable[TrigEntries];
extern std::int32_t CosTable[TrigEntries];

// Written by the clock thread's section transitions only.
extern bool CameraMode;
extern Vector3 CameraPos;
extern Vector3 CameraTarget;
extern bool LightEnabled;
extern Vector3 LightPos;
extern std::int32_t LightRange;

extern PolyRef PolyList[MaxPolys];
extern std::int32_t PolyDepth[MaxPolys];
extern std::int32_t PolyCount;
// Faces and sprites that qualified in the last CollectPolygons but found the
// list full; they were not drawn. The show's scenes keep this at 0.
extern std::int32_t PolyDropped;

// One row of a side's edge table: x and the attributes a filler carries, in
// the filler's order (intensity, u, v; slots it does not carry are unused).
// A row's entries share one 16-byte block, so a span reads one block per side.
struct alignas(16) EdgeRow {
  std::int32_t X;
  std::int32_t Values[3];
};
extern EdgeRow LeftEdge[EdgeTableLines];
extern EdgeRow RightEdge[EdgeTableLines];

}  // namespace engine
