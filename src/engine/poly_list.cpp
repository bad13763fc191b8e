#include "engine/poly_list.h"

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/state.h"
#include "frame/frame_buffer.h"

namespace engine {
namespace {

// Screen coordinates and depths can be anything a projection gives: the depth
// sum wraps like 32-bit machine arithmetic, and the winding test like 64-bit
// arithmetic (only coordinates near the 32-bit limits could reach that),
// instead of overflowing.
constexpr std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }
constexpr std::int32_t S(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::uint64_t W(std::int32_t v) { return static_cast<std::uint64_t>(std::int64_t{v}); }

void Append(std::int32_t meshIndex, std::int32_t faceIndex, std::int32_t depth) {
  if (PolyCount >= MaxPolys) {
    ++PolyDropped;
    return;
  }
  PolyList[PolyCount] = {static_cast<std::uint16_t>(meshIndex), static_cast<std::uint16_t>(faceIndex)};
  PolyDepth[PolyCount] = depth;
  ++PolyCount;
}

void CollectSprites(const Mesh& mesh, std::int32_t meshIndex) {
  const std::int32_t count = UsedSprites(mesh);
  for (std::int32_t j = 0; j < count; ++j) {
    const std::int32_t depth = mesh.Projected[j].Depth;
    if (depth > 0) Append(meshIndex, j, depth);
  }
}

void CollectFaces(const Mesh& mesh, std::int32_t meshIndex) {
  const std::int32_t width = frame::ScreenWidth;
  const std::int32_t height = frame::ViewHeight;
  const std::int32_t count = UsedFaces(mesh);
  for (std::int32_t j = 0; j < count; ++j) {
    const Face& face = mesh.Faces[j];
    const ProjectedVertex& a = mesh.Projected[face.A];
    const ProjectedVertex& b = mesh.Projected[face.B];
    const ProjectedVertex& c = mesh.Projected[face.C];
    // No near-plane clipping: a face touching the viewer's plane is dropped whole.
    if (a.Depth <= 0 || b.Depth <= 0 || c.Depth <= 0) continue;
    // Front faces run one way round on screen (y grows downward). A face close
    // to the viewer projects to coordinates of hundreds of thousands of pixels,
    // whose cross products pass 32 bits: the test is made in 64 bits, so such a
    // face is kept exactly when its true screen winding says so.
    const std::int64_t winding = static_cast<std::int64_t>(
        (W(c.SX) - W(a.SX)) * (W(b.SY) - W(a.SY)) - (W(b.SX) - W(a.SX)) * (W(c.SY) - W(a.SY)));
    if (winding <= 0) continue;
    if (a.SY < 0 && b.SY < 0 && c.SY < 0) continue;
    if (a.SY >= height && b.SY >= height && c.SY >= height) continue;
    if (a.SX < 0 && b.SX < 0 && c.SX < 0) continue;
    if (a.SX >= width && b.SX >= width && c.SX >= width) continue;
    Append(meshIndex, j, S(U(a.Depth) + U(b.Depth) + U(c.Depth)) / 3);
  }
}

// The sort works on a copy of the depths with a few spare entries on either
// side, so that the partition's scans may read whole groups of four past the
// range's ends; what they read there never decides where a scan stops.
constexpr std::int32_t KeyPadding = 4;
std::int32_t SortKeys[KeyPadding + MaxPolys + KeyPadding];

#if defined(__SSE2__)
// The partition's two scans, four depths at a time. A scan's stopping place
// depends on the data and defeats branch prediction one depth at a time; in
// groups of four it usually ends in the first group. Both return exactly the
// index the one-by-one scan stops at: the first from i on whose depth is not
// below the pivot, and the last from j down whose depth is not above it.
std::int32_t ScanUp(const std::int32_t* depth, std::int32_t i, std::int32_t pivot) {
  const __m128i p = _mm_set1_epi32(pivot);
  for (;; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth + i));
    const int below = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(v, p)));
    if (below != 0xF) return i + __builtin_ctz(~below & 0xF);
  }
}
std::int32_t ScanDown(const std::int32_t* depth, std::int32_t j, std::int32_t pivot) {
  const __m128i p = _mm_set1_epi32(pivot);
  for (;; j -= 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth + j - 3));
    const int above = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(v, p)));
    if (above != 0xF) return j - 3 + (31 - __builtin_clz(~above & 0xF));
  }
}
#else
std::int32_t ScanUp(const std::int32_t* depth, std::int32_t i, std::int32_t pivot) {
  while (depth[i] < pivot) ++i;
  return i;
}
std::int32_t ScanDown(const std::int32_t* depth, std::int32_t j, std::int32_t pivot) {
  while (depth[j] > pivot) --j;
  return j;
}
#endif

// Recursive quicksort with Hoare's partition around the middle entry's depth;
// the entries of PolyList move with their depths.
void SortRange(std::int32_t* depth, std::int32_t lo, std::int32_t hi) {
  std::int32_t i = lo;
  std::int32_t j = hi;
  const std::int32_t pivot = depth[lo + (hi - lo) / 2];
  do {
    i = ScanUp(depth, i, pivot);
    j = ScanDown(depth, j, pivot);
    if (i <= j) {
      std::swap(depth[i], depth[j]);
      std::swap(PolyList[i], PolyList[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) SortRange(depth, lo, j);
  if (i < hi) SortRange(depth, i, hi);
}

}  // namespace

void CollectPolygons(const Mesh* meshes, std::int32_t count) {
  PolyCount = 0;
  PolyDropped = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const Mesh& mesh = meshes[i];
    if (mesh.DrawType == SpriteCloud) {
      CollectSprites(mesh, i);  // sprites ignore Visible and the view's edges
    } else if (mesh.Visible) {
      CollectFaces(mesh, i);
    }
  }
  if (PolyCount > 0) SortPolygons(0, PolyCount - 1);
}

void SortPolygons(std::int32_t lo, std::int32_t hi) {
  if (hi <= lo) return;
  std::memcpy(SortKeys + KeyPadding + lo, PolyDepth + lo, sizeof(std::int32_t) * (hi - lo + 1));
  SortRange(SortKeys + KeyPadding, lo, hi);
  std::memcpy(PolyDepth + lo, SortKeys + KeyPadding + lo, sizeof(std::int32_t) * (hi - lo + 1));
}

}  // namespace engine
