/*
 * Paints the sorted polygon list with the last index first, so entry 0 is painted last and lands
 * on top. Faces go to DrawPolygon. Sprite-cloud entries go to the section's drawer. Both read the
 * projected vertices that the meshes already hold.
 */
#include "engine/draw_poly_list.h"

#include "engine/draw_polygon.h"
#include "engine/state.h"

namespace engine {
namespace {

// |a - b| as a sprite scale; far-off corner points must not overflow it.
std::int32_t Distance(std::int32_t a, std::int32_t b) {
  // The difference is taken in 64 bits because two int32 screen positions far apart can overflow a
  // 32-bit subtraction.
  const std::int64_t d = std::int64_t{a} - b;
  const std::int64_t magnitude = d < 0 ? -d : d;
  // For example, 2147483647 and -2147483648 give 4294967295, which is clamped to 2147483647.
  return magnitude > 2147483647 ? 2147483647 : static_cast<std::int32_t>(magnitude);
}

}  // namespace

void DrawPolyList(Rgb565* target, const Mesh* meshes, SpriteDrawer drawSprite) {
  for (std::int32_t k = PolyCount - 1; k >= 0; --k) {
    const PolyRef entry = PolyList[k];
    const Mesh& mesh = meshes[entry.MeshIndex];
    if (mesh.DrawType == SpriteCloud) {
      if (drawSprite == nullptr) continue;
      const ProjectedVertex& centre = mesh.Projected[entry.FaceIndex];
      // A sprite's corner point is stored after the mesh's VertexCount ordinary vertices, at the
      // same offset as its centre.
      const ProjectedVertex& corner = mesh.Projected[mesh.VertexCount + entry.FaceIndex];
      drawSprite(target, centre.SX, centre.SY, Distance(centre.SX, corner.SX),
                 Distance(centre.SY, corner.SY));
      continue;
    }
    const Face& face = mesh.Faces[entry.FaceIndex];
    const ProjectedVertex& a = mesh.Projected[face.A];
    const ProjectedVertex& b = mesh.Projected[face.B];
    const ProjectedVertex& c = mesh.Projected[face.C];
    const TexCoord& ta = mesh.TexCoords[face.A];
    const TexCoord& tb = mesh.TexCoords[face.B];
    const TexCoord& tc = mesh.TexCoords[face.C];
    DrawPolygon(target, mesh.Texture, a.SX, a.SY, b.SX, b.SY, c.SX, c.SY, ta.U, ta.V, tb.U, tb.V,
                tc.U, tc.V, mesh.Shades[face.A], mesh.Shades[face.B], mesh.Shades[face.C],
                mesh.DrawType);
  }
}

}  // namespace engine
