/*
 * Defines the storage declared in state.h; values without an initializer start at zero, and
 * SinTable and CosTable stay zero until InitTrigTables fills them.
 */
#include "engine/state.h"

namespace engine {

std::int32_t SinTable[TrigEntries];
std::int32_t CosTable[TrigEntries];

bool CameraMode = false;
Vector3 CameraPos;
Vector3 CameraTarget;
bool LightEnabled = false;
Vector3 LightPos;
std::int32_t LightRange = 0;

PolyRef PolyList[MaxPolys];
std::int32_t PolyDepth[MaxPolys];
std::int32_t PolyCount = 0;
std::int32_t PolyDropped = 0;

}  // namespace engine
