#pragma once
// The morphing tree over the grid warp: a trunk and, recursively, two
// children per branch, blue lines with a glow blob at every tip, blended
// between nine preset shapes along a fixed timeline.
#include <array>
#include <cstdint>

#include "engine/mesh.h"

namespace show {

struct TreeShape {
  std::int32_t Turn1[2];
  std::int32_t Turn2[2];
  std::int32_t Turn3[2];
  std::int32_t Scale[2];  // 512 = the parent's length
  std::int32_t StartX[2];
  std::int32_t StartY[2];
  std::int32_t StartZ[2];
  std::int32_t RootX, RootY, RootZ;
  std::int32_t TrunkX, TrunkY, TrunkZ;
  std::uint16_t Levels;  // the trunk is level 1
};

constexpr std::int32_t PresetCount = 9;
extern const TreeShape TreeShapes[PresetCount + 1];  // presets 1..9; entry 0 unused
extern TreeShape CurrentTree;

// Resamples GlowSprite once at every size the tree draws it, so the 511 glows
// of a frame need not step through the 128 x 128 blob. Called after
// GlowSprite is loaded, and again whenever its pixels change; until then the
// tree draws the same glows the slower way.
void PrepareTreeGlows();
void ApplyMorphTimeline(std::int32_t t);
void MorphTree(std::uint16_t from, std::uint16_t to, std::int32_t t0, std::int32_t t1, std::int32_t t);
void DrawTree(const TreeShape& shape);
void DrawBranches(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t dx, std::int32_t dy,
                  std::int32_t dz, std::array<std::int32_t, 2> startX, std::array<std::int32_t, 2> startY,
                  std::array<std::int32_t, 2> startZ, std::int32_t level);
void RotateBranchVector(engine::Vector3& vector, std::int32_t a1, std::int32_t a2, std::int32_t a3);

}  // namespace show
