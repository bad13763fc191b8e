#pragma once
// The engine's shared state: trigonometric tables, camera, light and the
// polygon list of the current frame. Zero at start-up unless said otherwise;
// touched only by the thread that renders.
#include <cstdint>

#include "engine/mesh.h"

namespace engine {

constexpr std::int32_t TrigEntries = 4097;     // angles 0..4096
constexpr std::int32_t MaxPolys = 10001;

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

}  // namespace engine
