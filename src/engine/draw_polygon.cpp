/*
 * Turns one triangle and its drawing type into a call to the matching filler. The three vertex
 * shades are reduced to a mean level for the flat-shaded fillers. Shaded types whose shades are
 * nearly zero become a plain flat fill at level 0.
 */
#include "engine/draw_polygon.h"

#include "engine/mesh.h"
#include "engine/rasterizers.h"

namespace engine {

void DrawPolygon(Rgb565* target, const engine::Texture& texture, std::int32_t xA,
                 std::int32_t yA, std::int32_t xB, std::int32_t yB, std::int32_t xC,
                 std::int32_t yC, std::int32_t uA, std::int32_t vA, std::int32_t uB,
                 std::int32_t vB, std::int32_t uC, std::int32_t vC, std::int32_t iA,
                 std::int32_t iB, std::int32_t iC, std::int32_t type) {
  // A type below PolyDots or above PolyTextureGouraudWide draws nothing. A value inside that range
  // that no case names reaches the flat fill at the end.
  if (type < PolyDots || type > PolyTextureGouraudWide) return;
  // The sum is kept in 64 bits so three large shades cannot overflow. The level is the truncated
  // mean: shades 10, 11 and 13 sum to 34, giving level 11. Dark means a sum of at most 3, so
  // shades 1, 1, 1 are dark but 1, 1, 2 are not.
  const std::int64_t sum = std::int64_t{iA} + iB + iC;
  const std::int32_t level = static_cast<std::int32_t>(sum / 3);
  // A face in (near) darkness: all shaded types become one flat Ramp[0]
  // triangle, which is also what an unlit mesh of these types looks like.
  const bool dark = sum <= 3;
  switch (type) {
    case PolyDots:
      DrawDots(target, texture, xA, yA, xB, yB, xC, yC, level);
      return;
    case PolyWire:
      DrawWire(target, texture, xA, yA, xB, yB, xC, yC, level);
      return;
    case PolyFlat:
      FillFlat(target, texture, xA, yA, xB, yB, xC, yC, level);
      return;
    case PolyGouraud:
      // Breaking out of the switch leads to the level-0 flat fill below.
      if (dark) break;
      FillGouraud(target, texture, xA, yA, xB, yB, xC, yC, iA, iB, iC);
      return;
    // The unshaded textured, keyed and wide types ignore the shades, so darkness never changes
    // them.
    case PolyTexture:
      FillTexture(target, texture, xA, yA, xB, yB, xC, yC, uA, vA, uB, vB, uC, vC);
      return;
    case PolyTextureFlat:
      if (dark) break;
      FillTextureFlat(target, texture, xA, yA, xB, yB, xC, yC, uA, vA, uB, vB, uC, vC, level);
      return;
    case PolyTextureGouraud:
      if (dark) break;
      FillTextureGouraud(target, texture, xA, yA, xB, yB, xC, yC, uA, vA, uB, vB, uC, vC, iA, iB,
                         iC);
      return;
    case PolyBlend:
      FillBlend(target, texture, xA, yA, xB, yB, xC, yC, level);
      return;
    case PolyTextureKeyed:
      FillTextureKeyed(target, texture, xA, yA, xB, yB, xC, yC, uA, vA, uB, vB, uC, vC);
      return;
    case PolyTextureWide:
      FillTextureWide(target, texture, xA, yA, xB, yB, xC, yC, uA, vA, uB, vB, uC, vC);
      return;
    case PolyTextureGouraudWide:
      if (dark) break;
      FillTextureGouraudWide(target, texture, xA, yA, xB, yB, xC, yC, uA, vA, uB, vB, uC, vC, iA,
                             iB, iC);
      return;
  }
  // Reached only by a dark Gouraud-shaded or shade-textured face, or by an in-range type with no
  // case.
  FillFlat(target, texture, xA, yA, xB, yB, xC, yC, 0);
}

}  // namespace engine
