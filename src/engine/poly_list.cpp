#include "engine/poly_list.h"

#include <cstdint>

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

}  // namespace engine
