#pragma once
// The painter's list: every face that can be seen and every sprite of a sprite
// cloud, each with one depth, sorted nearest first. Sections draw it from the
// far end back (DrawPolyList), so nearer polygons cover farther ones.
#include <cstdint>

#include "engine/mesh.h"

namespace engine {

// Rebuilds PolyList, PolyDepth and PolyCount from meshes[0..count-1] and sorts
// them. A face is taken when all three vertices lie in front of the viewer, it
// turns its front to the viewer and it is not wholly beyond one side of the
// view; its depth is the mean of its vertices' depths. Sprites are taken
// whenever they lie in front of the viewer. Entries past the list's capacity
// are counted in PolyDropped and not kept.
void CollectPolygons(const Mesh* meshes, std::int32_t count);

// Sorts PolyList[lo..hi] (with PolyDepth) ascending by depth: recursive
// quicksort, Hoare partition around the middle entry's depth. Equal depths end
// in the order this partitioning leaves them, which decides which of two
// equally deep faces is painted last.
void SortPolygons(std::int32_t lo, std::int32_t hi);

}  // namespace engine
