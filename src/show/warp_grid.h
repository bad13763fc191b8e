#pragma once
// The mesh of source coordinates that the twirl and the grid warp share:
// 41 columns by 24 rows of points, stored column by column. Point (i, j) says
// which source pixel lands on view pixel (16 i, 16 j).
#include <cstdint>

namespace show {

constexpr std::int32_t GridColumns = 41;
constexpr std::int32_t GridRows = 24;
constexpr std::int32_t BlockSide = 16;
constexpr std::int32_t BlockColumns = 40;  // blocks across the view
constexpr std::int32_t BlockRows = 22;     // blocks down: view lines 0..351
constexpr std::int32_t SourceStride = 640;  // pixels (or bytes) per source row

struct GridPoint {
  std::int32_t X = 0, Y = 0;
};

extern GridPoint WarpGrid[GridColumns][GridRows];

// Clears view lines 352..359, which the 22 block rows do not reach.
void ClearBelowBlocks();

}  // namespace show
